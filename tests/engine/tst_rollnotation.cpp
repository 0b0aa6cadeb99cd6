// From the roll form's texts to notepad lines: reading integers, the description, the layouts,
// and refusing bad or oversized rolls without touching the generator.
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"
#include "engine/RollSummary.h"
#include "tests/engine/DiceFixture.h"

#include <QtTest>

#include <algorithm>
#include <cstdint>

// Registers the request and options structs so QTest data columns can hold them.
Q_DECLARE_METATYPE(engine::RollRequest)
Q_DECLARE_METATYPE(engine::RollOptions)

using engine::ComposeRoll;
using engine::RollOptions;
using engine::RollRequest;

namespace {

// The form as the program starts: "2", "6", "+0", "1", "None", no drops.
RollRequest defaults()
{
    RollRequest request;
    request.NumDice = "2";
    request.NumSides = "6";
    request.Modifier = "+0";
    request.NumTimes = "1";
    request.MinimumRoll = "None";
    return request;
}

// The values follow RollOptions' field order: each die shown, multiline layout, clear before the
// roll; clearing is on unless asked otherwise.
RollOptions options(bool showEach, bool multiline, bool clear = true)
{
    return { showEach, multiline, clear };
}

// Copies the engine's std::string lines into a QStringList so whole outputs compare in one step.
QStringList linesOf(const engine::RollOutput& output)
{
    QStringList lines;
    for (const std::string& line : output.Lines)
        lines << QString::fromStdString(line);
    return lines;
}

} // namespace

class TestRollNotation : public QObject {
    Q_OBJECT

private slots:
    void init();

    void readInteger_data();
    void readInteger();
    void readIntegerFails_data();
    void readIntegerFails();

    void workedExamples_data();
    void workedExamples();
    void totalsOfEachRepetition_data();
    void totalsOfEachRepetition();
    void description_data();
    void description();
    void keywords_data();
    void keywords();
    void noRepetitions_data();
    void noRepetitions();
    void largestRollIsRolled();

    void refused_data();
    void refused();
    void diceBound_data();
    void diceBound();
    void summaryLeadsWithTheTotals_data();
    void summaryLeadsWithTheTotals();
};

// Qt runs init before each test function: marked as seeded so no roll reads the clock, and at
// state 0 so the draws are repeatable.
void TestRollNotation::init()
{
    engine::Seeded = true;
    engine::GeneratorState = 0;
}

// Accepted forms are any number of leading spaces, then either one optional sign and decimal
// digits within the int32 range, or "$" and hexadecimal digits. Hex is read as 32 unsigned bits,
// so $FFFFFFFF is -1 and $80000000 is the smallest int; leading zeros are free in both forms.
void TestRollNotation::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << 42;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("minus sign") << "-7" << -7;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("leading zeros") << "-007" << -7;
    QTest::newRow("leading spaces") << "   12" << 12;
    QTest::newRow("leading spaces before sign") << "  -3" << -3;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("many leading zeros") << "000000000000000000009" << 9;
    QTest::newRow("hex upper case") << "$7FFFFFFF" << 2147483647;
    QTest::newRow("hex lower case") << "$ff" << 255;
    QTest::newRow("hex all ones is -1") << "$FFFFFFFF" << -1;
    QTest::newRow("hex top bit is the smallest") << "$80000000" << int(-2147483647 - 1);
    QTest::newRow("hex leading zeros do not count") << "$00000000A" << 10;
    QTest::newRow("hex after spaces") << "  $10" << 16;
}

void TestRollNotation::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(engine::ReadInteger(text.toStdString()), value);
}

