// The dice-roll command: rolls from the same generator state as the notepad's, the odds table,
// the options, and every way a command line is refused; then the real program as a shell
// starts it.
#include "cli/DiceRollCommand.h"
#include "engine/OddsTable.h"
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"
#include "engine/RollOdds.h"
#include "engine/notation/ExpressionOdds.h"
#include "engine/notation/ExpressionParser.h"

#include <QProcess>
#include <QtTest>

#include <sstream>

namespace {

// What one run of the command leaves behind: its exit status and all it wrote to standard output
// and standard error.
struct Result {
    int status;
    QString out, err;
};

// Calls the command in this process, with string streams in place of the real output streams, so
// no program is started. realProgram covers the built program as a shell runs it.
Result run(const QStringList& args)
{
    // Each argument goes through QString::toStdString, which gives UTF-8, and the streams are read
    // back the same way.
    std::vector<std::string> words;
    for (const QString& arg : args)
        words.push_back(arg.toStdString());
    std::ostringstream out, err;
    const int status = cli::runDiceRoll(words, out, err);
    return { status, QString::fromStdString(out.str()), QString::fromStdString(err.str()) };
}

// Every line gets a newline, the last one too, as the command writes them. An empty list gives an
// empty string.
QString joined(const std::vector<std::string>& lines)
{
    QString text;
    for (const std::string& line : lines)
        text += QString::fromStdString(line) + '\n';
    return text;
}

// The fields are given as text, as the notepad's form holds them, in the order dice, sides,
// modifier, times and minimum. The two drop flags default to off.
engine::RollRequest roll(const char* dice, const char* sides, const char* modifier, const char* times,
    const char* minimum, bool dropHigh = false, bool dropLow = false)
{
    return { dice, sides, modifier, times, minimum, dropHigh, dropLow };
}

// What the notepad receives for the same roll from the same generator state.
QString notepadLines(std::uint32_t state, const engine::RollRequest& request, bool showEach, bool multiline)
{
    // Sets the engine's shared generator state directly, so the notepad's draws begin where the
    // command's did after --seed. rollsAsTheNotepad calls this after run() has finished drawing.
    engine::Seeded = true;
    engine::GeneratorState = state;
    // showEach and multiline match what --each/--no-each and --one-line choose. The "totals on one
    // line" row turns both off.
    return joined(engine::ComposeRoll(request, { showEach, multiline, true }).Lines);
}

// Added after mistakes in the command line itself (no roll, an unknown option, a missing value, a
// bad seed), but not after a roll that is refused. The refused rows show both kinds.
const QString TryHelp = "Try 'dice-roll --help' for more information.\n";

// The engine's refusal of a roll's odds, which the odds window shows too.
QString refusedOdds(std::int32_t dice, std::int32_t sides, bool dropHigh, bool dropLow)
{
    // Asks the engine itself, so the expected text is the engine's own wording. If the engine
    // works the odds out instead of refusing, the returned text makes the comparison fail with a
    // readable difference.
    try {
        engine::DistributionOfRoll(dice, sides, 0, engine::NoMinimum, dropHigh, dropLow);
    } catch (const engine::OddsOutOfReach& refusal) {
        return QString::fromStdString(refusal.what());
    }
    return QStringLiteral("(no refusal: the engine worked it out)");
}

} // namespace

// Lets RollRequest serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(engine::RollRequest)

class TestDiceRoll : public QObject {
    Q_OBJECT

private slots:
    void rollsAsTheNotepad_data();
    void rollsAsTheNotepad();
    void workedExample();
    void oddsTable();
    void longRollsGoOutLineByLine();
    void luck_data();
    void luck();
    void refused_data();
    void refused();
    void expressions_data();
    void expressions();
    void expressionOdds();
    void helpAndVersion();
    void realProgram_data();
    void realProgram();
};

