// The exact odds of a roll: known chances, agreement with a plain count and with the engine's
// own rolls, the figures, and the rolls whose odds are out of reach.
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"
#include "engine/RollOdds.h"
#include "tests/engine/OddsByEnumeration.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

using engine::DistributionOfRoll;
using engine::NoMinimum;
using engine::RollDistribution;

namespace {

struct Roll {
    std::int32_t dice, sides, modifier = 0, minimum = NoMinimum;
    bool dropHigh = false, dropLow = false;

    // Builds a fresh distribution on every call. For the rolls in outOfReach and tooManyTotals it
    // throws engine::OddsOutOfReach instead of returning.
    RollDistribution odds() const
    {
        return DistributionOfRoll(dice, sides, modifier, minimum, dropHigh, dropLow);
    }
    // Builds a row name in the shorthand style, with no braces or spaces between parts. For
    // example, Roll { 3, 10, 2, 10 } gives "3d10+2>=10", and Roll { 4, 6, 0, NoMinimum, false,
    // true } gives "4d6 -low". A negative modifier brings its own minus sign, so no "+" is added.
    QString name() const
    {
        return QStringLiteral("%1d%2%3%4%5%6")
            .arg(dice)
            .arg(sides == 0 ? QStringLiteral("F") : QString::number(sides))
            .arg(modifier ? QStringLiteral("%1%2").arg(modifier > 0 ? "+" : "").arg(modifier) : QString())
            .arg(minimum != NoMinimum ? QStringLiteral(">=%1").arg(minimum) : QString())
            .arg(dropHigh ? " -high" : "")
            .arg(dropLow ? " -low" : "");
    }
};

// Chance holds one entry per total, starting at Lowest, so a total's index is total - Lowest. For
// 3d6, total 10 is index 7. Any total outside that range reads as 0 rather than indexing out of
// bounds.
double chanceOf(const RollDistribution& odds, std::int64_t total)
{
    const std::int64_t i = total - odds.Lowest;
    return i >= 0 && i < std::int64_t(odds.Chance.size()) ? odds.Chance[std::size_t(i)] : 0.0;
}

// A whole distribution sums to 1. The callers accept a drift of up to 1e-9.
double sumOf(const RollDistribution& odds)
{
    return std::accumulate(odds.Chance.begin(), odds.Chance.end(), 0.0);
}

// Where the odds of a roll differ from a plain count of it (OddsByEnumeration.h); empty where
// they agree.
QString differenceFromEnumeration(const Roll& roll)
{
    // The range of totals is compared first. counted is ordered by total, so begin and rbegin give
    // its smallest and largest totals.
    const RollDistribution odds = roll.odds();
    const auto counted
        = oddsByEnumeration(roll.dice, roll.sides, roll.modifier, roll.minimum, roll.dropHigh, roll.dropLow);
    if (odds.Lowest != counted.begin()->first || odds.highest() != counted.rbegin()->first)
        return roll.name()
            + QStringLiteral(": totals %1 to %2 against %3 to %4")
                  .arg(odds.Lowest)
                  .arg(odds.highest())
                  .arg(counted.begin()->first)
                  .arg(counted.rbegin()->first);
    // Inside the range, a total the count never reached is taken as chance 0. This lets impossible
    // totals in the middle of the range still be checked.
    for (std::size_t i = 0; i < odds.Chance.size(); ++i) {
        const std::int64_t total = odds.Lowest + std::int64_t(i);
        const double expected = counted.count(total) ? counted.at(total) : 0.0;
        // Written as a negated "less than" so that a NaN chance also counts as a difference. The
        // tolerance is absolute, 1e-12 per total.
        if (!(std::abs(odds.Chance[i] - expected) < 1e-12))
            return roll.name()
                + QStringLiteral(" total %1: %2 against %3").arg(total).arg(odds.Chance[i]).arg(expected);
    }
    // An empty string is how callers learn the two agree.
    return {};
}

// Pearson's statistic of counts against chances, totals expected fewer than 5 times pooled;
// and the bound it stays under with a chance of 1 - 1e-6 (Wilson and Hilferty's form).
struct ChiSquare {
    // The sum over all bins of (seen - expected)^2 / expected.
    double statistic = 0;
    // Grows with the degrees of freedom. With 16 bins (15 degrees), term is 2/135 and the bound
    // comes to about 57.4.
    double bound = 0;
};

// Walks every total the odds allow, expecting chance times rolls of each. Bins expected fewer than
// 5 times go into one pooled bin, together with every roll that landed outside the odds' range.
// The rows of engineRollsFollowTheOdds rely on this pooling, so that a wrong distribution's
// impossible totals weigh against it instead of being ignored.
ChiSquare chiSquare(const std::map<std::int64_t, int>& counts, const RollDistribution& odds, int rolls)
{
    ChiSquare result;
    double pooledExpected = 0, pooledSeen = 0;
    int bins = 0;
    const auto addBin = [&](double expected, double seen) {
        result.statistic += (seen - expected) * (seen - expected) / expected;
        ++bins;
    };
    std::int64_t seenInRange = 0;
    for (std::size_t i = 0; i < odds.Chance.size(); ++i) {
        const double expected = odds.Chance[i] * rolls;
        const auto found = counts.find(odds.Lowest + std::int64_t(i));
        const double seen = found == counts.end() ? 0 : found->second;
        // Only rolls inside the range are tallied here, so that the rest can be charged to the
        // pooled bin below.
        seenInRange += std::int64_t(seen);
        if (expected < 5) {
            pooledExpected += expected;
            pooledSeen += seen;
        } else {
            addBin(expected, seen);
        }
    }
    // Totals the odds call impossible count against them in full.
    pooledSeen += double(rolls - seenInRange);
    // The pooled bin is added only when it holds something. Its expectation is raised to at least
    // 1e-9, so rolls seen where none were expected give a huge term rather than a division by
    // zero.
    if (pooledExpected > 0 || pooledSeen > 0)
        addBin(std::max(pooledExpected, 1e-9), pooledSeen);
    // One degree fewer than bins, since the counts are tied to the fixed total of rolls.
    const double degrees = bins - 1;
    const double z = 4.753; // one-sided 1e-6
    const double term = 2 / (9 * degrees);
    result.bound = degrees * std::pow(1 - term + z * std::sqrt(term), 3);
    return result;
}

// Resets the engine's generator to the same state on every call, so that the counts, and whether a
// row passes, are the same on every run. RollDice writes each result into text, and the integer at
// its start is counted as the total; std::stoll stops at the first character that cannot continue
// a number.
std::map<std::int64_t, int> engineRolls(const Roll& roll, int rolls)
{
    engine::Seeded = true;
    engine::GeneratorState = 20261217;
    std::map<std::int64_t, int> counts;
    std::string text;
    for (int i = 0; i < rolls; ++i) {
        engine::RollDice(
            roll.dice, roll.sides, roll.modifier, roll.minimum, roll.dropHigh, roll.dropLow, false, text);
        ++counts[std::stoll(text)];
    }
    return counts;
}

} // namespace