// Rejected: empty or blank text, tabs, trailing spaces, a sign not directly before decimal digits,
// any sign with hex, more than eight significant hex digits, decimal values outside int32, a
// decimal point, a 0x prefix and bytes outside ASCII.
void TestRollNotation::readIntegerFails_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("only spaces") << QByteArray("   ");
    QTest::newRow("leading tab") << QByteArray("\t5");
    QTest::newRow("trailing space") << QByteArray("3 ");
    QTest::newRow("word") << QByteArray("two");
    QTest::newRow("sign alone") << QByteArray("-");
    QTest::newRow("two signs") << QByteArray("+-5");
    QTest::newRow("space after sign") << QByteArray("- 5");
    QTest::newRow("sign before hex") << QByteArray("-$5");
    QTest::newRow("sign after hex") << QByteArray("$-5");
    QTest::newRow("hex without digits") << QByteArray("$");
    QTest::newRow("hex non-digit") << QByteArray("$1G");
    QTest::newRow("hex of 9 significant digits") << QByteArray("$100000000");
    QTest::newRow("one above the largest") << QByteArray("2147483648");
    QTest::newRow("one below the smallest") << QByteArray("-2147483649");
    QTest::newRow("far too long") << QByteArray("99999999999999999999999");
    QTest::newRow("decimal point") << QByteArray("1.5");
    QTest::newRow("C hex prefix") << QByteArray("0x10");
    QTest::newRow("8-bit character") << QByteArray("\xb5");
}

// The message quotes the whole text as given, spaces included.
void TestRollNotation::readIntegerFails()
{
    QFETCH(QByteArray, text);
    const std::string input = text.toStdString();
    try {
        engine::ReadInteger(input);
        QFAIL("no error");
    } catch (const engine::ConversionError& error) {
        QCOMPARE(std::string(error.what()), "'" + input + "' is not a valid integer value");
    }
}

// Each row replays faces for the first repetitions, checks the leading lines exactly and the line
// count overall. The multiline layout is a "Dice Roll:" heading plus one numbered line per
// repetition. The one-line layout is the description, a space, and the repetitions joined by ", ".
void TestRollNotation::workedExamples_data()
{
    QTest::addColumn<RollRequest>("request");
    QTest::addColumn<RollOptions>("options");
    QTest::addColumn<int>("sides");
    QTest::addColumn<QList<int>>("faces");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("lineCount");

    RollRequest request = defaults();
    QTest::newRow("defaults") << request << options(true, true) << 6 << QList { 3, 4 }
                              << QStringList { "Dice Roll: { 2d6  }", "1: 3+4 = 7" } << 2;
    QTest::newRow("defaults, one line")
        << request << options(true, false) << 6 << QList { 3, 4 } << QStringList { "{ 2d6  } 3+4 = 7" } << 1;

    request = defaults();
    request.NumDice = "4";
    request.NumTimes = "7";
    request.DropLow = true;
    // Seven repetitions give eight lines; only the first repetition's faces are fixed: 3+5+[1]+6 =
    // 14.
    QTest::newRow("repeated, drop low")
        << request << options(true, true) << 6 << QList { 3, 5, 1, 6 }
        << QStringList { "Dice Roll: 7x { 4d6 -low }", "1: 3+5+[1]+6 = 14" } << 8;

    request = defaults();
    request.Modifier = "+1";
    request.NumTimes = "3";
    request.MinimumRoll = "4";
    // 3+4+1 = 8 and 6+5+1 = 12, while 1+2+1 = 4 just meets the minimum. Totals only, with clearing
    // off, which ClearFirst must report.
    QTest::newRow("totals on one line")
        << request << options(false, false, false) << 6 << QList { 3, 4, 1, 2, 6, 5 }
        << QStringList { "3x { 2d6+1  >= 4 } 8, 4, 12" } << 1;

    request = defaults();
    request.NumDice = "4";
    request.NumSides = "F";
    request.Modifier = "-1";
    request.NumTimes = "2";
    // 1 - 1 gives +0 for the first repetition and 2 - 1 gives +1 for the second.
    QTest::newRow("fudge on one line")
        << request << options(true, false) << 0 << QList { -1, 0, 1, 1, 1, 1, 0, 0 }
        << QStringList { "2x { 4dF-1  } -1 +0 +1 +1 = +0, +1 +1 +0 +0 = +1" } << 1;

    request = defaults();
    request.NumDice = "4";
    request.MinimumRoll = "3";
    request.DropHigh = request.DropLow = true;
    // 2+6+5+1 = 14, less 6 and 1, is 7, which is above the minimum of 3.
    QTest::newRow("both drops, minimum")
        << request << options(true, true) << 6 << QList { 2, 6, 5, 1 }
        << QStringList { "Dice Roll: { 4d6 -high-low >= 3 }", "1: 2+[6]+5+[1] = 7" } << 2;

    request = defaults();
    request.NumDice = "-2";
    // A dice count of -2 is shown as read, rolls no dice and totals 0.
    QTest::newRow("negative dice count") << request << options(true, true) << 6 << QList<int> {}
                                         << QStringList { "Dice Roll: { -2d6  }", "1:  = 0" } << 2;
}