void TestDiceRoll::rollsAsTheNotepad_data()
{
    QTest::addColumn<QStringList>("args"); // after "--seed" and the state
    // Unsigned, so the "largest state" row can reach 4294967295, the top of the seed range.
    QTest::addColumn<uint>("state");
    QTest::addColumn<engine::RollRequest>("request");
    QTest::addColumn<bool>("showEach");
    QTest::addColumn<bool>("multiline");

    // "-low" sets the last field (drop lowest), while "-high" in the next row sets the one before
    // it.
    QTest::newRow("plain") << QStringList { "4d6-low" } << 7u
                           << roll("4", "6", "+0", "1", "None", false, true) << true << true;
    // The separate words are joined into one roll, and the leading "3x" becomes the times field
    // "3".
    QTest::newRow("braced, in words") << QStringList { "3x", "{", "2d20", "-high", "}" } << 7u
                                      << roll("2", "20", "+0", "3", "None", true) << true << true;
    QTest::newRow("fudge with minimum")
        << QStringList { "2dF+1 >= 0" } << 12345u << roll("2", "F", "+1", "1", "0") << true << true;
    QTest::newRow("totals on one line")
        << QStringList { "--times", "6", "--one-line", "--no-each", "4d6-low" } << 99u
        << roll("4", "6", "+0", "6", "None", false, true) << false << false;
    // --times takes the place of the roll's own "5x". Its text goes into the times field unread,
    // as the form would hold it.
    QTest::newRow("times replace the roll's own")
        << QStringList { "--times=$2", "5x 1d6" } << 1u << roll("1", "6", "+0", "$2", "None") << true << true;
    QTest::newRow("each after no-each") << QStringList { "--no-each", "--each", "2d6" } << 3u
                                        << roll("2", "6", "+0", "1", "None") << true << true;
    // Words after "--" are not read as options, so "-2d6+3" is a roll with "-2" dice instead of an
    // unknown option.
    QTest::newRow("roll starting with a sign after --")
        << QStringList { "--", "-2d6+3" } << 5u << roll("-2", "6", "+3", "1", "None") << true << true;
    QTest::newRow("largest state") << QStringList { "3d$A" } << 4294967295u
                                   << roll("3", "$A", "+0", "1", "None") << true << true;
}

void TestDiceRoll::rollsAsTheNotepad()
{
    QFETCH(QStringList, args);
    QFETCH(uint, state);
    QFETCH(engine::RollRequest, request);
    QFETCH(bool, showEach);
    QFETCH(bool, multiline);
    // The seed goes before the row's arguments, so it is read before the roll.
    const Result result = run(QStringList { "--seed", QString::number(state) } + args);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QCOMPARE(result.out, notepadLines(state, request, showEach, multiline));
}

// The faces that the generator gives from state 0: 1, 1, 6, 2.
void TestDiceRoll::workedExample()
{
    // The lowest face, the first 1, is shown in brackets and left out, so the total is 1+6+2 = 9.
    QCOMPARE(run({ "--seed", "0", "4d6-low" }).out, QString("Dice Roll: { 4d6 -low }\n1: [1]+1+6+2 = 9\n"));
}

void TestDiceRoll::oddsTable()
{
    // The expected table uses the distribution of a single 2d20 dropping the highest. Only the
    // heading carries the "3x".
    const Result result = run({ "--odds", "3x { 2d20 -high }" });
    QCOMPARE(result.status, 0);
    const engine::RollRequest request = roll("2", "20", "+0", "3", "None", true);
    const engine::RollNumbers numbers = engine::ReadRollNumbers(request);
    QCOMPARE(result.out,
        joined(engine::OddsTableLines(engine::DescribeRoll(request, numbers),
            engine::DistributionOfRoll(2, 20, 0, engine::NoMinimum, true, false))));
    // Checks the heading on its own, so a wrong heading that both sides agreed on would still
    // fail.
    QVERIFY(result.out.startsWith("Odds: 3x { 2d20 -high }\n"));
}

// Separate lines need not be held together, so only each repetition is bounded; one line is.
void TestDiceRoll::longRollsGoOutLineByLine()
{
    // 1001 lines of 1000 dice make 1,001,000 dice, more than the bound, yet each line holds only
    // 1000. So the run passes with 1002 newlines: the heading and the 1001 results.
    const Result lines = run({ "--times", "1001", "--no-each", "1000d6" });
    QCOMPARE(lines.status, 0);
    QCOMPARE(lines.out.count('\n'), 1002);
    // On one line all 1,001,000 dice are one roll, so the same request is refused.
    const Result oneLine = run({ "--times", "1001", "--no-each", "--one-line", "1000d6" });
    QCOMPARE(oneLine.status, cli::UsageError);
    QCOMPARE(oneLine.err, QString("dice-roll: Too many dice in one roll (at most 1000000)\n"));
}