// Lets QTest columns and QFETCH carry Roll values.
Q_DECLARE_METATYPE(Roll)

class TestRollOdds : public QObject {
    Q_OBJECT

private slots:
    void exactChances_data();
    void exactChances();
    void figures_data();
    void figures();
    void agreesWithCounting();
    void beyondWholeCountsAgreesWithCounting_data();
    void beyondWholeCountsAgreesWithCounting();
    void largeRollsAreWhole_data();
    void largeRollsAreWhole();
    void chanceAtLeast();
    void chanceInAnyRepetition_data();
    void chanceInAnyRepetition();
    void engineRollsFollowTheOdds_data();
    void engineRollsFollowTheOdds();
    void outOfReach_data();
    void outOfReach();
    void tooManyTotals_data();
    void tooManyTotals();
};

void TestRollOdds::exactChances_data()
{
    QTest::addColumn<Roll>("roll");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("chance");

    // 27 of the 216 ordered rolls of three dice add up to 10.
    QTest::newRow("3d6 gives 10") << Roll { 3, 6 } << 10 << 27.0 / 216;
    // Four fudge dice have 3^4 = 81 outcomes, and 19 of them sum to 0.
    QTest::newRow("four fudge dice give 0") << Roll { 4, 0 } << 0 << 19.0 / 81;
    QTest::newRow("one die dropped both ways: minus its face")
        << Roll { 1, 6, 0, NoMinimum, true, true } << -4 << 1.0 / 6;
    QTest::newRow("one die dropped high: always 0") << Roll { 1, 20, 0, NoMinimum, true, false } << 0 << 1.0;
    QTest::newRow("two dice dropped both ways: always 0")
        << Roll { 2, 6, 0, NoMinimum, true, true } << 0 << 1.0;
    // Every total of 2 to 12 is raised to the minimum, so 20 is certain.
    QTest::newRow("a minimum above every total") << Roll { 2, 6, 0, 20 } << 20 << 1.0;
    // Totals 2, 3, 4 and 5 come from 1 + 2 + 3 + 4 = 10 of the 36 pairs, and all of them end up at
    // 5.
    QTest::newRow("a minimum takes the totals below it") << Roll { 2, 6, 0, 5 } << 5 << 10.0 / 36;
    QTest::newRow("a modifier shifts every total") << Roll { 3, 6, 5 } << 15 << 27.0 / 216;
    // -20 shifts total 10 to -10, leaving its 27/216 chance unchanged.
    QTest::newRow("a negative modifier") << Roll { 3, 6, -20 } << -10 << 27.0 / 216;
    QTest::newRow("no dice: the modifier, drops subtract nothing")
        << Roll { 0, 6, 3, NoMinimum, true, true } << 3 << 1.0;
    QTest::newRow("negative dice count as none") << Roll { -2, 6, 1, NoMinimum, false, true } << 1 << 1.0;
    // Five ones with one dropped leaves four ones, so 4 is certain.
    QTest::newRow("one-sided dice") << Roll { 5, 1, 0, NoMinimum, true, false } << 4 << 1.0;
    QTest::newRow("one die of two billion sides dropped low: always 0")
        << Roll { 1, 2000000000, 0, NoMinimum, false, true } << 0 << 1.0;
    // The lower of two dice: 2 (10000 - k) - 1 of the 10^8 pairs.
    QTest::newRow("two dice of 10000 sides dropped high: the lower one")
        << Roll { 2, 10000, 0, NoMinimum, true, false } << 2500 << (2.0 * 7501 - 1) / 1e8;
}