void TestRollNotation::workedExamples()
{
    QFETCH(RollRequest, request);
    QFETCH(RollOptions, options);
    QFETCH(int, sides);
    QFETCH(QList<int>, faces);
    QFETCH(QStringList, lines);
    QFETCH(int, lineCount);

    replayFaces(faces, sides);
    const engine::RollOutput output = ComposeRoll(request, options);
    const QStringList composed = linesOf(output);
    QCOMPARE(composed.size(), lineCount);
    // Only the lines given are compared, since later repetitions draw faces that were not
    // replayed.
    QCOMPARE(composed.mid(0, lines.size()), lines);
    // Repetitions beyond the faces given still number their lines.
    for (int n = lines.size(); n < lineCount; ++n)
        QVERIFY(composed[n].startsWith(QString::number(n) + ": "));
    QCOMPARE(output.ClearFirst, options.ClearBeforeRoll);
}

// The totals come with the lines, whatever the layout, as the results show them.
void TestRollNotation::totalsOfEachRepetition_data()
{
    QTest::addColumn<RollRequest>("request");
    QTest::addColumn<RollOptions>("options");
    QTest::addColumn<int>("sides");
    QTest::addColumn<QList<int>>("faces");
    QTest::addColumn<QList<int>>("totals");

    RollRequest request = defaults();
    request.Modifier = "+1";
    request.NumTimes = "3";
    request.MinimumRoll = "4";
    QTest::newRow("totals alone on one line, minimum raising one")
        << request << options(false, false) << 6 << QList { 3, 4, 1, 2, 6, 5 } << QList { 8, 4, 12 };
    QTest::newRow("every die on lines of their own")
        << request << options(true, true) << 6 << QList { 3, 4, 1, 2, 6, 5 } << QList { 8, 4, 12 };

    request = defaults();
    request.NumDice = "4";
    request.NumSides = "F";
    request.Modifier = "-1";
    request.NumTimes = "2";
    // Fudge totals are kept as plain integers: +0 and +1 become 0 and 1.
    QTest::newRow("fudge dice") << request << options(true, false) << 0
                                << QList { -1, 0, 1, 1, 1, 1, 0, 0 } << QList { 0, 1 };

    request = defaults();
    request.NumTimes = "0";
    QTest::newRow("no repetitions") << request << options(true, true) << 6 << QList<int> {} << QList<int> {};
}

void TestRollNotation::totalsOfEachRepetition()
{
    QFETCH(RollRequest, request);
    QFETCH(RollOptions, options);
    QFETCH(int, sides);
    QFETCH(QList<int>, faces);
    QFETCH(QList<int>, totals);

    replayFaces(faces, sides);
    const engine::RollOutput output = ComposeRoll(request, options);
    // Totals hold one number per repetition, after the modifier and the minimum, whatever the
    // layout.
    QCOMPARE(QList<int>(output.Totals.begin(), output.Totals.end()), totals);
}

