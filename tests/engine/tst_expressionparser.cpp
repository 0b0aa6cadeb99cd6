// Reading roll texts: dice expressions accepted and refused with the column and what was expected,
// the form's shorthand still read as the shorthand, the roll lines of the notepad, and the
// expressions found in a line of prose.
#include "engine/RollShorthand.h"
#include "engine/notation/ExpressionParser.h"

#include <QtTest>

using engine::ParsedRoll;

namespace {

// What a parse gives, on one line: "shorthand" or the expression's description and its groups.
QString shown(const ParsedRoll& roll)
{
    // Text read by the form's shorthand is shown only as "shorthand", since these tests check the
    // kind of result and nothing more.
    if (std::holds_alternative<engine::RollRequest>(roll))
        return QStringLiteral("shorthand");
    const engine::DiceExpression& expression = std::get<engine::DiceExpression>(roll);
    // The description is followed by each term with its sign, so "2d6+1d8-1" becomes "{ 2d6+1d8-1
    // } +2d6 +1d8 -1".
    QString text = QString::fromStdString(expression.description());
    for (const engine::ExpressionTerm& term : expression.terms) {
        text += term.subtracted ? " -" : " +";
        if (!term.dice) {
            text += QString::number(term.number);
            continue;
        }
        const engine::DiceGroup& g = *term.dice;
        // The count is always written out, so "d20" shows as "1d20" and "d%" as "1d100".
        text += QStringLiteral("%1d%2").arg(g.count).arg(
            g.fudge ? QStringLiteral("F") : QString::number(g.sides));
        // Only the kind of reroll is shown, not the face it compares against.
        if (g.reroll)
            text += g.rerollOnce ? "ro" : "r";
        if (g.explosion != engine::Explosion::None)
            text += "!" + QString::number(int(g.explosion));
        // Dropping is shown as the keeping it amounts to: 4d6dh1 keeps the lowest 3 and shows kl3.
        if (!g.keepsAll())
            text += QStringLiteral("%1%2").arg(g.keepsHighest ? "kh" : "kl").arg(g.keptCount());
        // Modifiers are written in this fixed order, whatever order the text used, so "4d6kh3r1!"
        // shows as "4d6r!1kh3".
        if (g.successAt)
            text += "t" + QString::number(*g.successAt);
        if (g.failureAt)
            text += "f" + QString::number(*g.failureAt);
    }
    return text;
}

} // namespace

class TestExpressionParser : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refused_data();
    void refused();
    void shorthandKeepsItsMeaning_data();
    void shorthandKeepsItsMeaning();
    void linesOfTheNotepad_data();
    void linesOfTheNotepad();
    void expressionsInProse_data();
    void expressionsInProse();
};

void TestExpressionParser::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("keep highest") << "4d6kh3"
                                  << "{ 4d6kh3 } +4d6kh3";
    QTest::newRow("k is kh") << "4d6k3"
                             << "{ 4d6k3 } +4d6kh3";
    QTest::newRow("keep lowest, modifier") << "2d20kl1+5"
                                           << "{ 2d20kl1+5 } +2d20kl1 +5";
    QTest::newRow("drop highest keeps the lowest") << "4d6dh1"
                                                   << "{ 4d6dh1 } +4d6kl3";
    QTest::newRow("drop lowest keeps the highest") << "4d6dl1"
                                                   << "{ 4d6dl1 } +4d6kh3";
    // Keeping at least as many dice as are thrown keeps them all, so no keep modifier is shown.
    QTest::newRow("keeping more than the dice keeps all") << "2d6kh5"
                                                          << "{ 2d6kh5 } +2d6";
    QTest::newRow("several kinds of dice") << "1d20+1d4+3"
                                           << "{ 1d20+1d4+3 } +1d20 +1d4 +3";
    QTest::newRow("subtracted dice") << "2d6+1d8-1"
                                     << "{ 2d6+1d8-1 } +2d6 +1d8 -1";
    QTest::newRow("count left out") << "d20"
                                    << "{ d20 } +1d20";
    QTest::newRow("percentile") << "d%"
                                << "{ d% } +1d100";
    QTest::newRow("fudge with an explosion") << "dF!"
                                             << "{ dF! } +1dF!1";
    QTest::newRow("explode") << "1d8!"
                             << "{ 1d8! } +1d8!1";
    QTest::newRow("compound") << "1d6!!"
                              << "{ 1d6!! } +1d6!2";
    QTest::newRow("penetrate") << "1d6!p"
                               << "{ 1d6!p } +1d6!3";
    QTest::newRow("explode on a compare") << "3d6!>=5"
                                          << "{ 3d6!>=5 } +3d6!1";
    QTest::newRow("reroll once") << "2d6ro<=2"
                                 << "{ 2d6ro<=2 } +2d6ro";
    QTest::newRow("reroll, bare face") << "4d6r1"
                                       << "{ 4d6r1 } +4d6r";
    QTest::newRow("successes") << "12d6t5"
                               << "{ 12d6t5 } +12d6t5";
    QTest::newRow("successes of exploding dice") << "8d10t8!"
                                                 << "{ 8d10t8! } +8d10!1t8";
    QTest::newRow("failures") << "6d10t8f1"
                              << "{ 6d10t8f1 } +6d10t8f1";
    QTest::newRow("modifiers in any order") << "4d6kh3r1!"
                                            << "{ 4d6kh3r1! } +4d6r!1kh3";
    // The repeat count appears in the description, ahead of the braces, and not among the terms.
    QTest::newRow("repeat count and braces") << "3x { 4d6kh3 }"
                                             << "3x { 4d6kh3 } +4d6kh3";
    QTest::newRow("repeat count without braces") << "2x d20+1d4"
                                                 << "2x { d20+1d4 } +1d20 +1d4";
    // Spaces around the text are trimmed, and spaces inside the braces are normalised in the
    // description.
    QTest::newRow("spaces around") << "  {  d20kh1  }  "
                                   << "{ d20kh1 } +1d20";
}