void TestRollOdds::exactChances()
{
    QFETCH(Roll, roll);
    QFETCH(int, total);
    QFETCH(double, chance);
    const RollDistribution odds = roll.odds();
    // The failure message shows the chance actually worked out. The second check makes sure that
    // the distribution as a whole still sums to 1.
    QVERIFY2(
        std::abs(chanceOf(odds, total) - chance) < 1e-12, qPrintable(QString::number(chanceOf(odds, total))));
    QVERIFY(std::abs(sumOf(odds) - 1) < 1e-9);
}

void TestRollOdds::figures_data()
{
    QTest::addColumn<Roll>("roll");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("deviation");
    QTest::addColumn<int>("median");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    // One d6 has variance (6^2 - 1) / 12 = 35/12, and three independent dice have three times
    // that.
    QTest::newRow("3d6") << Roll { 3, 6 } << 10.5 << std::sqrt(3 * 35.0 / 12) << 10 << 3 << 18;
    QTest::newRow("4d6 dropping the lowest") << Roll { 4, 6, 0, NoMinimum, false, true } << 15869.0 / 1296
                                             << std::sqrt(13612487.0 / 1679616) << 12 << 3 << 18;
    // In every row, the median is the lowest total whose chance of that total or less reaches one
    // half. For one d6, faces 1 to 3 make exactly 1/2, so the median is 3 and not 4. For 3d6,
    // totals up to 10 make 108/216.
    QTest::newRow("one d6: half at 3") << Roll { 1, 6 } << 3.5 << std::sqrt(35.0 / 12) << 3 << 1 << 6;
    QTest::newRow("one d6 dropped both ways")
        << Roll { 1, 6, 0, NoMinimum, true, true } << -3.5 << std::sqrt(35.0 / 12) << -4 << -6 << -1;
    QTest::newRow("a minimum above every total") << Roll { 2, 6, 0, 20 } << 20.0 << 0.0 << 20 << 20 << 20;
    // The mean is 1000 × 500.5. The variance is 1000 × (1000^2 - 1) / 12.
    QTest::newRow("1000d1000") << Roll { 1000, 1000 } << 500500.0 << std::sqrt(1000 * (1e6 - 1) / 12)
                               << 500500 << 1000 << 1000000;
}