// The description is "{ ", the dice as read, "d", the sides as typed, the modifier as read with
// its sign (left out when 0), a space, the drop flags, then " >= " and the minimum as typed unless
// it is None, and " }". A repeat count other than 1, as read, comes first as "Nx ".
void TestRollNotation::description_data()
{
    QTest::addColumn<RollRequest>("request");
    QTest::addColumn<QString>("description");

    // Builds the defaults with one string field, picked by member pointer, replaced by the given
    // text.
    const auto with = [](auto field, const char* text) {
        RollRequest request = defaults();
        request.*field = text;
        return request;
    };
    QTest::newRow("defaults") << defaults() << "{ 2d6  }";
    QTest::newRow("two repetitions") << with(&RollRequest::NumTimes, "2") << "2x { 2d6  }";
    QTest::newRow("repeat +1") << with(&RollRequest::NumTimes, "+1") << "{ 2d6  }";
    QTest::newRow("repeat 01") << with(&RollRequest::NumTimes, "01") << "{ 2d6  }";
    QTest::newRow("repeat in hex") << with(&RollRequest::NumTimes, "$10") << "16x { 2d6  }";
    QTest::newRow("dice count as read") << with(&RollRequest::NumDice, "02") << "{ 2d6  }";
    QTest::newRow("dice count in hex") << with(&RollRequest::NumDice, "$A") << "{ 10d6  }";
    QTest::newRow("sides as typed") << with(&RollRequest::NumSides, " 6") << "{ 2d 6  }";
    QTest::newRow("sides in hex as typed") << with(&RollRequest::NumSides, "$A") << "{ 2d$A  }";
    QTest::newRow("sides 0") << with(&RollRequest::NumSides, "0") << "{ 2d0  }";
    QTest::newRow("sides Fudge") << with(&RollRequest::NumSides, "Fudge") << "{ 2dFudge  }";
    QTest::newRow("modifier -0") << with(&RollRequest::Modifier, "-0") << "{ 2d6  }";
    QTest::newRow("modifier without sign") << with(&RollRequest::Modifier, "5") << "{ 2d6+5  }";
    QTest::newRow("modifier negative") << with(&RollRequest::Modifier, "-3") << "{ 2d6-3  }";
    QTest::newRow("modifier in hex") << with(&RollRequest::Modifier, "$A") << "{ 2d6+10  }";
    QTest::newRow("minimum as typed") << with(&RollRequest::MinimumRoll, " 4") << "{ 2d6  >=  4 }";
    QTest::newRow("minimum -32000 is shown")
        << with(&RollRequest::MinimumRoll, "-32000") << "{ 2d6  >= -32000 }";
    RollRequest request = defaults();
    request.DropHigh = true;
    QTest::newRow("drop high") << request << "{ 2d6 -high }";
    request.NumTimes = "5";
    request.Modifier = "-2";
    request.DropLow = true;
    request.MinimumRoll = "1";
    QTest::newRow("every piece") << request << "5x { 2d6-2 -high-low >= 1 }";
}

void TestRollNotation::description()
{
    QFETCH(RollRequest, request);
    QFETCH(QString, description);
    // Only the multiline layout's heading carries the description after "Dice Roll: ".
    const engine::RollOutput output = ComposeRoll(request, options(true, true));
    QCOMPARE(QString::fromStdString(output.Lines.front()), "Dice Roll: " + description);
}

void TestRollNotation::keywords_data()
{
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QString>("line");
    // From state 0 the first draw is 0: a d6 shows 1, a fudge die -1.
    QTest::newRow("None is -32000") << "6"
                                    << "None"
                                    << "1: 1 = -32000";
    QTest::newRow("typed -32000 reads the same") << "6"
                                                 << "-32000"
                                                 << "1: 1 = -32000";
    QTest::newRow("Fudge") << "Fudge"
                           << "None"
                           << "1: -1 = -32000";
    QTest::newRow("F") << "F"
                       << "None"
                       << "1: -1 = -32000";
    QTest::newRow("f") << "f"
                       << "None"
                       << "1: -1 = -32000";
    QTest::newRow("0 sides are fudge dice") << "0"
                                            << "None"
                                            << "1: -1 = -32000";
}

