// One roll of dice: the generator, the clock seed, the result texts and their arithmetic.
#include "engine/RollEngine.h"
#include "tests/engine/DiceFixture.h"

#include <QtTest>

#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

using engine::GeneratorState;
using engine::RollDice;
using engine::Seeded;

namespace {
// None equals the value the minimum keyword None reads as, so as a minimum it raises any total
// below -32000. Lowest, the smallest int32, never raises a total.
constexpr std::int32_t None = -32000;
constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
} // namespace

class TestRollEngine : public QObject {
    Q_OBJECT

private slots:
    void init();

    void generatorSequenceFromZero();
    void clockSeed_data();
    void clockSeed();
    void seedFromClockIsUtcTimeOfDay();
    void firstRollSeedsOnce();

    void rollOfFaces_data();
    void rollOfFaces();
    void rollFromState_data();
    void rollFromState();
    void everyDieIsRolled_data();
    void everyDieIsRolled();
};

// Qt runs init before every test function. Marking the generator seeded keeps RollDice from
// reseeding from the clock, and state 0 makes each draw sequence repeatable.
void TestRollEngine::init()
{
    Seeded = true;
    GeneratorState = 0;
}

void TestRollEngine::generatorSequenceFromZero()
{
    // These are the states the generator passes through from 0 and the draws below 6 each one
    // yields. Each listed draw is the new state scaled into 0..5: 3698175007 × 6 / 2^32 ≈ 5.17
    // gives 5, and 2884733762 × 6 / 2^32 ≈ 4.03 gives 4.
    const std::uint32_t states[] = { 1, 134775814, 3698175007, 870078620, 1172187917, 2884733762 };
    const std::int32_t draws[] = { 0, 0, 5, 1, 1, 4 };
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(engine::DrawBelow(6), draws[i]);
        QCOMPARE(GeneratorState, states[i]);
    }
}

void TestRollEngine::clockSeed_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<std::uint32_t>("seed");
    // ((13 × 60 + 45) × 60 + 30) × 1000 + 250 = 49530250, the milliseconds since midnight, which
    // always stay below 86400000.
    QTest::newRow("13:45:30.250") << 13 << 45 << 30 << 250 << std::uint32_t(49530250);
    QTest::newRow("midnight") << 0 << 0 << 0 << 0 << std::uint32_t(0);
    QTest::newRow("last millisecond of the day") << 23 << 59 << 59 << 999 << std::uint32_t(86399999);
}

void TestRollEngine::clockSeed()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(int, millisecond);
    QFETCH(std::uint32_t, seed);
    QCOMPARE(engine::clockSeed(hour, minute, second, millisecond), seed);
}

void TestRollEngine::seedFromClockIsUtcTimeOfDay()
{
    constexpr std::int64_t Day = 86400000;
    // time() counts UTC seconds, so this is the start of the current second within the day, in
    // milliseconds.
    const std::int64_t expected = std::int64_t(std::time(nullptr)) % 86400 * 1000;
    engine::SeedFromClock();
    QVERIFY(GeneratorState < Day);
    // Distance on the clock face, so that a run across midnight still passes.
    const std::int64_t apart = (std::int64_t(GeneratorState) - expected + Day) % Day;
    // A five-second window on either side absorbs the sub-second part of the seed and the delay
    // between the two clock reads.
    QVERIFY2(apart < 5000 || apart > Day - 5000, qPrintable(QString::number(apart)));
}

void TestRollEngine::firstRollSeedsOnce()
{
    // Unseeded, so the next roll must seed the generator before drawing.
    Seeded = false;
    GeneratorState = 0xFFFFFFFF; // no time of day gives this seed
    std::string text;
    // Zero dice still trigger the seeding, which replaces the impossible state with a time of day.
    RollDice(0, 6, 0, None, false, false, true, text);
    QVERIFY(Seeded);
    QVERIFY(GeneratorState < 86400000);

    // Now that the generator is seeded, the next roll must not reseed: from state 0, one die moves
    // the state to 1, the first step of the sequence from zero.
    GeneratorState = 0;
    RollDice(1, 6, 0, None, false, false, true, text);
    QCOMPARE(GeneratorState, std::uint32_t(1));
}