void TestExpressionParser::reads()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // ParseRoll can give either the shorthand's result or an expression; shown tells the two
    // apart.
    QCOMPARE(shown(engine::ParseRoll(text.toStdString())), expected);
}

void TestExpressionParser::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Every message quotes the text, then says what was expected and at which column; columns
    // count from 1, so in "4dx" column 3 is the x.
    const QString tail = " is not a roll: expected ";
    // The form's own refusals where they read as far or further.
    QTest::newRow("shorthand's, on a tie")
        << "4dx"
        << "'4dx'" + tail + "the sides (a number, \"F\" or \"Fudge\") at column 3";
    QTest::newRow("shorthand's, further")
        << "4d6 -lo"
        << "'4d6 -lo'" + tail + "a modifier, \"-high\", \"-low\", \">=\" or the end at column 5";
    // Spaces are not allowed inside an expression, so at the space in column 5 the shorthand,
    // having read further, gives its message.
    QTest::newRow("no spaces inside")
        << "4d6 + 1"
        << "'4d6 + 1'" + tail + "a modifier, \"-high\", \"-low\", \">=\" or the end at column 5";
    // The expression's, where they read further.
    QTest::newRow("sign without a term") << "1d20+"
                                         << "'1d20+'" + tail + "a number or dice (\"d\") at column 6";
    QTest::newRow("unknown modifier")
        << "2d20kh1x"
        << "'2d20kh1x'" + tail + "a modifier, \"+\", \"-\" or the end at column 8";
    // A second keep modifier is refused at column 7, where "kl" begins.
    QTest::newRow("modifier twice") << "4d6kh3kl1"
                                    << "'4d6kh3kl1'" + tail
            + "a modifier, \"+\", \"-\" or the end at column 7";
    QTest::newRow("keep without a number") << "d20+4d6kh"
                                           << "'d20+4d6kh'" + tail + "how many dice (a number) at column 10";
    QTest::newRow("reroll without a face")
        << "d20+2d6r"
        << "'d20+2d6r'" + tail + "a face to compare with (such as 1, <=2 or >5) at column 9";
    // The column points at the start of the modifier: the "r" at column 8 of "d20+1d6r<7", since
    // "<7" matches every face of a d6.
    QTest::newRow("reroll of every face")
        << "d20+1d6r<7"
        << "'d20+1d6r<7'" + tail + "a reroll that some face does not match at column 8";
    QTest::newRow("explosion on every face")
        << "d20+1d6!>0"
        << "'d20+1d6!>0'" + tail + "an explosion that some face does not match at column 8";
    QTest::newRow("explosion of a one-sided die")
        << "d20+2d1!"
        << "'d20+2d1!'" + tail + "an explosion that some face does not match at column 8";
    // A refusal of what the text means outranks the form's syntax at the same column.
    QTest::newRow("explosion of a one-sided die, alone")
        << "1d1!"
        << "'1d1!'" + tail + "an explosion that some face does not match at column 4";
    QTest::newRow("reroll of every face, alone")
        << "1d6r<=6"
        << "'1d6r<=6'" + tail + "a reroll that some face does not match at column 4";
    QTest::newRow("failures without successes")
        << "d20+6d10f1"
        << "'d20+6d10f1'" + tail + "successes (\"t\") before failures (\"f\") are counted at column 9";
    QTest::newRow("no sides") << "d20+d0"
                              << "'d20+d0'" + tail
            + "the sides (a number from 1, \"%\" or \"F\") at column 6";
    // 2147483648 is one more than the largest 32-bit signed value.
    QTest::newRow("too many sides") << "d20+d2147483648"
                                    << "'d20+d2147483648'" + tail + "the sides up to 2147483647 at column 6";
    QTest::newRow("too many dice to hold")
        << "d20+3000000000d6"
        << "'d20+3000000000d6'" + tail + "a number of dice up to 2147483647 at column 5";
    QTest::newRow("too large a number")
        << "d20+3000000000"
        << "'d20+3000000000'" + tail + "a number up to 2147483647 at column 5";
    QTest::newRow("successes without a face") << "d20+4d6t"
                                              << "'d20+4d6t'" + tail + "a face (a number) at column 9";
    QTest::newRow("text after the braces") << "{ d20+1 } x"
                                           << "'{ d20+1 } x'" + tail + "the end at column 11";
    QTest::newRow("not closed") << "{ d20+1"
                                << "'{ d20+1'" + tail + "\"d\", \"+\", \"-\" or \"}\" at column 8";
    // Long texts are quoted as "..." followed by the last 60 characters up to and including the
    // error column, here column 105, the final x.
    QTest::newRow("long text quoted around the column")
        << "d20+" + QString("1+").repeated(50) + "x"
        << "'..." + QString("+1").repeated(29) + "+x'" + tail + "a number or dice (\"d\") at column 105";
}