void TestRollNotation::keywords()
{
    QFETCH(QString, sides);
    QFETCH(QString, minimum);
    QFETCH(QString, line);
    RollRequest request = defaults();
    request.NumDice = "1";
    // A modifier of -50000 pushes every total below -32000, so the line always shows the minimum
    // as applied.
    request.Modifier = "-50000";
    request.NumSides = sides.toStdString();
    request.MinimumRoll = minimum.toStdString();
    QCOMPARE(QString::fromStdString(ComposeRoll(request, options(true, true)).Lines.at(1)), line);
}

void TestRollNotation::noRepetitions_data()
{
    QTest::addColumn<QString>("times");
    QTest::addColumn<bool>("multiline");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("0, several lines") << "0" << true << QStringList { "Dice Roll: { 2d6  }" };
    // The one-line layout keeps the space that would precede the repetitions.
    QTest::newRow("0, one line") << "0" << false << QStringList { "{ 2d6  } " };
    QTest::newRow("negative, several lines") << "-5" << true << QStringList { "Dice Roll: { 2d6  }" };
    // The smallest integer also counts as no repetitions instead of being refused.
    QTest::newRow("smallest, one line") << "-2147483648" << false << QStringList { "{ 2d6  } " };
}

// No repetition means no roll: the generator is neither seeded nor advanced, yet the
// notepad is still cleared first when asked.
void TestRollNotation::noRepetitions()
{
    QFETCH(QString, times);
    QFETCH(bool, multiline);
    QFETCH(QStringList, lines);
    // Unseeded, with a known state, so any roll or seeding would show.
    engine::Seeded = false;
    engine::GeneratorState = 99;
    RollRequest request = defaults();
    request.NumTimes = times.toStdString();
    const engine::RollOutput output = ComposeRoll(request, options(true, multiline));
    QCOMPARE(linesOf(output), lines);
    QVERIFY(output.ClearFirst);
    QVERIFY(!engine::Seeded);
    QCOMPARE(engine::GeneratorState, std::uint32_t(99));
}

// The bounds themselves are rolled in full.
void TestRollNotation::largestRollIsRolled()
{
    RollRequest request = defaults();
    // 1000000 dice, the most allowed in one roll, give 999999 plus signs between faces.
    request.NumDice = "1000000";
    engine::RollOutput output = ComposeRoll(request, options(true, true));
    QCOMPARE(output.Lines.size(), std::size_t(2));
    QCOMPARE(std::count(output.Lines[1].begin(), output.Lines[1].end(), '+'), 999999);

    request.NumDice = "10";
    // 100000 repetitions, the most allowed, of 10 dice make exactly 1000000 dice, joined on one
    // line by 99999 commas.
    request.NumTimes = "100000";
    output = ComposeRoll(request, options(false, false));
    QCOMPARE(output.Lines.size(), std::size_t(1));
    QCOMPARE(std::count(output.Lines[0].begin(), output.Lines[0].end(), ','), 99999);
}