void TestRollEngine::rollOfFaces_data()
{
    QTest::addColumn<int>("numDice");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<bool>("dropHigh");
    QTest::addColumn<bool>("dropLow");
    QTest::addColumn<QList<int>>("faces");
    QTest::addColumn<QString>("eachText");
    QTest::addColumn<QString>("totalText");

    // A dropped face keeps its place in brackets and is subtracted: 3+5+1+6 = 15, less 1, is 14.
    QTest::newRow("drop low") << 4 << 6 << 0 << None << false << true << QList { 3, 5, 1, 6 }
                              << "3+5+[1]+6 = 14"
                              << "14";
    // 6+2+6+2 = 16. Dropping one 6 and one 2 leaves 8, and the brackets go on the first 6 and the
    // first 2.
    QTest::newRow("both drops take the first of equal faces")
        << 4 << 6 << 0 << None << true << true << QList { 6, 2, 6, 2 } << "[6]+[2]+6+2 = 8"
        << "8";
    QTest::newRow("modifier") << 2 << 6 << 1 << None << false << false << QList { 3, 4 } << "3+4 = 8"
                              << "8";
    // 1+2 = 3 is raised to the minimum of 5, while the text still shows the faces as rolled.
    QTest::newRow("minimum raises the total")
        << 2 << 6 << 0 << 5 << false << false << QList { 1, 2 } << "1+2 = 5"
        << "5";
    // 2 - 50000 = -49998 is below -32000, so None raises it.
    QTest::newRow("minimum None raises the total to -32000")
        << 1 << 6 << -50000 << None << false << false << QList { 2 } << "2 = -32000"
        << "-32000";
    // Sides 0 roll fudge dice: signed faces separated by spaces and a signed total, so -1+0+1+1 =
    // 1 prints as +1.
    QTest::newRow("fudge, total above 0")
        << 4 << 0 << 0 << None << false << false << QList { -1, 0, 1, 1 } << "-1 +0 +1 +1 = +1"
        << "+1";
    QTest::newRow("fudge, total below 0")
        << 4 << 0 << -3 << None << false << false << QList { -1, 0, 1, 1 } << "-1 +0 +1 +1 = -2"
        << "-2";
    // 1-1+1 = 1; dropping the highest removes the first +1, leaving 0, printed as +0.
    QTest::newRow("fudge, dropped die keeps its sign, total 0")
        << 3 << 0 << 0 << None << true << false << QList { 1, -1, 1 } << "[+1] -1 +1 = +0"
        << "+0";
    // 12, less 4 for the highest and 4 for the lowest, is 4. Only the first die is bracketed,
    // though the total shows both drops taken.
    QTest::newRow("all faces equal, both drops on the first die")
        << 3 << 6 << 0 << None << true << true << QList { 4, 4, 4 } << "[4]+4+4 = 4"
        << "4";
    // With one die the highest and the lowest are the same face, subtracted twice: 5 - 5 - 5 = -5.
    QTest::newRow("single die, both drops")
        << 1 << 6 << 0 << None << true << true << QList { 5 } << "[5] = -5"
        << "-5";
    QTest::newRow("one side") << 3 << 1 << 0 << None << false << false << QList { 1, 1, 1 } << "1+1+1 = 3"
                              << "3";
    // Without dice the face list is empty, so the text begins with " = ".
    QTest::newRow("no dice") << 0 << 6 << 3 << None << false << false << QList<int> {} << " = 3"
                             << "3";
    QTest::newRow("negative dice count") << -2 << 6 << 0 << None << false << false << QList<int> {} << " = 0"
                                         << "0";
    QTest::newRow("no dice, drops subtract nothing")
        << 0 << 6 << 3 << None << true << true << QList<int> {} << " = 3"
        << "3";
    QTest::newRow("no dice, minimum applies")
        << 0 << 6 << -5 << 2 << false << false << QList<int> {} << " = 2"
        << "2";
    QTest::newRow("no fudge dice") << 0 << 0 << 0 << None << false << false << QList<int> {} << " = +0"
                                   << "+0";
}

// Both text forms from the same faces; the generator moves one draw per die.
void TestRollEngine::rollOfFaces()
{
    QFETCH(int, numDice);
    QFETCH(int, sides);
    QFETCH(int, modifier);
    QFETCH(int, minimum);
    QFETCH(bool, dropHigh);
    QFETCH(bool, dropLow);
    QFETCH(QList<int>, faces);
    QFETCH(QString, eachText);
    QFETCH(QString, totalText);

    // Prefilled so the check proves RollDice replaces the text rather than appending to it.
    std::string text = "left over";
    for (const bool showEach : { true, false }) {
        // Both layouts are rolled from the same replayed faces.
        replayFaces(faces, sides);
        const std::uint32_t start = GeneratorState;
        RollDice(numDice, sides, modifier, minimum, dropHigh, dropLow, showEach, text);
        QCOMPARE(QString::fromStdString(text), showEach ? eachText : totalText);

        // Rewinding and drawing once per expected face must reach the same end state, which proves
        // RollDice drew exactly one value per die and none for rows without dice.
        const std::uint32_t end = GeneratorState;
        GeneratorState = start;
        for (int i = 0; i < faces.size(); ++i)
            engine::DrawBelow(1);
        QCOMPARE(end, GeneratorState);
    }
}

