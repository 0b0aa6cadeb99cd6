// Rolling dice expressions from a fixed generator state: the lines written for each modifier with
// their marks, the preferences that shape them, and the refusals before any die is rolled.
#include "engine/RollEngine.h"
#include "engine/notation/ExpressionParser.h"
#include "engine/notation/ExpressionRoller.h"

#include <QtTest>

namespace {

// Sets the global generator to a given state first, so the same state always gives the same dice;
// every line the roller passes back is collected in order.
QStringList linesFrom(std::uint32_t state, const QString& text, const engine::RollOptions& options)
{
    engine::Seeded = true;
    engine::GeneratorState = state;
    QStringList lines;
    engine::RollExpressionLines(engine::ParseDiceExpression(text.toStdString()), options,
        [&](std::string&& line) { lines << QString::fromStdString(line); });
    return lines;
}

// From preferencesApply, the first flag shows each die and not just the total, and the second adds
// a "Dice Roll:" heading with one numbered line for each repetition; with only the first flag set,
// each row gives one line.
constexpr engine::RollOptions OneLine { true, false, false };

} // namespace

class TestExpressionRoller : public QObject {
    Q_OBJECT

private slots:
    void marks_data();
    void marks();
    void preferencesApply();
    void sameStateSameDice();
    void boundsRefusedBeforeRolling_data();
    void boundsRefusedBeforeRolling();
};

void TestExpressionRoller::marks_data()
{
    QTest::addColumn<uint>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");

    // Dropped dice are shown in brackets and still listed in order: 3, 4 and 6 are kept for 13,
    // while with the same dice 4d6dh1 drops the 6 and keeps 3+1+4 = 8.
    QTest::newRow("keep highest") << 11u << "4d6kh3"
                                  << "{ 4d6kh3 } 3+[1]+4+6 = 13";
    QTest::newRow("drop highest") << 11u << "4d6dh1"
                                  << "{ 4d6dh1 } 3+1+4+[6] = 8";
    // "r" chains each throw that was rerolled: the second die threw 2, then 2, then kept 5.
    QTest::newRow("keep lowest, the first of equals") << 1u << "4d6r<3kh3"
                                                      << "{ 4d6r<3kh3 } 1r6+2r2r5+2r1r3+[3] = 14";
    QTest::newRow("reroll once leaves a match") << 11u << "2d6ro<=2"
                                                << "{ 2d6ro<=2 } 3+1r4 = 7";
    // "6!2" is a 6 that exploded into a 2, counting 8, so 1+8+2 = 11.
    QTest::newRow("explode") << 1u << "3d6!"
                             << "{ 3d6! } 1+6!2+2 = 11";
    QTest::newRow("compound") << 1u << "2d6!!"
                              << "{ 2d6!! } 1+6!2 = 9";
    // From the same state the next throw is a 2, shown as 1 because penetration takes one off, so
    // 1+6+1 = 8.
    QTest::newRow("penetrate counts one less") << 1u << "2d6!p"
                                               << "{ 2d6!p } 1+6!1 = 8";
    QTest::newRow("fudge dice explode on +1") << 1u << "2dF!"
                                              << "{ 2dF! } -1 +1!-1 = -1";
    // "*" marks a success and "~" a failure; one of each gives 0 successes.
    QTest::newRow("successes and failures") << 1u << "6d10t8f1"
                                            << "{ 6d10t8f1 } 1~ 9* 3 3 7 4 = 0 successes";
    // The 10 is a success and explodes into a 7, which counts on its own and is not a success;
    // with the 8, that makes 2.
    QTest::newRow("exploded successes count apart") << 11u << "5d10t8!"
                                                    << "{ 5d10t8! } 4 2 7 10*!7 8* = 2 successes";
    // A group of several dice is put in brackets to show what the sign applies to: (3+1)-3 = 1.
    QTest::newRow("groups in brackets") << 11u << "2d6-1d4"
                                        << "{ 2d6-1d4 } (3+1)-3 = 1";
    QTest::newRow("several kinds") << 11u << "1d20+1d4+3"
                                   << "{ 1d20+1d4+3 } 7+1+3 = 11";
    // Each repetition is written after a comma, each with its own total.
    QTest::newRow("repeated") << 11u << "3x 2d6kh1"
                              << "3x { 2d6kh1 } 3+[1] = 3, [4]+6 = 6, [4]+5 = 5";
}

void TestExpressionRoller::marks()
{
    QFETCH(uint, state);
    QFETCH(QString, text);
    QFETCH(QString, line);
    QCOMPARE(linesFrom(state, text, OneLine), QStringList { line });
}

void TestExpressionRoller::preferencesApply()
{
    QCOMPARE(linesFrom(11, "2x 4d6kh3", { true, true, false }),
        (QStringList { "Dice Roll: 2x { 4d6kh3 }", "1: 3+[1]+4+6 = 13", "2: 4+5+4+[3] = 13" }));
    QCOMPARE(linesFrom(11, "2x 4d6kh3", { false, true, false }),
        (QStringList { "Dice Roll: 2x { 4d6kh3 }", "1: 13", "2: 13" }));
    QCOMPARE(linesFrom(1, "6d10t8f1", { false, false, false }), QStringList { "{ 6d10t8f1 } 0 successes" });
}

void TestExpressionRoller::sameStateSameDice()
{
    // Two rolls from the same state must give identical lines, across rerolls, explosions,
    // successes and kept dice together.
    const QStringList first = linesFrom(123456, "10x 8d10t8!f1+3d6!!-2d4r1kl1", { true, true, false });
    QCOMPARE(linesFrom(123456, "10x 8d10t8!f1+3d6!!-2d4r1kl1", { true, true, false }), first);
}

void TestExpressionRoller::boundsRefusedBeforeRolling_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("repetitions") << "100001x d6"
                                 << "'100001' is too many repetitions (at most 100000)";
    // A repeat count too large for a number still gets the same message, quoting the text as it
    // was typed.
    QTest::newRow("repetitions beyond a number")
        << "99999999999x d6" << "'99999999999' is too many repetitions (at most 100000)";
    // 1000 repetitions of 600+500 dice make 1,100,000 dice, over the limit of 1,000,000.
    QTest::newRow("dice of all repetitions") << "1000x 600d6+500d6"
                                             << "Too many dice in one roll (at most 1000000)";
}

void TestExpressionRoller::boundsRefusedBeforeRolling()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The state is set beforehand and checked afterwards, to show that the bounds check rolls no
    // dice.
    engine::GeneratorState = 77;
    try {
        engine::CheckExpressionBounds(engine::ParseDiceExpression(text.toStdString()));
        QFAIL("not refused");
    } catch (const engine::RollTooLarge& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    QCOMPARE(engine::GeneratorState, 77u);
}

QTEST_GUILESS_MAIN(TestExpressionRoller)
#include "tst_expressionroller.moc"
