// The odds as text: the chances as shown, and the table appended to the notepad.
#include "engine/OddsTable.h"
#include "engine/RollNotation.h"

#include <QtTest>

#include <string>

using engine::DistributionOfRoll;
using engine::NoMinimum;
using engine::OddsTableLines;

class TestOddsTable : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a chance from 0 to 1 with its text: a percentage with four decimals. Exactly
    // 0 and 1 print bare as 0% and 100%. A value that would round to one of those prints as
    // <0.0001% or >99.9999%, so a possible roll never reads as impossible and an uncertain one
    // never as certain.
    void formatChance_data();
    void formatChance();
    void tableOfThreeDice();
    void negligibleEndsAreLeftOut();
    void longTableListsTotalsTogether();
    void atLeastAsTheOddsGiveIt_data();
    void atLeastAsTheOddsGiveIt();
    void singleTotal();
    void formatShare_data();
    void formatShare();
    void luckOfRoll_data();
    void luckOfRoll();
};

void TestOddsTable::formatChance_data()
{
    QTest::addColumn<double>("chance");
    QTest::addColumn<QString>("shown");
    QTest::newRow("impossible") << 0.0 << "0%";
    QTest::newRow("certain") << 1.0 << "100%";
    QTest::newRow("an eighth") << 0.125 << "12.5000%";
    // 27/216 × 5 is 135/216, exactly 0.625, which is the chance that 3d6 totals 10 or more; four
    // decimals give 62.5000%.
    QTest::newRow("rounded to four decimals") << 27.0 / 216 * 5 << "62.5000%";
    // 1e-6 is exactly 0.0001%, the smallest value still printed as a number.
    QTest::newRow("the smallest shown") << 1e-6 << "0.0001%";
    QTest::newRow("possible, too small to show") << 1e-9 << "<0.0001%";
    QTest::newRow("likely, not certain") << 1 - 1e-9 << ">99.9999%";
}

void TestOddsTable::formatChance()
{
    QFETCH(double, chance);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(engine::FormatChance(chance)), shown);
}

// 3d6 gives totals 3 to 18, so sixteen rows follow the heading and the column line, with no footer
// since nothing is left out. Totals 3 and 18 each come from 1 of 216 rolls (0.4630%), and total 10
// from 27 (12.5000%); lines[2] holds total 3, so lines[9] holds total 10.
void TestOddsTable::tableOfThreeDice()
{
    // Three six-sided dice, no modifier, no minimum, no drops.
    const auto lines = OddsTableLines("{ 3d6 }", DistributionOfRoll(3, 6, 0, NoMinimum, false, false));
    QCOMPARE(lines.size(), std::size_t(2 + 16));
    QCOMPARE(lines[0], "Odds: { 3d6 }");
    QCOMPARE(lines[1], "Total    Chance  At least");
    QCOMPARE(lines[2], "    3   0.4630%      100%");
    QCOMPARE(lines[9], "   10  12.5000%  62.5000%");
    QCOMPARE(lines[17], "   18   0.4630%   0.4630%");
}

// 100d6 spans totals 100 to 600, which is 501 of them. Fewer rows than that shows the far ends
// were dropped, the footer says so, and the first kept row's at-least figure falls just short of
// certainty.
void TestOddsTable::negligibleEndsAreLeftOut()
{
    // 100d6: the chances of the ends are 6^-100 and far beyond.
    const auto lines = OddsTableLines("{ 100d6 }", DistributionOfRoll(100, 6, 0, NoMinimum, false, false));
    QVERIFY(lines.size() < 2 + 501);
    QCOMPARE(lines.back(), "Totals left out at either end have less than 0.0001% together.");
    QVERIFY(QString::fromStdString(lines[2]).endsWith(">99.9999%"));
    QVERIFY(!QString::fromStdString(lines[lines.size() - 2]).contains("0%  "));
}

// 1000d1000 spans 999001 totals, so rows cover ranges of totals: at most 200 rows plus the two
// heading lines and a footer, yet more than 100 lines in all.
void TestOddsTable::longTableListsTotalsTogether()
{
    const auto odds = DistributionOfRoll(1000, 1000, 0, NoMinimum, false, false);
    const auto lines = OddsTableLines("{ 1000d1000 }", odds);
    QVERIFY(lines.size() <= 2 + 200 + 1);
    QVERIFY(lines.size() > 100);
    // The rows take their totals together: their chances add up, at least this goes down.
    double sum = 0;
    // The last line, left for the footer, is skipped. Each grouped row splits into first total,
    // "to", last total, chance and at least, and the chance loses its % sign before it is added.
    for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
        const QStringList row = QString::fromStdString(lines[i]).split(' ', Qt::SkipEmptyParts);
        QCOMPARE(row.size(), 5);
        QCOMPARE(row[1], "to");
        sum += row[3].chopped(1).toDouble();
    }
    // The ends left out hold under 0.0001% together. Two hundred rows, each rounded by at most
    // 0.00005 points, stay inside the 0.01 allowed.
    QVERIFY(std::abs(sum - 100) < 0.01);
}

