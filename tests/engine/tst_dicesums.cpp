// The sums of dice that the odds are made of: squaring, the transform and the quicker of the two
// give the same chances, also through a transform longer than the sum needs. The totals of a roll
// that drops dice, counted in one go in the frequency domain, are those of adding up the sums of
// each width of faces.
#include "engine/DiceSums.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using engine::Chances;
using engine::DiceSums;
using engine::Dropped;
using engine::SumMethod;

class TestDiceSums : public QObject {
    Q_OBJECT

private slots:
    void methodsAgree_data();
    void methodsAgree();
    void dropsInOneGo_data();
    void dropsInOneGo();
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

void TestDiceSums::dropsInOneGo_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("faces");
    QTest::addColumn<bool>("both");
    QTest::addColumn<bool>("pays");
    QTest::newRow("2d6, drop highest") << qint64(2) << qint64(6) << false << false;
    QTest::newRow("2d6, drop both") << qint64(2) << qint64(6) << true << false;
    QTest::newRow("3d1, drop both") << qint64(3) << qint64(1) << true << false;
    QTest::newRow("5d7, drop highest") << qint64(5) << qint64(7) << false << false;
    QTest::newRow("4d10, drop both") << qint64(4) << qint64(10) << true << false;
    QTest::newRow("30d20, drop highest") << qint64(30) << qint64(20) << false << false;
    QTest::newRow("37d23, drop both") << qint64(37) << qint64(23) << true << false;
    QTest::newRow("100d100, drop highest") << qint64(100) << qint64(100) << false << true;
    QTest::newRow("100d100, drop both") << qint64(100) << qint64(100) << true << true;
    QTest::newRow("3d300, drop both") << qint64(3) << qint64(300) << true << true;
}

void TestDiceSums::dropsInOneGo()
{
    QFETCH(qint64, count);
    QFETCH(qint64, faces);
    QFETCH(bool, both);
    QFETCH(bool, pays);
    const engine::Dice dice { count, faces };
    const Dropped dropped = both ? Dropped::Both : Dropped::Highest;
    QCOMPARE(engine::dropsInOneGoPay(dice), pays);

    // The same terms added up one width at a time, each sum squared, into totals from
    // -(faces - 1): all dice in 0 .. M less all below M, at -M (the highest dropped); or all in
    // m .. M less all in m + 1 .. M and all in m .. M - 1, plus all in m + 1 .. M - 1, at
    // -m - M (both dropped), each sum of faces counted from count times its lowest face.
    const qint64 n = count, s = faces;
    Chances expected(std::size_t((n + 1) * (s - 1) + 1), 0.0);
    DiceSums sums(dice, 1, s);
    std::vector<Chances> byWidth(std::size_t(s + 1));
    for (qint64 width = 1; width <= s; ++width)
        sums.sumOf(width, byWidth[std::size_t(width)], SumMethod::Squaring);
    const auto sumOf = [&](qint64 width) -> const Chances& { return byWidth[std::size_t(std::max<qint64>(width, 0))]; };
    const auto add = [&](const Chances& term, qint64 total, double sign) {
        for (std::size_t v = 0; v < term.size(); ++v)
            expected[std::size_t(qint64(v) + total + s - 1)] += sign * term[v];
    };
    for (qint64 M = 0; M < s; ++M) {
        if (!both) {
            add(sumOf(M + 1), -M, +1);
            add(sumOf(M), -M, -1);
            continue;
        }
        for (qint64 m = 0; m <= M; ++m) {
            const qint64 shift = n * m - m - M;
            add(sumOf(M - m + 1), shift, +1);
            add(sumOf(M - m), shift + n, -1);
            add(sumOf(M - m), shift, -1);
            add(sumOf(M - m - 1), shift + n, +1);
        }
    }

    const Chances inOneGo = engine::dropsInOneGo(dice, dropped);
    QCOMPARE(inOneGo.size(), expected.size());
    double total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QVERIFY2(std::abs(inOneGo[i] - expected[i]) < 1e-15,
            qPrintable(QStringLiteral("total %1: %2 against %3")
                           .arg(qint64(i) - (s - 1))
                           .arg(inOneGo[i])
                           .arg(expected[i])));
        total += inOneGo[i];
    }
    // Every roll counted once.
    QVERIFY(std::abs(total - 1) < 1e-12);
}

QTEST_GUILESS_MAIN(TestDiceSums)
#include "tst_dicesums.moc"
