// Reading a roll's shorthand back into the form's fields: the notepad's own descriptions, the
// looser spellings typed by hand, the messages for texts that are no roll, the lines of the
// notepad that hold a roll, and the round trip through DescribeRoll for many random rolls.
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"
#include "engine/RollShorthand.h"

#include <QtTest>

#include <cstdint>
#include <random>

using engine::ParseRollShorthand;
using engine::RollRequest;

namespace {

// The braced list fills RollRequest's members in their declared order: the field texts for dice,
// sides, modifier, times and minimum, then the two drops.
RollRequest request(const char* dice, const char* sides, const char* modifier, const char* times,
    const char* minimum, bool dropHigh = false, bool dropLow = false)
{
    return { dice, sides, modifier, times, minimum, dropHigh, dropLow };
}

// Every field of a request on one line, so that a failed comparison shows what differs.
QString shown(const RollRequest& r)
{
    return QStringLiteral("dice '%1' sides '%2' modifier '%3' times '%4' minimum '%5'%6%7")
        .arg(QString::fromStdString(r.NumDice), QString::fromStdString(r.NumSides),
            QString::fromStdString(r.Modifier), QString::fromStdString(r.NumTimes),
            QString::fromStdString(r.MinimumRoll), r.DropHigh ? " high" : "", r.DropLow ? " low" : "");
}

// A field text the form accepts for value, in one of the spellings a user may type: with a
// sign, leading zeros or spaces, or in hexadecimal.
std::string spelled(std::int32_t value, std::mt19937& random)
{
    const std::string decimal = std::to_string(value);
    // Cases 4 and 5 fall to the default, so plain decimal comes up in 2 of every 6 draws.
    switch (random() % 6) {
    case 0:
        return value >= 0 ? "+" + decimal : decimal;
    case 1:
        // A negative value keeps its minus sign ahead of the zeros, so -7 becomes "-007".
        return value >= 0 ? "00" + decimal : "-00" + decimal.substr(1);
    case 2:
        // One to three spaces in front.
        return std::string(1 + random() % 3, ' ') + decimal;
    case 3: {
        char hex[16];
        // Through std::uint32_t, a negative value is written as its 32-bit two's complement. -2
        // becomes "$FFFFFFFE", or "$0fffffffe" in the other form. Either form fits in 16 bytes.
        std::snprintf(hex, sizeof hex, random() % 2 ? "$%X" : "$0%x", std::uint32_t(value));
        return hex;
    }
    default:
        return decimal;
    }
}

// Both ends are included. between(-2, 12) draws from 15 values.
std::int32_t between(std::int32_t low, std::int32_t high, std::mt19937& random)
{
    return low + std::int32_t(random() % std::uint32_t(high - low + 1));
}

// Sides include 0 and -6. A quarter of the rolls spell fudge dice as "F", "f" or "Fudge", and half
// the rolls have no minimum. Each call consumes draws in a fixed order, so the seeded sequence of
// rolls is the same on every run.
RollRequest randomRoll(std::mt19937& random)
{
    static const char* const fudge[] = { "F", "f", "Fudge" };
    static const std::int32_t sides[] = { 0, 1, 2, 3, 4, 6, 8, 10, 12, 20, 100, -6 };
    RollRequest roll;
    roll.NumDice = spelled(between(-2, 12, random), random);
    roll.NumSides = random() % 4 == 0 ? fudge[random() % 3] : spelled(sides[random() % 12], random);
    roll.Modifier = spelled(between(-20, 20, random), random);
    roll.NumTimes = spelled(between(1, 4, random), random);
    roll.MinimumRoll = random() % 2 ? "None" : spelled(between(-5, 30, random), random);
    roll.DropHigh = random() % 2;
    roll.DropLow = random() % 2;
    return roll;
}

// The texts the form shows after a roll has been read back: the numbers as DescribeRoll
// writes them, the sides and minimum as typed.
RollRequest asDescribed(const RollRequest& roll, const engine::RollNumbers& numbers)
{
    // Starts from a copy, so the sides, the minimum and the drops keep the text as typed.
    RollRequest described = roll;
    described.NumDice = std::to_string(numbers.NumDice);
    // The modifier is always signed, as in "+0" or "-3".
    described.Modifier = std::string(numbers.Modifier >= 0 ? "+" : "") + std::to_string(numbers.Modifier);
    described.NumTimes = std::to_string(numbers.NumTimes);
    return described;
}

// Sets the engine's generator to state before composing, so two calls with the same state roll the
// same dice. Only the lines of text are compared.
std::vector<std::string> linesFrom(
    std::uint32_t state, const RollRequest& roll, const engine::RollOptions& options)
{
    engine::Seeded = true;
    engine::GeneratorState = state;
    return engine::ComposeRoll(roll, options).Lines;
}

} // namespace