// One row per total, a distribution reshaped by dropping the lowest die, and totals grouped into
// ranges.
void TestOddsTable::atLeastAsTheOddsGiveIt_data()
{
    QTest::addColumn<int>("dice");
    QTest::addColumn<int>("sides");
    QTest::addColumn<bool>("dropLow");
    QTest::newRow("3d6, a row a total") << 3 << 6 << false;
    QTest::newRow("30d20 dropping the lowest, a row a total") << 30 << 20 << true;
    QTest::newRow("1000d1000, totals together") << 1000 << 1000 << false;
}

// The rows' "At least" figures, added up in one pass, are each row's first total's chance of
// at least, as the window and a roll's luck give it.
void TestOddsTable::atLeastAsTheOddsGiveIt()
{
    QFETCH(int, dice);
    QFETCH(int, sides);
    QFETCH(bool, dropLow);
    const auto odds = DistributionOfRoll(dice, sides, 0, NoMinimum, false, dropLow);
    const auto lines = OddsTableLines("{ roll }", odds);
    // The loop stops at the footer when there is one. In grouped rows the first token is still the
    // range's first total and the last token is the at-least column.
    for (std::size_t i = 2; i < lines.size() && !lines[i].starts_with("Totals left out"); ++i) {
        const QStringList row = QString::fromStdString(lines[i]).split(' ', Qt::SkipEmptyParts);
        QCOMPARE(row.back().toStdString(), engine::FormatChance(odds.chanceAtLeast(row[0].toInt())));
    }
}

// 2d6 cannot reach 20, so the minimum raises every roll to 20. That leaves one row holding all the
// chance and no footer.
void TestOddsTable::singleTotal()
{
    const auto lines = OddsTableLines("{ 2d6 >= 20 }", DistributionOfRoll(2, 6, 0, 20, false, false));
    QCOMPARE(lines.size(), std::size_t(3));
    QCOMPARE(lines[2], "   20      100%      100%");
}

// FormatShare gives a percentage with one decimal and no % sign, with the same guards at the ends.
// For example, 0.27249 is 27.249 and shows as 27.2; 0.02778 is 2.778 and rounds to 2.8; 0.0001 is
// 0.01, which is below 0.1 but not none.
void TestOddsTable::formatShare_data()
{
    QTest::addColumn<double>("chance");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << 0.0 << "0";
    QTest::newRow("all") << 1.0 << "100";
    QTest::newRow("one decimal") << 0.27249 << "27.2";
    QTest::newRow("rounded up") << 0.02778 << "2.8";
    QTest::newRow("some, too few to show") << 1e-4 << "<0.1";
    QTest::newRow("nearly all, not all") << 1 - 1e-4 << ">99.9";
}

void TestOddsTable::formatShare()
{
    QFETCH(double, chance);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(engine::FormatShare(chance)), shown);
}

// Of the 1296 rolls of 4d6 dropping the lowest, 1069 give 10 or more and 349 give 10 or less;
// one gives 3, 21 give 18, 75 give 17 or more, 36 give 6 or less.
void TestOddsTable::luckOfRoll_data()
{
    // From those counts, 1069/1296 is 82.48% and 349/1296 is 26.93%; 75/1296 is 5.79% and 36/1296
    // is 2.78%. One distinct total gets the two-sided sentence, several distinct totals get
    // highest and lowest only, and no totals give an empty text.
    QTest::addColumn<QList<int>>("totals");
    QTest::addColumn<QString>("luck");
    QTest::newRow("one repetition") << QList { 10 }
                                    << "10: at least as high in 82.5 % of rolls, at most as high in 26.9 %";
    QTest::newRow("the lowest total")
        << QList { 3 } << "3: at least as high in 100 % of rolls, at most as high in 0.1 %";
    QTest::newRow("the highest total")
        << QList { 18 } << "18: at least as high in 1.6 % of rolls, at most as high in 100 %";
    QTest::newRow("repetitions alike")
        << QList { 10, 10 } << "10: at least as high in 82.5 % of rolls, at most as high in 26.9 %";
    QTest::newRow("highest and lowest of several")
        << QList { 10, 17, 6, 12 }
        << "Highest 17: at least as high in 5.8 % of rolls. Lowest 6: at most as high in 2.8 % of rolls.";
    QTest::newRow("no repetitions") << QList<int> {} << "";
}

void TestOddsTable::luckOfRoll()
{
    QFETCH(QList<int>, totals);
    QFETCH(QString, luck);
    // 4d6 dropping the lowest, the distribution whose counts are given above.
    const auto odds = DistributionOfRoll(4, 6, 0, NoMinimum, false, true);
    const std::vector<std::int32_t> rolled(totals.begin(), totals.end());
    QCOMPARE(QString::fromStdString(engine::LuckOfRoll(odds, rolled)), luck);
}

QTEST_GUILESS_MAIN(TestOddsTable)
#include "tst_oddstable.moc"
