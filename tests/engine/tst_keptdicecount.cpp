// The totals of few dice less the dropped ones, counted as whole numbers of rolls: the same as
// every roll counted one by one, as two dice's lower die counted pair by pair, and as the count
// in one go in the frequency domain, in 64-bit counts and in 128-bit ones.
#include "engine/KeptDiceCount.h"

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

using engine::Chances;
using engine::Dice;
using engine::Dropped;

namespace {

// The totals of every roll of the dice (faces from 0) less the dropped ones, one by one, as
// numbers of rolls from the lowest total the dice kept give.
std::vector<std::int64_t> rollsByTotal(const Dice& dice, Dropped dropped)
{
    const bool both = dropped == Dropped::Both;
    const std::int64_t kept = dice.count - (both ? 2 : 1);
    const std::int64_t lowest = kept < 0 ? -(dice.faces - 1) : 0;
    std::vector<std::int64_t> rolls(std::size_t(std::abs(kept) * (dice.faces - 1) + 1), 0);
    std::vector<std::int64_t> faces(std::size_t(dice.count), 0);
    while (true) {
        std::int64_t total = 0;
        for (const std::int64_t face : faces)
            total += face;
        total -= *std::max_element(faces.begin(), faces.end());
        if (both)
            total -= *std::min_element(faces.begin(), faces.end());
        ++rolls[std::size_t(total - lowest)];
        // The next roll, the first die turning fastest.
        std::size_t die = 0;
        for (; die < faces.size() && faces[die] == dice.faces - 1; ++die)
            faces[die] = 0;
        if (die == faces.size())
            return rolls;
        ++faces[die];
    }
}

} // namespace

class TestKeptDiceCount : public QObject {
    Q_OBJECT

private slots:
    void agreesWithEveryRoll_data();
    void agreesWithEveryRoll();
    void twoDiceAgreeWithEveryPair();
    void agreesWithTheOneGo_data();
    void agreesWithTheOneGo();
    void countable_data();
    void countable();
};

void TestKeptDiceCount::agreesWithEveryRoll_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("faces");
    QTest::addColumn<bool>("both");
    for (qint64 count = 1; count <= 6; ++count)
        for (const qint64 faces : { 1, 2, 3, 6, 7 })
            for (const bool both : { false, true })
                QTest::addRow("%lldd%lld, drop %s", count, faces, both ? "both" : "highest")
                    << count << faces << both;
}

void TestKeptDiceCount::agreesWithEveryRoll()
{
    QFETCH(qint64, count);
    QFETCH(qint64, faces);
    QFETCH(bool, both);
    const Dice dice { count, faces };
    const Dropped dropped = both ? Dropped::Both : Dropped::Highest;
    const std::vector<std::int64_t> rolls = rollsByTotal(dice, dropped);
    const Chances counted = engine::keptDiceByCounting(dice, dropped);
    QCOMPARE(counted.size(), rolls.size());
    const double all = std::pow(double(faces), double(count));
    for (std::size_t i = 0; i < rolls.size(); ++i)
        QVERIFY2(std::abs(counted[i] - double(rolls[i]) / all) <= 1e-15 * counted[i],
            qPrintable(QStringLiteral("total %1: %2 against %3 rolls").arg(i).arg(counted[i]).arg(rolls[i])));
}

// Two dice of 10000 faces, the highest dropped (and so the lowest, mirrored): the lower die of
// each of the 10^8 pairs.
void TestKeptDiceCount::twoDiceAgreeWithEveryPair()
{
    constexpr std::int64_t faces = 10000;
    std::vector<std::int64_t> rolls(faces, 0);
    for (std::int64_t first = 0; first < faces; ++first) {
        for (std::int64_t second = 0; second < first; ++second)
            rolls[std::size_t(second)] += 2;
        ++rolls[std::size_t(first)];
    }
    const Chances counted = engine::keptDiceByCounting({ 2, faces }, Dropped::Highest);
    QCOMPARE(counted.size(), rolls.size());
    for (std::size_t i = 0; i < rolls.size(); ++i)
        QVERIFY2(counted[i] == double(rolls[i]) / double(faces * faces),
            qPrintable(
                QStringLiteral("lower die %1: %2 against %3 pairs").arg(i).arg(counted[i]).arg(rolls[i])));
}

// Beyond what one by one can count, and past 2^64 rolls: the count in one go (DiceSums.h),
// whose totals start faces - 1 lower.
void TestKeptDiceCount::agreesWithTheOneGo_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("faces");
    QTest::addColumn<bool>("wide");
    QTest::newRow("3d300") << qint64(3) << qint64(300) << false;
    QTest::newRow("5d1000") << qint64(5) << qint64(1000) << false;
    QTest::newRow("63d2, just within 64 bits") << qint64(63) << qint64(2) << false;
    QTest::newRow("64d2, just past 64 bits") << qint64(64) << qint64(2) << true;
    QTest::newRow("8d300") << qint64(8) << qint64(300) << true;
    QTest::newRow("12d60") << qint64(12) << qint64(60) << true;
    QTest::newRow("127d2, just within 128 bits") << qint64(127) << qint64(2) << true;
}

void TestKeptDiceCount::agreesWithTheOneGo()
{
    QFETCH(qint64, count);
    QFETCH(qint64, faces);
    QFETCH(bool, wide);
    const Dice dice { count, faces };
    QVERIFY(engine::keptDiceCountable(dice));
    QCOMPARE(std::log2(double(faces)) * double(count) >= 64, wide);
    for (const Dropped dropped : { Dropped::Highest, Dropped::Both }) {
        const Chances counted = engine::keptDiceByCounting(dice, dropped);
        const Chances inOneGo = engine::dropsInOneGo(dice, dropped);
        double whole = 0;
        for (std::size_t i = 0; i < counted.size(); ++i) {
            QVERIFY2(std::abs(counted[i] - inOneGo[i + std::size_t(faces - 1)]) < 1e-15,
                qPrintable(QStringLiteral("total %1: %2 against %3")
                               .arg(i)
                               .arg(counted[i])
                               .arg(inOneGo[i + std::size_t(faces - 1)])));
            whole += counted[i];
        }
        QVERIFY(std::abs(whole - 1) < 1e-12);
    }
}

void TestKeptDiceCount::countable_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("faces");
    QTest::addColumn<bool>("countable");
    QTest::newRow("127d2") << qint64(127) << qint64(2) << true;
    QTest::newRow("128d2") << qint64(128) << qint64(2) << false;
    QTest::newRow("9d10000") << qint64(9) << qint64(10000) << true;
    QTest::newRow("10d10000") << qint64(10) << qint64(10000) << false;
    QTest::newRow("one-sided dice, a single total") << qint64(3) << qint64(1) << false;
    QTest::newRow("one die of two billion sides") << qint64(1) << qint64(2000000000) << true;
}

void TestKeptDiceCount::countable()
{
    QFETCH(qint64, count);
    QFETCH(qint64, faces);
    QFETCH(bool, countable);
    QCOMPARE(engine::keptDiceCountable({ count, faces }), countable);
    QCOMPARE(std::isinf(engine::keptDiceCountNs({ count, faces }, Dropped::Highest)), !countable);
}

QTEST_GUILESS_MAIN(TestKeptDiceCount)
#include "tst_keptdicecount.moc"
