// The sums of dice that the odds are made of: squaring, the transform and the quicker of the two
// give the same chances, also through a transform longer than the sum needs.
#include "engine/DiceSums.h"

#include <QtTest>

#include <cmath>
#include <cstdint>

using engine::Chances;
using engine::DiceSums;
using engine::SumMethod;

class TestDiceSums : public QObject {
    Q_OBJECT

private slots:
    void methodsAgree_data();
    void methodsAgree();
};

void TestDiceSums::methodsAgree_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("faces");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("widest");
    QTest::newRow("one die") << qint64(1) << qint64(6) << qint64(6) << qint64(6);
    QTest::newRow("3d6") << qint64(3) << qint64(6) << qint64(6) << qint64(6);
    QTest::newRow("100d6") << qint64(100) << qint64(6) << qint64(6) << qint64(6);
    QTest::newRow("37d20, the lowest 13 faces") << qint64(37) << qint64(20) << qint64(13) << qint64(20);
    QTest::newRow("1000d6, the lowest face only") << qint64(1000) << qint64(6) << qint64(1) << qint64(6);
    // Through the transform made for all faces, longer than this sum needs.
    QTest::newRow("100d100, the lowest 30 faces beside a count of all")
        << qint64(100) << qint64(100) << qint64(30) << qint64(100);
    QTest::newRow("1000d20") << qint64(1000) << qint64(20) << qint64(20) << qint64(20);
}

void TestDiceSums::methodsAgree()
{
    QFETCH(qint64, count);
    QFETCH(qint64, faces);
    QFETCH(qint64, width);
    QFETCH(qint64, widest);
    DiceSums sums({ count, faces }, width, widest);
    Chances squared, transformed, quickest;
    sums.sumOf(width, quickest);
    sums.sumOf(width, squared, SumMethod::Squaring);
    sums.sumOf(width, transformed, SumMethod::Transform);
    const auto size = std::size_t(count * (width - 1) + 1);
    QCOMPARE(squared.size(), size);
    QCOMPARE(transformed.size(), size);
    QCOMPARE(quickest.size(), size);
    double total = 0;
    for (std::size_t v = 0; v < size; ++v) {
        QVERIFY2(std::abs(squared[v] - transformed[v]) < 1e-15 && std::abs(squared[v] - quickest[v]) < 1e-15,
            qPrintable(QStringLiteral("sum %1: %2, %3, %4")
                           .arg(v)
                           .arg(squared[v])
                           .arg(transformed[v])
                           .arg(quickest[v])));
        total += squared[v];
    }
    // Each die shows one of width faces out of faces.
    QVERIFY(std::abs(total - std::pow(double(width) / double(faces), double(count))) < 1e-12);
}

QTEST_GUILESS_MAIN(TestDiceSums)
#include "tst_dicesums.moc"