void TestRollOdds::figures()
{
    QFETCH(Roll, roll);
    QFETCH(double, mean);
    QFETCH(double, deviation);
    QFETCH(int, median);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    const RollDistribution odds = roll.odds();
    // The mean is checked relative to its size, or absolutely when below 1. The deviation is
    // checked more loosely, at 1e-8. Median and range must match exactly.
    QVERIFY2(std::abs(odds.Mean - mean) < 1e-9 * std::max(1.0, std::abs(mean)),
        qPrintable(QString::number(odds.Mean, 'g', 17)));
    QVERIFY2(std::abs(odds.StandardDeviation - deviation) < 1e-8 * std::max(1.0, deviation),
        qPrintable(QString::number(odds.StandardDeviation, 'g', 17)));
    QCOMPARE(odds.Median, median);
    QCOMPARE(odds.Lowest, lowest);
    QCOMPARE(odds.highest(), highest);
}

void TestRollOdds::agreesWithCounting()
{
    // 5 kinds of sides × 5 dice counts × 4 drop settings × 2 modifier and minimum pairs give 200
    // rolls, each counted outright. Sides 0 are fudge dice.
    for (const std::int32_t sides : { 0, 1, 2, 6, 7 })
        for (std::int32_t dice = 1; dice <= 5; ++dice)
            for (const bool dropHigh : { false, true })
                for (const bool dropLow : { false, true })
                    for (const auto& [modifier, minimum] :
                        { std::pair { 0, NoMinimum }, std::pair { -3, 2 } }) {
                        const QString difference = differenceFromEnumeration(
                            Roll { dice, sides, modifier, minimum, dropHigh, dropLow });
                        QVERIFY2(difference.isEmpty(), qPrintable(difference));
                    }
}

// Dice whose rolls outnumber 2^128 drop dice through the sums of each width of faces: coins and
// six-sided dice still few enough in states to count one die at a time.
void TestRollOdds::beyondWholeCountsAgreesWithCounting_data()
{
    QTest::addColumn<Roll>("roll");
    // 2^130 rolls of 130 coins, and 6^50 (about 2^129.2) rolls of 50 six-sided dice, both exceed
    // 2^128.
    for (const Roll& roll :
        { Roll { 130, 2, 0, NoMinimum, true, false }, Roll { 130, 2, 1, NoMinimum, true, true },
            Roll { 50, 6, 0, NoMinimum, false, true }, Roll { 50, 6, -3, 150, true, true } })
        QTest::newRow(qPrintable(roll.name())) << roll;
}

