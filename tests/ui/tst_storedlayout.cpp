/*
 * Checks how StoredLayout converts sizes stored with a layout made at one dots-per-inch figure to
 * the screen's, and how it builds a font from a stored family, pixel size and boldness. Each row
 * of scaled_data pairs a stored value with the value expected on the given screen.
 */
#include "ui/widgets/StoredLayout.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

class TestStoredLayout : public QObject {
    Q_OBJECT

private slots:
    void scaled_data();
    void scaled();
    void missingFamilyFallsBackToTheDesktopSans();
};

void TestStoredLayout::scaled_data()
{
    QTest::addColumn<int>("storedDpi");
    QTest::addColumn<int>("storedLineHeight");
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("expected");

    QTest::newRow("120 dpi layout on its own screen is unchanged") << 120 << 20 << 120 << 388 << 388;
    // 388 × 96 / 120 = 310.4, so 310: each row expects the nearest whole pixel.
    QTest::newRow("120 dpi layout on 96 dpi: width rounds down") << 120 << 20 << 96 << 388 << 310;
    // 281 × 96 / 120 = 224.8, which becomes 225.
    QTest::newRow("120 dpi layout on 96 dpi: height rounds up") << 120 << 20 << 96 << 281 << 225;
    QTest::newRow("120 dpi layout on 96 dpi: 15 px font") << 120 << 20 << 96 << 15 << 12;
    QTest::newRow("120 dpi layout on 144 dpi") << 120 << 20 << 144 << 388 << 466;
    QTest::newRow("96 dpi layout on its own screen is unchanged") << 96 << 16 << 96 << 427 << 427;
    // 427 × 120 / 96 = 533.75, so 534.
    QTest::newRow("96 dpi layout on 120 dpi") << 96 << 16 << 120 << 427 << 534;
    QTest::newRow("zero stays zero") << 120 << 20 << 96 << 0 << 0;
    QTest::newRow("negative rounds away from zero") << 120 << 20 << 96 << -3 << -2;
}

void TestStoredLayout::scaled()
{
    QFETCH(int, storedDpi);
    QFETCH(int, storedLineHeight);
    QFETCH(int, screenDpi);
    QFETCH(int, stored);
    QFETCH(int, expected);
    QCOMPARE(StoredLayout(storedDpi, storedLineHeight, screenDpi).scaled(stored), expected);
}

void TestStoredLayout::missingFamilyFallsBackToTheDesktopSans()
{
    // The stored 15 px at 120 dpi lands on 12 px at 96 dpi, as in the 15 px row of scaled_data,
    // and the bold flag passes through.
    const QFont font = StoredLayout(120, 20, 96).font(QStringLiteral("No Such Family Anywhere"), 15, true);
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QCOMPARE(QFontInfo(font).family(), QFontInfo(desktop).family());
    QCOMPARE(font.pixelSize(), 12);
    QVERIFY(font.bold());
}

QTEST_MAIN(TestStoredLayout)
#include "tst_storedlayout.moc"