void TestExpressionParser::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Both readers report through ShorthandError; any other exception fails the row.
    try {
        engine::ParseRoll(text.toStdString());
        QFAIL("read as a roll");
    } catch (const engine::ShorthandError& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

void TestExpressionParser::shorthandKeepsItsMeaning_data()
{
    QTest::addColumn<QString>("text");
    // Texts the form's shorthand reads, with its spacing, case, signs and braces, that must still
    // be read by it and not by the expression reader.
    for (const char* text : { "{ 2d6  }", "7x { 4d6 -low }", "3x { 2d6+1  >= 4 }", "2x { 4dF-1  }",
             "{ 4d6 -high-low >= 3 }", "{ 10d 6  }", "{ 2d$A+3  }", "{ 2d+6-2  }", "{ -2d6  }", "{ 3d0  }",
             "{ 4dFudge  }", "{ 2d6  >=   5 }", "4d6-low", "2dF+1 >= 0", "3x 2d20 -high", "4d6 -low -high",
             "  3 x {4d6 +2 -low >=3}  ", "4df", "$2x { 04d6+01 }", "10d10>=8", "1d20+5", "4dF" })
        QTest::newRow(text) << text;
}

void TestExpressionParser::shorthandKeepsItsMeaning()
{
    QFETCH(QString, text);
    const ParsedRoll roll = engine::ParseRoll(text.toStdString());
    QVERIFY(std::holds_alternative<engine::RollRequest>(roll));
    // The shorthand request from ParseRoll must equal the one from ParseRollShorthand itself, not
    // just be of the same kind.
    QVERIFY(std::get<engine::RollRequest>(roll) == engine::ParseRollShorthand(text.toStdString()));
}

void TestExpressionParser::linesOfTheNotepad_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");

    // The form's roll line stays shorthand; the headings "Dice Roll: " and "Odds: " are read past,
    // and results written after the braces are ignored.
    QTest::newRow("form's roll line") << "Dice Roll: 7x { 4d6 -low }"
                                      << "shorthand";
    QTest::newRow("heading") << "Dice Roll: 3x { 4d6kh3 }"
                             << "3x { 4d6kh3 } +4d6kh3";
    QTest::newRow("odds heading") << "Odds: { 8d10t8! }"
                                  << "{ 8d10t8! } +8d10!1t8";
    QTest::newRow("results on one line") << "2x { 1d20+1d4 } 7+1 = 8, 20+4 = 24"
                                         << "2x { 1d20+1d4 } +1d20 +1d4";
    QTest::newRow("typed alone") << "d%"
                                 << "{ d% } +1d100";
    // Prose and results without braces are not roll lines, so RollInLine finds nothing.
    QTest::newRow("prose") << "Longsword: 1d20+5 to hit"
                           << "none";
    QTest::newRow("results without braces") << "4d6kh3 14"
                                            << "none";
}

void TestExpressionParser::linesOfTheNotepad()
{
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const std::optional<ParsedRoll> roll = engine::RollInLine(line.toStdString());
    QCOMPARE(roll ? shown(*roll) : QStringLiteral("none"), expected);
}

void TestExpressionParser::expressionsInProse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("found");

    QTest::newRow("character sheet") << "Longsword: 1d20+5 to hit, 1d8+3 damage"
                                     << QStringList { "1d20+5", "1d8+3" };
    QTest::newRow("in brackets and at the end")
        << "Sneak attack (3d6), advantage 2d20kh1" << QStringList { "3d6", "2d20kh1" };
    // A sign with nothing after it is left out of what is found.
    QTest::newRow("a sentence's sign is left out") << "Roll d20+ then" << QStringList { "d20" };
    // Dice notation inside a word, or followed by letters, is not found.
    QTest::newRow("inside words, none") << "dd20 add6 12d6x" << QStringList {};
    QTest::newRow("numbers alone, none") << "2 goblins and 15 gold" << QStringList {};
}

void TestExpressionParser::expressionsInProse()
{
    QFETCH(QString, line);
    QFETCH(QStringList, found);
    const std::string text = line.toStdString();
    QStringList actual;
    // start and length index into the std::string, so substr gives back the text that was found.
    for (const engine::RollInText& roll : engine::RollsInText(text))
        actual << QString::fromStdString(text.substr(roll.start, roll.length));
    QCOMPARE(actual, found);
}

QTEST_GUILESS_MAIN(TestExpressionParser)
#include "tst_expressionparser.moc"