void TestRollEngine::rollFromState_data()
{
    QTest::addColumn<std::uint32_t>("state");
    QTest::addColumn<int>("numDice");
    QTest::addColumn<int>("sides");
    QTest::addColumn<int>("modifier");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<bool>("dropLow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::uint32_t>("stateAfter");

    // From state 0 the draws are 0, 0, 5, 1, 1, 4 as in the sequence test, so the faces are 1, 1,
    // 6, 2, 2, 5.
    QTest::newRow("six d6 from state 0")
        << 0u << 6 << 6 << 0 << None << false << "1+1+6+2+2+5 = 17" << 2884733762u;
    // The same six states give draws below 3 of 0, 0, 2, 0, 0, 2; less 1, these are -1, -1, +1,
    // -1, -1, +1, totalling -2.
    QTest::newRow("six fudge dice from state 0")
        << 0u << 6 << 0 << 0 << None << false << "-1 -1 +1 -1 -1 +1 = -2" << 2884733762u;
    // 753118544 + 1974804544 = 2727923088, which is past the int32 range and wraps to 2727923088 -
    // 2^32 = -1567044208; Lowest keeps the minimum from raising it.
    QTest::newRow("sum wraps around") << 12u << 2 << 2000000000 << 0 << Lowest << false
                                      << "753118544+1974804544 = -1567044208" << 4240860466u;
    // 1 + 2147483647 wraps to -2147483648.
    QTest::newRow("modifier wraps around") << 0u << 1 << 6 << std::numeric_limits<std::int32_t>::max()
                                           << Lowest << false << "1 = -2147483648" << 1u;
    // Sides -1 reach the whole 32-bit range: the faces equal the states 1, 134775814 and
    // 3698175007, the last read as signed, -596792289.
    QTest::newRow("negative sides span the 32-bit range")
        << 0u << 3 << -1 << 0 << Lowest << false << "1+134775814+-596792289 = -462016474" << 3698175007u;
    // Dropping the lowest subtracts -596792289 from -462016474, which gives back 1 + 134775814 =
    // 134775815.
    QTest::newRow("dropping a negative face adds it back")
        << 0u << 3 << -1 << 0 << Lowest << true << "1+134775814+[-596792289] = 134775815" << 3698175007u;
}

void TestRollEngine::rollFromState()
{
    QFETCH(std::uint32_t, state);
    QFETCH(int, numDice);
    QFETCH(int, sides);
    QFETCH(int, modifier);
    QFETCH(int, minimum);
    QFETCH(bool, dropLow);
    QFETCH(QString, text);
    QFETCH(std::uint32_t, stateAfter);

    GeneratorState = state;
    std::string result;
    RollDice(numDice, sides, modifier, minimum, false, dropLow, true, result);
    QCOMPARE(QString::fromStdString(result), text);
    QCOMPARE(GeneratorState, stateAfter);
}

void TestRollEngine::everyDieIsRolled_data()
{
    QTest::addColumn<int>("numDice");
    QTest::newRow("1001 dice") << 1001;
    QTest::newRow("5000 dice") << 5000;
}

// Beyond 1001 dice the roll keeps every face: the text lists the draws in order.
void TestRollEngine::everyDieIsRolled()
{
    QFETCH(int, numDice);
    GeneratorState = 777;
    std::string text;
    RollDice(numDice, 6, 0, None, false, false, true, text);
    const std::uint32_t end = GeneratorState;

    // Both passes start from the same state, so the hand-built text must match the roll draw for
    // draw.
    GeneratorState = 777;
    std::string expected;
    int sum = 0;
    for (int i = 0; i < numDice; ++i) {
        const int face = engine::DrawBelow(6) + 1;
        if (i > 0)
            expected += '+';
        expected += std::to_string(face);
        sum += face;
    }
    expected += " = " + std::to_string(sum);
    QCOMPARE(text, expected);
    QCOMPARE(end, GeneratorState);
}

QTEST_GUILESS_MAIN(TestRollEngine)
#include "tst_rollengine.moc"