// Lets QTest columns and QFETCH carry RollRequest values.
Q_DECLARE_METATYPE(RollRequest)

class TestRollShorthand : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refused_data();
    void refused();
    void fieldRulesApply_data();
    void fieldRulesApply();
    void linesOfTheNotepad_data();
    void linesOfTheNotepad();
    void describedRollsReadBack();
};

void TestRollShorthand::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<RollRequest>("expected");

    // As the notepad shows them.
    QTest::newRow("defaults") << "{ 2d6  }" << request("2", "6", "+0", "1", "None");
    // A missing modifier, repeat count or minimum reads as "+0", "1" or "None". Every number keeps
    // the spelling it was given.
    QTest::newRow("repeated, drop low")
        << "7x { 4d6 -low }" << request("4", "6", "+0", "7", "None", false, true);
    QTest::newRow("modifier and minimum") << "3x { 2d6+1  >= 4 }" << request("2", "6", "+1", "3", "4");
    QTest::newRow("fudge, negative modifier") << "2x { 4dF-1  }" << request("4", "F", "-1", "2", "None");
    QTest::newRow("both drops, minimum")
        << "{ 4d6 -high-low >= 3 }" << request("4", "6", "+0", "1", "3", true, true);
    QTest::newRow("sides typed with a space") << "{ 10d 6  }" << request("10", " 6", "+0", "1", "None");
    QTest::newRow("sides in hexadecimal") << "{ 2d$A+3  }" << request("2", "$A", "+3", "1", "None");
    QTest::newRow("sides with a sign") << "{ 2d+6-2  }" << request("2", "+6", "-2", "1", "None");
    QTest::newRow("negative dice count") << "{ -2d6  }" << request("-2", "6", "+0", "1", "None");
    QTest::newRow("zero sides") << "{ 3d0  }" << request("3", "0", "+0", "1", "None");
    QTest::newRow("Fudge spelled out") << "{ 4dFudge  }" << request("4", "Fudge", "+0", "1", "None");
    // The minimum keeps the spaces that follow ">=".
    QTest::newRow("minimum typed with spaces") << "{ 2d6  >=   5 }" << request("2", "6", "+0", "1", "  5");
    // -32000 is kept as the text typed and is not turned into "None".
    QTest::newRow("minimum of the None value")
        << "{ 2d6  >= -32000 }" << request("2", "6", "+0", "1", "-32000");

    // Typed by hand.
    QTest::newRow("no braces, drop joined") << "4d6-low" << request("4", "6", "+0", "1", "None", false, true);
    QTest::newRow("no braces, minimum") << "2dF+1 >= 0" << request("2", "F", "+1", "1", "0");
    QTest::newRow("repeat count without braces")
        << "3x 2d20 -high" << request("2", "20", "+0", "3", "None", true, false);
    QTest::newRow("drops in either order")
        << "4d6 -low -high" << request("4", "6", "+0", "1", "None", true, true);
    QTest::newRow("spaces around every part")
        << "  3 x {4d6 +2 -low >=3}  " << request("4", "6", "+2", "3", "3", false, true);
    QTest::newRow("lower-case fudge") << "4df" << request("4", "f", "+0", "1", "None");
    // Leading zeros and the hexadecimal "$2" are kept as written, for the field rules to read
    // later.
    QTest::newRow("numbers as typed") << "$2x { 04d6+01 }" << request("04", "6", "+01", "$2", "None");
}

void TestRollShorthand::reads()
{
    QFETCH(QString, text);
    QFETCH(RollRequest, expected);
    // Both requests are compared as one line each, so a failure shows every field.
    QCOMPARE(shown(ParseRollShorthand(text.toStdString())), shown(expected));
}