// The shares are those of the exact odds: 4d6 dropping the lowest gives 9 or less in 227 of
// 1296 rolls and 6 or less in 36, so 10 or more in 82.5 % and 7 or more in 97.2 %.
void TestDiceRoll::luck_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    // Seed 1 gives the same faces as the "each line, with luck" row of expressions. There, 4d6kh3
    // prints the same lines as 4d6 -low.
    QTest::newRow("each line") << QStringList { "--seed", "1", "3x { 4d6 -low }" }
                               << "Dice Roll: 3x { 4d6 -low }\n"
                                  "1: [1]+6+2+2 = 10 (at least as high in 82.5 % of rolls)\n"
                                  "2: 5+2+[1]+3 = 10 (at least as high in 82.5 % of rolls)\n"
                                  "3: 3+[1]+3+1 = 7 (at least as high in 97.2 % of rolls)\n";
    QTest::newRow("each result on one line")
        << QStringList { "--seed", "1", "--one-line", "--no-each", "2x 1d6" }
        << "2x { 1d6  } 1 (at least as high in 100 % of rolls), 6 (at least as high in 16.7 % of rolls)\n";
    QTest::newRow("fudge dice on one line")
        << QStringList { "--seed", "1", "--one-line", "2x 4dF" }
        << "2x { 4dF  } -1 +1 -1 -1 = -2 (at least as high in 93.8 % of rolls), "
           "+1 -1 -1 +0 = -1 (at least as high in 81.5 % of rolls)\n";
    // With no repetitions, only the description is printed before the line ends.
    QTest::newRow("no repetitions") << QStringList { "--one-line", "0x 2d6" } << "{ 2d6  } \n";
}

void TestDiceRoll::luck()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const Result result = run(QStringList { "--luck" } + args);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
}