void TestRollNotation::refused_data()
{
    QTest::addColumn<RollRequest>("request");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QString>("message");

    // Fields are read in a fixed order and the first bad one is reported: dice before the modifier
    // and the minimum, the minimum before the sides, and the sides and the modifier before the
    // repeat count. Keywords must match exactly, so none, " None", fudge and FUDGE are read as
    // integers and fail. Size limits are checked only once every field has been read.
    const auto request = [](const char* dice, const char* sides, const char* modifier, const char* times,
                             const char* minimum) {
        RollRequest result;
        result.NumDice = dice;
        result.NumSides = sides;
        result.Modifier = modifier;
        result.NumTimes = times;
        result.MinimumRoll = minimum;
        return result;
    };
    QTest::newRow("dice before modifier")
        << request("", "6", "x", "1", "None") << false << "'' is not a valid integer value";
    QTest::newRow("dice before minimum")
        << request("2 ", "6", "+0", "1", "none") << false << "'2 ' is not a valid integer value";
    QTest::newRow("minimum before sides")
        << request("2", "fudge", "+0", "1", "none") << false << "'none' is not a valid integer value";
    QTest::newRow("minimum keyword has no trimming")
        << request("2", "6", "+0", "1", " None") << false << "' None' is not a valid integer value";
    QTest::newRow("sides before repeat count")
        << request("2", "d6", "+0", "x", "None") << false << "'d6' is not a valid integer value";
    QTest::newRow("sides keyword is case-sensitive")
        << request("2", "FUDGE", "+0", "1", "None") << false << "'FUDGE' is not a valid integer value";
    QTest::newRow("modifier before repeat count")
        << request("2", "6", "+", "two", "None") << false << "'+' is not a valid integer value";
    QTest::newRow("repeat count") << request("2", "6", "+0", "two", "None") << false
                                  << "'two' is not a valid integer value";
    QTest::newRow("unreadable field before the bounds")
        << request("2000000", "6", "x", "1", "None") << false << "'x' is not a valid integer value";
    QTest::newRow("too many repetitions") << request("1", "6", "+0", "100001", "None") << true
                                          << "'100001' is too many repetitions (at most 100000)";
    // With 0 dice the repetitions alone are refused, and the message quotes the text as typed,
    // leading space included.
    QTest::newRow("too many repetitions, text as typed") << request("0", "6", "+0", " $FFFFFFF",
        "None") << true << "' $FFFFFFF' is too many repetitions (at most 100000)";
    QTest::newRow("too many dice at once") << request("1000001", "6", "+0", "1", "None") << true
                                           << "Too many dice in one roll (at most 1000000)";
    // 1000 × 1001 = 1001000 dice is over 1000000, though each repetition alone fits.
    QTest::newRow("too many dice over the repetitions") << request("1000", "6", "+0", "1001", "None") << true
                                                        << "Too many dice in one roll (at most 1000000)";
    // 2147483647 × 100000 would overflow 32 bits, yet the roll is still refused rather than
    // wrapped into range.
    QTest::newRow("product beyond 32 bits") << request("2147483647", "6", "+0", "100000", "None") << true
                                            << "Too many dice in one roll (at most 1000000)";
}