void TestRollShorthand::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Columns count from 1. "4" fails at column 2, just after its only character.
    QTest::newRow("empty") << ""
                           << "'' is not a roll: expected the number of dice or the repeat count at column 1";
    QTest::newRow("no dice count")
        << "d6"
        << "'d6' is not a roll: expected the number of dice or the repeat count at column 1";
    QTest::newRow("number alone") << "4"
                                  << "'4' is not a roll: expected \"d\" or \"x\" at column 2";
    QTest::newRow("repeat count alone") << "4x"
                                        << "'4x' is not a roll: expected the number of dice at column 3";
    QTest::newRow("decimal point") << "3.5d6"
                                   << "'3.5d6' is not a roll: expected \"d\" or \"x\" at column 2";
    QTest::newRow("no sides")
        << "4d"
        << "'4d' is not a roll: expected the sides (a number, \"F\" or \"Fudge\") at column 3";
    QTest::newRow("word for sides")
        << "4dx"
        << "'4dx' is not a roll: expected the sides (a number, \"F\" or \"Fudge\") at column 3";
    QTest::newRow("sign without modifier")
        << "4d6+"
        << "'4d6+' is not a roll: expected a modifier, \"-high\", \"-low\", \">=\" or the end at column 4";
    // Columns 1 to 9 hold "4d6 -low ", so the second "-low" starts at column 10. Once a drop has
    // been read, the expected list leaves it out.
    QTest::newRow("drop twice")
        << "4d6 -low -low"
        << "'4d6 -low -low' is not a roll: expected \"-high\", \">=\" or the end at column 10";
    // Inside braces the roll must end with "}". Without them it must end with the end of the text.
    QTest::newRow("unknown drop")
        << "{ 4d6+1 -mid }"
        << "'{ 4d6+1 -mid }' is not a roll: expected \"-high\", \"-low\", \">=\" or \"}\" at column 9";
    QTest::newRow("no minimum")
        << "4d6 >="
        << "'4d6 >=' is not a roll: expected the minimum (a number) after \">=\" at column 7";
    QTest::newRow("after the minimum") << "{ 4d6 >= 3 -low }"
                                       << "'{ 4d6 >= 3 -low }' is not a roll: expected \"}\" at column 12";
    QTest::newRow("brace not closed")
        << "{ 4d6"
        << "'{ 4d6' is not a roll: expected a modifier, \"-high\", \"-low\", \">=\" or \"}\" at column 6";
    QTest::newRow("brace not opened")
        << "4d6 }"
        << "'4d6 }' is not a roll: expected a modifier, \"-high\", \"-low\", \">=\" or the end at column 5";
    QTest::newRow("text after the brace") << "{ 4d6 } 14"
                                          << "'{ 4d6 } 14' is not a roll: expected the end at column 9";
    QTest::newRow("count inside the braces") << "{ 3x 4d6 }"
                                             << "'{ 3x 4d6 }' is not a roll: expected \"d\" at column 4";

    // A long text is quoted by the line's worth around the column that failed.
    const QString megabyte(1 << 20, QLatin1Char(' '));
    // "4d6 -lo" starts right after the spaces, so its "-" falls at column 1048576 + 5 = 1048581.
    // The quote shows "..." and then the 60 characters before the end.
    QTest::newRow("long text failing at its end")
        << megabyte + "4d6 -lo"
        << "'..." + QString(53, QLatin1Char(' ')) + "4d6 -lo' is not a roll: expected a modifier, \"-high\", "
           "\"-low\", \">=\" or the end at column 1048581";
    // The failure is at column 3, so the quote shows the first 60 characters and then "...".
    QTest::newRow("long text failing at its start")
        << "4dx" + megabyte
        << "'4dx" + QString(57, QLatin1Char(' ')) + "...' is not a roll: expected the sides (a number, \"F\" "
           "or \"Fudge\") at column 3";
    // "x" is at column 104, after "4d6" and 100 spaces. The 60 characters around it are 30 spaces,
    // the "x" and 29 spaces, with "..." on both sides.
    QTest::newRow("long text failing in its middle")
        << "4d6" + QString(100, QLatin1Char(' ')) + "x" + QString(100, QLatin1Char(' '))
        << "'..." + QString(30, QLatin1Char(' ')) + "x" + QString(29, QLatin1Char(' '))
           + "...' is not a roll: expected a modifier, \"-high\", \"-low\", \">=\" or the end at column 104";
    // toStdString gives UTF-8, where each é takes 2 bytes. 29 bytes of x's plus 15 é make 59
    // bytes. A 16th é would cut across the 60-byte mark, so the quote stops before it.
    QTest::newRow("long text cut between the bytes of a letter")
        << QString(29, QLatin1Char('x')) + QString(100, QChar(0xE9))
        << "'" + QString(29, QLatin1Char('x')) + QString(15, QChar(0xE9))
           + "...' is not a roll: expected the number of dice or the repeat count at column 1";
}

void TestRollShorthand::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // QFAIL is reached only if the text is read without a ShorthandError.
    try {
        ParseRollShorthand(text.toStdString());
        QFAIL("no error");
    } catch (const engine::ShorthandError& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

// A shorthand of the right shape is read by the field rules, with the form's messages.
void TestRollShorthand::fieldRulesApply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each of these texts has the shape of a roll, so the reading succeeds. ReadRollNumbers then
    // refuses the field texts.
    QTest::newRow("dice count too large") << "99999999999d6"
                                          << "'99999999999' is not a valid integer value";
    // The sides are carried over as " F", with its space, and are not read as fudge dice.
    QTest::newRow("sides with a space before F") << "{ 2d F  }"
                                                 << "' F' is not a valid integer value";
    QTest::newRow("hex of nine digits") << "2d$123456789"
                                        << "'$123456789' is not a valid integer value";
    QTest::newRow("too many repetitions") << "100001x 1d6"
                                          << "'100001' is too many repetitions (at most 100000)";
    QTest::newRow("too many dice") << "2000000d6"
                                   << "Too many dice in one roll (at most 1000000)";
}