void TestDiceRoll::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("no roll") << QStringList {} << "dice-roll: no roll given\n" + TryHelp;
    QTest::newRow("options only") << QStringList { "--one-line", "--" }
                                  << "dice-roll: no roll given\n" + TryHelp;
    QTest::newRow("unknown option") << QStringList { "--sides", "6", "2d6" }
                                    << "dice-roll: unknown option '--sides'\n" + TryHelp;
    // Switches take no value: "--odds=yes" is reported as an unknown option, not as a bad value.
    QTest::newRow("value for a switch")
        << QStringList { "--odds=yes", "2d6" } << "dice-roll: unknown option '--odds=yes'\n" + TryHelp;
    // Options may come after the roll, so a trailing --times is found to lack its value.
    QTest::newRow("times without a value")
        << QStringList { "2d6", "--times" } << "dice-roll: option '--times' needs a value\n" + TryHelp;
    // A seed must be a whole number from 0 to 4294967295. A sign, a larger number and an empty
    // value after "=" are all refused with the same message.
    QTest::newRow("seed not a number") << QStringList { "--seed", "abc",
        "2d6" } << "dice-roll: 'abc' is not a valid seed (a number from 0 to 4294967295)\n" + TryHelp;
    QTest::newRow("seed negative") << QStringList { "--seed=-1",
        "2d6" } << "dice-roll: '-1' is not a valid seed (a number from 0 to 4294967295)\n" + TryHelp;
    QTest::newRow("seed too large") << QStringList { "--seed", "4294967296",
        "2d6" } << "dice-roll: '4294967296' is not a valid seed (a number from 0 to 4294967295)\n" + TryHelp;
    QTest::newRow("seed empty") << QStringList { "--seed=",
        "2d6" } << "dice-roll: '' is not a valid seed (a number from 0 to 4294967295)\n" + TryHelp;
    // Columns count from 1, so column 3 is the "x" where the sides were expected.
    QTest::newRow("not a roll") << QStringList {
        "4dx"
    } << "dice-roll: '4dx' is not a roll: expected the sides (a number, \"F\" or \"Fudge\") at column 3\n";
    // The words become "4d6 -lo", so column 5 is the "-" of the word that is not a modifier.
    QTest::newRow("words joined by one space") << QStringList { "4d6", "-lo" }
                                               << "dice-roll: '4d6 -lo' is not a roll: expected a modifier, "
                                                  "\"-high\", \"-low\", \">=\" or the end at column 5\n";
    // Numbers over the integer check are refused with the echoed text alone, and without the help
    // hint.
    QTest::newRow("field rule") << QStringList { "2d6 >= 99999999999" }
                                << "dice-roll: '99999999999' is not a valid integer value\n";
    QTest::newRow("times by the field rule")
        << QStringList { "--times", "two", "2d6" } << "dice-roll: 'two' is not a valid integer value\n";
    QTest::newRow("too many repetitions") << QStringList { "--times", "100001", "2d6" }
                                          << "dice-roll: '100001' is too many repetitions (at most 100000)\n";
    // A megabyte of input comes back as a line's worth.
    QTest::newRow("long roll") << QStringList { "4d6" + QString(1 << 20, ' ') + "-lo" }
                               << "dice-roll: '..." + QString(57, ' ')
            + "-lo' is not a roll: expected a modifier, \"-high\", \"-low\", \">=\" or the end at column "
              "1048580\n";
    // A long number is echoed as its first 60 characters and then "...", so the message stays a
    // line long.
    QTest::newRow("long number") << QStringList { "--times", QString(1 << 20, '9'), "2d6" }
                                 << "dice-roll: '" + QString(60, '9') + "...' is not a valid integer value\n";
    // Leading zeros do not count toward the integer check: the value is 100001, so it is refused
    // as too many repetitions. The echo shows only the zeros at its start.
    QTest::newRow("long repetitions") << QStringList { "--times", QString(1 << 20, '0') + "100001",
        "2d6" } << "dice-roll: '" + QString(60, '0') + "...' is too many repetitions (at most 100000)\n";
    // "2d-6" reads as a roll. Only its odds are refused, by the engine.
    QTest::newRow("odds out of reach") << QStringList { "--odds",
        "2d-6" } << "dice-roll: The odds of dice with a negative number of sides are not worked out\n";
    QTest::newRow("luck of too many totals") << QStringList { "--luck", "1000d1000-low" }
                                             << "dice-roll: " + refusedOdds(1000, 1000, false, true) + "\n";
    QTest::newRow("odds of too many totals") << QStringList { "--odds", "1000d1000", "-high", "-low" }
                                             << "dice-roll: " + refusedOdds(1000, 1000, true, true) + "\n";
    // "kh" needs a count after it, so the reader goes past the end: column 7 of a 6-character
    // text.
    QTest::newRow("expression, where it reads further")
        << QStringList { "2d20kh" }
        << "dice-roll: '2d20kh' is not a roll: expected how many dice (a number) at column 7\n";
    QTest::newRow("expression's times by the field rule")
        << QStringList { "--times", "x", "d20" } << "dice-roll: 'x' is not a valid integer value\n";
    QTest::newRow("expression's repetitions") << QStringList { "--times", "100001",
        "d20" } << "dice-roll: '100001' is too many repetitions (at most 100000)\n";
    // For an expression the refusal names the piece that is too large and how many dice would fit.
    QTest::newRow("expression's odds out of reach") << QStringList { "--luck", "d20+400d6!kh200" }
                                                    << "dice-roll: This roll has too many possible totals to "
                                                       "work out in about a second; it would fit with "
                                                       "up to 35 dice in 400d6!kh200\n";
}

// Nothing goes to standard output when a command is refused.
void TestDiceRoll::refused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Every refusal must leave standard output empty and end with the usage status.
    const Result result = run(args);
    QCOMPARE(result.err, message);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.status, cli::UsageError);
}