// Nothing is rolled, seeded or advanced when a roll is refused.
void TestRollNotation::refused()
{
    QFETCH(RollRequest, request);
    QFETCH(bool, tooLarge);
    QFETCH(QString, message);
    engine::Seeded = false;
    engine::GeneratorState = 1234;
    try {
        ComposeRoll(request, options(true, true));
        QFAIL("no error");
    } catch (const engine::RollTooLarge& error) {
        QVERIFY(tooLarge);
        QCOMPARE(QString::fromStdString(error.what()), message);
    } catch (const engine::ConversionError& error) {
        QVERIFY(!tooLarge);
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    // The state stays as set before the call, so reading and checking finish before any seeding or
    // drawing.
    QVERIFY(!engine::Seeded);
    QCOMPARE(engine::GeneratorState, std::uint32_t(1234));
}

// Lines handed on one by one bound the dice of each repetition; kept lines, of the whole roll.
void TestRollNotation::diceBound_data()
{
    // WholeRoll limits dice times repetitions to 1000000. EachRepetition limits each repetition's
    // dice to 1000000, so 1000 × 100000 passes. The 100000 cap on repetitions holds under either
    // bound.
    QTest::addColumn<QString>("dice");
    QTest::addColumn<QString>("times");
    QTest::addColumn<bool>("eachRepetition");
    QTest::addColumn<bool>("refused");
    QTest::newRow("whole roll, over the bound") << "1000" << "1001" << false << true;
    QTest::newRow("each repetition, same roll") << "1000" << "100000" << true << false;
    QTest::newRow("each repetition, one too many dice") << "1000001" << "1" << true << true;
    QTest::newRow("each repetition, too many repetitions") << "1" << "100001" << true << true;
}

void TestRollNotation::diceBound()
{
    QFETCH(QString, dice);
    QFETCH(QString, times);
    QFETCH(bool, eachRepetition);
    QFETCH(bool, refused);
    RollRequest request = defaults();
    request.NumDice = dice.toStdString();
    request.NumTimes = times.toStdString();
    const auto bound = eachRepetition ? engine::DiceBound::EachRepetition : engine::DiceBound::WholeRoll;
    bool tooLarge = false;
    try {
        engine::ReadRollNumbers(request, bound);
    } catch (const engine::RollTooLarge&) {
        tooLarge = true;
    }
    QCOMPARE(tooLarge, refused);
}

void TestRollNotation::summaryLeadsWithTheTotals_data()
{
    QTest::addColumn<RollRequest>("request");
    QTest::addColumn<RollOptions>("options");
    QTest::addColumn<QList<int>>("faces");
    QTest::addColumn<QString>("summary");

    RollRequest threeDice = defaults();
    threeDice.NumDice = "3";
    for (const bool multiline : { true, false }) {
        const char* layout = multiline ? "heading and lines" : "one line";
        QTest::addRow("one repetition, each die, %s", layout)
            << threeDice << options(true, multiline) << QList<int> { 6, 2, 4 } << "12 (6+2+4); 3d6";
        QTest::addRow("one repetition, total only, %s", layout)
            << threeDice << options(false, multiline) << QList<int> { 6, 2, 4 } << "12; 3d6";
    }
    RollRequest dropped = defaults();
    dropped.NumDice = "4";
    dropped.DropLow = true;
    QTest::newRow("dropped die in brackets")
        << dropped << options(true, true) << QList<int> { 3, 5, 1, 6 } << "14 (3+5+[1]+6); 4d6 -low";
    // Three repetitions: 15 - 1 = 14, 10 - 1 = 9 and 18 - 1 = 17; with several repetitions the
    // faces are left out.
    dropped.NumTimes = "3";
    QTest::newRow("several repetitions give their totals only")
        << dropped << options(true, true) << QList<int> { 3, 5, 1, 6, 1, 2, 3, 4, 6, 6, 5, 1 }
        << "14, 9, 17; 3x 4d6 -low";
    QTest::newRow("several repetitions on one line")
        << dropped << options(true, false) << QList<int> { 3, 5, 1, 6, 1, 2, 3, 4, 6, 6, 5, 1 }
        << "14, 9, 17; 3x 4d6 -low";
    RollRequest none = defaults();
    none.NumTimes = "0";
    QTest::newRow("no repetitions") << none << options(true, true) << QList<int> {} << "no totals; 2d6";
    RollRequest modified = defaults();
    modified.Modifier = "-2";
    modified.MinimumRoll = "3";
    // 1+2-2 = 1 is raised to the minimum of 3, while the faces still show as rolled.
    QTest::newRow("modifier and minimum")
        << modified << options(true, true) << QList<int> { 1, 2 } << "3 (1+2); 2d6-2 >= 3";
}

void TestRollNotation::summaryLeadsWithTheTotals()
{
    QFETCH(RollRequest, request);
    QFETCH(RollOptions, options);
    QFETCH(QList<int>, faces);
    QFETCH(QString, summary);
    // Every row here rolls six-sided dice.
    replayFaces(faces, 6);
    const engine::RollOutput output = ComposeRoll(request, options);
    const QString text = QString::fromStdString(engine::SummariseRoll(output, options.MultilineRoll));
    QCOMPARE(text, summary);
    QVERIFY(!text.contains(u'\n'));
}

QTEST_GUILESS_MAIN(TestRollNotation)
#include "tst_rollnotation.moc"