void TestRollShorthand::fieldRulesApply()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Must not throw here. Only ReadRollNumbers is expected to refuse. Catching std::runtime_error
    // covers whatever error type it throws.
    const RollRequest roll = ParseRollShorthand(text.toStdString());
    try {
        engine::ReadRollNumbers(roll);
        QFAIL("no error");
    } catch (const std::runtime_error& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

void TestRollShorthand::linesOfTheNotepad_data()
{
    QTest::addColumn<QString>("line");
    // A line's heading, "Dice Roll: " or "Odds: ", is stripped before reading. Text may follow a
    // closing brace after a space, but not joined to the brace. A shorthand without braces must
    // fill the whole line.
    QTest::addColumn<QString>("described"); // empty: the line holds no roll

    QTest::newRow("heading of a roll") << "Dice Roll: 7x { 4d6 -low }"
                                       << "7x { 4d6 -low }";
    QTest::newRow("one line with totals") << "3x { 2d6+1  >= 4 } 8, 4, 12"
                                          << "3x { 2d6+1  >= 4 }";
    QTest::newRow("one line with fudge dice") << "2x { 4dF-1  } -1 +0 +1 +1 = +0, +1 +1 +0 +0 = +1"
                                              << "2x { 4dF-1  }";
    QTest::newRow("one line without repetitions") << "{ 2d6  } "
                                                  << "{ 2d6  }";
    QTest::newRow("heading of an odds table") << "Odds: { 4d6 -low }"
                                              << "{ 4d6 -low }";
    // A hand-typed shorthand comes back described in the notepad's form.
    QTest::newRow("shorthand typed in the notes") << "4d6-low"
                                                  << "{ 4d6 -low }";
    QTest::newRow("result line") << "1: 3+4 = 7"
                                 << "";
    QTest::newRow("heading alone") << "Dice Roll: "
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("note naming a roll") << "Fireball 8d6"
                                        << "";
    QTest::newRow("roll followed by a note without braces") << "4d6 then 2d6"
                                                            << "";
    QTest::newRow("text joined to the brace") << "{ 2d6  }x"
                                              << "";
    QTest::newRow("odds table row") << "   14   12.5000%   50.0000%"
                                    << "";
}

void TestRollShorthand::linesOfTheNotepad()
{
    QFETCH(QString, line);
    QFETCH(QString, described);
    // An empty optional means the line holds no roll. A found roll is passed through
    // ReadRollNumbers and DescribeRoll, and the row compares the described text.
    const std::optional<RollRequest> roll = engine::RollShorthandInLine(line.toStdString());
    QCOMPARE(roll.has_value(), !described.isEmpty());
    if (roll)
        QCOMPARE(
            QString::fromStdString(engine::DescribeRoll(*roll, engine::ReadRollNumbers(*roll))), described);
}

// Any roll the form can describe reads back as the form would show it, and rolls the same
// dice from the same generator state, in both layouts.
void TestRollShorthand::describedRollsReadBack()
{
    // The seed is fixed, so the same 3000 rolls are tried on every run.
    std::mt19937 random(20261217);
    for (int i = 0; i < 3000; ++i) {
        const RollRequest roll = randomRoll(random);
        // Throws if a random roll breaks a field rule, which fails the test.
        const engine::RollNumbers numbers = engine::ReadRollNumbers(roll);
        const std::string description = engine::DescribeRoll(roll, numbers);
        const RollRequest readBack = ParseRollShorthand(description);
        // The read-back request keeps the description's normalised numbers, as built by
        // asDescribed, rather than the random spellings.
        QVERIFY2(readBack == asDescribed(roll, numbers),
            qPrintable(QString::fromStdString(description) + " read as " + shown(readBack)));

        // The first two options are drawn at random, so both settings of each get tried across the
        // rolls.
        const engine::RollOptions options { bool(random() % 2), bool(random() % 2), true };
        const std::uint32_t state = random();
        // Both requests roll from the same generator state and must produce identical lines.
        QCOMPARE(linesFrom(state, readBack, options), linesFrom(state, roll, options));
    }
}

QTEST_GUILESS_MAIN(TestRollShorthand)
#include "tst_rollshorthand.moc"