// Expressions roll from the same generator, with the lines and the luck of the form's rolls.
void TestDiceRoll::expressions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::newRow("each line, with luck") << QStringList { "--luck", "--seed", "1", "2x 4d6kh3" }
                                          << "Dice Roll: 2x { 4d6kh3 }\n"
                                             "1: [1]+6+2+2 = 10 (at least as high in 82.5 % of rolls)\n"
                                             "2: 5+2+[1]+3 = 10 (at least as high in 82.5 % of rolls)\n";
    // "t5" counts dice showing 5 or more, so the total is given as successes.
    QTest::newRow("successes, totals alone") << QStringList { "--luck", "--one-line", "--no-each", "--seed",
        "1", "12d6t5" } << "{ 12d6t5 } 2 successes (at least as high in 94.6 % of rolls)\n";
    // --times 2 again takes the place of "5x". With each die shown, the faces 1 and 4 plus 3 make
    // 8.
    QTest::newRow("times replace the expression's own") << QStringList { "--seed", "1", "--times", "2",
        "--one-line", "5x", "1d20+1d4+3" } << "2x { 1d20+1d4+3 } 1+4+3 = 8, 5+2+3 = 10\n";
}

void TestDiceRoll::expressions()
{
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    const Result result = run(args);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, 0);
}

void TestDiceRoll::expressionOdds()
{
    // The two words join into "3x 8d10t8!", the text parsed below for the expected table.
    const Result result = run({ "--odds", "3x", "8d10t8!" });
    QCOMPARE(result.status, 0);
    const engine::DiceExpression expression = engine::ParseDiceExpression("3x 8d10t8!");
    QCOMPARE(result.out,
        joined(
            engine::OddsTableLines(expression.description(), engine::DistributionOfExpression(expression))));
    QVERIFY(result.out.startsWith("Odds: 3x { 8d10t8! }\n"));
}

void TestDiceRoll::helpAndVersion()
{
    const Result help = run({ "--help" });
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: dice-roll [OPTION]... ROLL\n"));
    // Two spaces before the option and one after match a help line's layout, not a mention inside
    // a sentence.
    for (const char* option :
        { "--each", "--no-each", "--one-line", "--times N", "--seed N", "--luck", "--odds", "--version" })
        QVERIFY2(help.out.contains(QString("  ") + option + ' '), option);
    // One example for each modifier of an expression.
    for (const char* example :
        { "4d6r1", "2d6ro<=2", "1d8!", "1d6!!", "1d6!p", "4d6kh3", "4d6dl1", "12d6t5", "6d10t8f1" })
        QVERIFY2(help.out.contains(QString("  ") + example + ' '), example);
    // --version is answered even after a roll, with just the version line.
    QCOMPARE(run({ "4d6", "--version" }).out, QString("dice-roll 1.0b4\n"));
}

void TestDiceRoll::realProgram_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("outputFile"); // empty: a pipe
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // Separate words "4d6" and "-low" give the same roll and faces as workedExample, through the
    // built program.
    QTest::newRow("roll") << QStringList { "--seed", "0", "4d6", "-low" } << QString() << 0
                          << "Dice Roll: { 4d6 -low }\n1: [1]+1+6+2 = 9\n"
                          << QString();
    // The real exit code of a refused roll is 2. Output is read from a pipe, as the empty
    // outputFile says.
    QTest::newRow("refused")
        << QStringList { "4d6", "+", "1" } << QString() << 2 << QString()
        << "dice-roll: '4d6 + 1' is not a roll: expected a modifier, \"-high\", \"-low\", \">=\" "
           "or the end at column 5\n";
    // Every write to /dev/full fails for lack of space. 100000 lines are enough to fill any output
    // buffer, so the program must notice the failure, report it and exit with 1.
    QTest::newRow("full disk") << QStringList { "--times", "100000", "1d6" } << "/dev/full" << 1 << QString()
                               << "dice-roll: the output could not be written\n";
}

void TestDiceRoll::realProgram()
{
    QFETCH(QStringList, args);
    QFETCH(QString, outputFile);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // A separate process for each row: its exit code and streams are the ones a shell would see.
    QProcess program;
    // When set, standard output goes to the file, and readAllStandardOutput then reads nothing,
    // matching the empty expected text.
    if (!outputFile.isEmpty())
        program.setStandardOutputFile(outputFile);
    program.start(DICE_ROLL_PATH, args);
    // waitForFinished gives up after its default 30 seconds and returns false, failing the row
    // instead of hanging.
    QVERIFY(program.waitForFinished());
    // A crash shows here before its exit code would be compared.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), err);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), out);
    // Compared last, so differing output is reported before a differing status.
    QCOMPARE(program.exitCode(), status);
}

// Runs without a GUI, under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDiceRoll)
#include "tst_diceroll.moc"