void TestRollOdds::beyondWholeCountsAgreesWithCounting()
{
    QFETCH(Roll, roll);
    const QString difference = differenceFromEnumeration(roll);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestRollOdds::largeRollsAreWhole_data()
{
    QTest::addColumn<Roll>("roll");
    for (const Roll& roll : { Roll { 100, 100, 0, NoMinimum, true, true }, Roll { 1000, 1000 },
             Roll { 16, 10, 0, NoMinimum, false, true }, Roll { 1001, 0, 0, NoMinimum, true, true },
             Roll { 60, 37, 4, 900, true, false }, Roll { 1000, 100, 0, NoMinimum, false, true },
             Roll { 300000, 0, 0, NoMinimum, true, true },
             // Found by fuzzing: two million fudge dice were 1.5e-9 over the whole.
             Roll { 1973790, 0, 0, 0, false, true } })
        QTest::newRow(qPrintable(roll.name())) << roll;
}

void TestRollOdds::largeRollsAreWhole()
{
    QFETCH(Roll, roll);
    const RollDistribution odds = roll.odds();
    QVERIFY2(std::abs(sumOf(odds) - 1) < 1e-9, qPrintable(QString::number(sumOf(odds) - 1)));
    // Besides summing to 1, no total may come out with a negative chance.
    QVERIFY(std::all_of(odds.Chance.begin(), odds.Chance.end(), [](double chance) { return chance >= 0; }));
}

void TestRollOdds::chanceAtLeast()
{
    const RollDistribution threeDice = Roll { 3, 6 }.odds();
    // 3d6 reaches 10 or more in 135 of 216 rolls, which is 0.625. The int32 limits below check
    // that totals far outside the range give exactly 1 or 0.
    QVERIFY(std::abs(threeDice.chanceAtLeast(10) - 0.625) < 1e-12);
    QCOMPARE(threeDice.chanceAtLeast(3), 1.0);
    QCOMPARE(threeDice.chanceAtLeast(std::numeric_limits<std::int32_t>::min()), 1.0);
    QCOMPARE(threeDice.chanceAtLeast(19), 0.0);
    QCOMPARE(threeDice.chanceAtLeast(std::numeric_limits<std::int32_t>::max()), 0.0);
    // Possible but too unlikely for a double: still not shown as impossible.
    const RollDistribution many = Roll { 1000, 1000 }.odds();
    // 1000d1000 reaches its highest total with chance 1000^-1000, far below the smallest positive
    // double, yet it must still read as above zero.
    QVERIFY(many.chanceAtLeast(many.highest()) > 0);
    QVERIFY(many.chanceAtLeast(many.Lowest + 1) < 1);
}

void TestRollOdds::chanceInAnyRepetition_data()
{
    QTest::addColumn<double>("each");
    QTest::addColumn<int>("times");
    QTest::addColumn<double>("any");
    // 1 - (1 - 0.5)^2 = 0.75. Zero or negative repetitions give 0.
    QTest::newRow("half, twice") << 0.5 << 2 << 0.75;
    QTest::newRow("once is the chance itself") << 0.625 << 1 << 0.625;
    QTest::newRow("no repetitions") << 0.625 << 0 << 0.0;
    QTest::newRow("negative repetitions") << 0.625 << -3 << 0.0;
    QTest::newRow("certain") << 1.0 << 7 << 1.0;
    QTest::newRow("impossible") << 0.0 << 100000 << 0.0;
    // 1 - (1 - 1e-12)^100000 is about 1e-7 - 5e-15 = 9.9999995e-8. With a relative tolerance of
    // 1e-12, rounding 1 - 1e-12 to a double and raising it to a power would be too coarse.
    QTest::newRow("tiny, many times") << 1e-12 << 100000 << 9.9999995e-8;
}

void TestRollOdds::chanceInAnyRepetition()
{
    QFETCH(double, each);
    QFETCH(int, times);
    QFETCH(double, any);
    // The tolerance is relative to the expected chance. The 1e-300 lets rows expecting 0 pass only
    // with a result that is practically 0.
    QVERIFY(std::abs(engine::ChanceInAnyRepetition(each, times) - any) <= 1e-12 * any + 1e-300);
}

void TestRollOdds::engineRollsFollowTheOdds_data()
{
    QTest::addColumn<Roll>("roll");
    // The rows cover a drop of the lowest die, fudge dice with both drops, a modifier with a
    // minimum, and a drop of the highest die.
    for (const Roll& roll :
        { Roll { 4, 6, 0, NoMinimum, false, true }, Roll { 5, 0, 0, NoMinimum, true, true },
            Roll { 3, 10, 2, 10 }, Roll { 2, 20, 0, NoMinimum, true, false } })
        QTest::newRow(qPrintable(roll.name())) << roll;
}

// A correct count passes against 200000 of the engine's rolls; the same count off by one
// total, or for dice with one side more or less, fails.
void TestRollOdds::engineRollsFollowTheOdds()
{
    QFETCH(Roll, roll);
    constexpr int rolls = 200000;
    // A single seeded set of counts is tested against the right distribution and against each
    // wrong one.
    const auto counts = engineRolls(roll, rolls);

    const ChiSquare right = chiSquare(counts, roll.odds(), rolls);
    QVERIFY2(right.statistic < right.bound,
        qPrintable(QStringLiteral("%1 >= %2").arg(right.statistic).arg(right.bound)));

    // The same chances moved one total higher.
    RollDistribution shifted = roll.odds();
    ++shifted.Lowest;
    Roll fewerSides = roll, moreSides = roll;
    // Fudge dice keep sides 0, so their wrong distributions equal the right one and are skipped
    // below.
    fewerSides.sides = roll.sides == 0 ? 0 : roll.sides - 1;
    moreSides.sides = roll.sides == 0 ? 0 : roll.sides + 1;
    for (const RollDistribution& wrong : { shifted, fewerSides.odds(), moreSides.odds() }) {
        if (wrong.Chance == roll.odds().Chance && wrong.Lowest == roll.odds().Lowest)
            continue; // fudge dice have no other number of sides
        const ChiSquare off = chiSquare(counts, wrong, rolls);
        // A wrong distribution passes only if its statistic goes beyond the bound that the right
        // one stayed under.
        QVERIFY2(off.statistic > off.bound,
            qPrintable(QStringLiteral("%1 <= %2").arg(off.statistic).arg(off.bound)));
    }
}

void TestRollOdds::outOfReach_data()
{
    QTest::addColumn<Roll>("roll");
    QTest::addColumn<QString>("message");
    // Negative sides are refused outright.
    QTest::newRow("negative sides") << Roll { 3, -6 }
                                    << "The odds of dice with a negative number of sides are not worked out";
    // 2d6 with a modifier of 2147483647 - 5 would reach 12 + 2147483642, which is past the int32
    // maximum.
    QTest::newRow("totals past the largest number")
        << Roll { 2, 6, std::numeric_limits<std::int32_t>::max() - 5 }
        << "The totals of this roll wrap around past 2147483647, and their odds are not worked out";
    // Two fudge dice can total -2, which, added to the int32 minimum, goes below it. The message
    // is the same one as for going past the maximum.
    QTest::newRow("totals below the smallest number")
        << Roll { 2, 0, std::numeric_limits<std::int32_t>::min() }
        << "The totals of this roll wrap around past 2147483647, and their odds are not worked out";
}

void TestRollOdds::outOfReach()
{
    QFETCH(Roll, roll);
    QFETCH(QString, message);
    // QFAIL is reached only if odds() returns. The exception's text must then match the row's
    // message exactly.
    try {
        roll.odds();
        QFAIL("no exception");
    } catch (const engine::OddsOutOfReach& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

void TestRollOdds::tooManyTotals_data()
{
    QTest::addColumn<Roll>("roll");
    // These columns say whether the refusal names a number of dice, or of sides, with which the
    // roll fits. One die of two billion sides has no smaller dice count, and fudge dice have no
    // sides to lower.
    QTest::addColumn<bool>("fewerDiceFit");
    QTest::addColumn<bool>("fewerSidesFit");
    QTest::newRow("1000d1000 dropping both") << Roll { 1000, 1000, 0, NoMinimum, true, true } << true << true;
    QTest::newRow("one die of two billion sides") << Roll { 1, 2000000000 } << false << true;
    QTest::newRow("one die of two billion sides, dropped both ways")
        << Roll { 1, 2000000000, 0, NoMinimum, true, true } << false << true;
    QTest::newRow("a million dice") << Roll { 1000000, 6 } << true << true;
    QTest::newRow("three million fudge dice") << Roll { 3000000, 0 } << true << false;
}

// The refusal says with how many dice, or sides, the roll would fit: with those it is within
// reach, with one more it is refused.
void TestRollOdds::tooManyTotals()
{
    QFETCH(Roll, roll);
    QFETCH(bool, fewerDiceFit);
    QFETCH(bool, fewerSidesFit);
    // OddsWithinReach must give the same answer as odds(), which refuses by throwing.
    QVERIFY(!engine::OddsWithinReach(roll.dice, roll.sides, roll.dropHigh, roll.dropLow));
    QString message;
    try {
        roll.odds();
        QFAIL("no exception");
    } catch (const engine::OddsOutOfReach& error) {
        message = QString::fromStdString(error.what());
    }
    QVERIFY2(message.startsWith("This roll has too many possible totals to work out in about a second"),
        qPrintable(message));
    // part points at the member to change, dice or sides. When the message names a number, that
    // number must be within reach and one more must throw. If fits is false, the pattern must not
    // match at all.
    const auto checkFitting = [&](const char* pattern, std::int32_t Roll::*part, bool fits) {
        const QRegularExpressionMatch found = QRegularExpression(pattern).match(message);
        QCOMPARE(found.hasMatch(), fits);
        if (!fits)
            return;
        Roll fitting = roll;
        fitting.*part = found.captured(1).toInt();
        QVERIFY(engine::OddsWithinReach(fitting.dice, fitting.sides, fitting.dropHigh, fitting.dropLow));
        ++(fitting.*part);
        QVERIFY_THROWS_EXCEPTION(engine::OddsOutOfReach, fitting.odds());
    };
    // "dic?e" matches both "die" and "dice".
    checkFitting("with up to (\\d+) dic?e", &Roll::dice, fewerDiceFit);
    checkFitting("with up to (\\d+) sides", &Roll::sides, fewerSidesFit);
}

QTEST_GUILESS_MAIN(TestRollOdds)
#include "tst_rollodds.moc"
