// The odds of dice expressions against a slow and plain count in this test: every throw of every
// die walked through, every combination of the dice's outcomes added up, the kept dice chosen by
// sorting. Small rolls of every modifier and their combinations, and the refusals.
#include "engine/notation/ExpressionOdds.h"
#include "engine/notation/ExpressionParser.h"

#include <QtTest>

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

using engine::DiceGroup;

namespace {

using Totals = std::map<std::int64_t, double>;

// Branches this unlikely are left out of the plain count; together they stay far below the
// tolerance of the comparison.
constexpr double Unlikely = 1e-24;

// Calls land with each face a throw can end on after its rerolls, and the chance of that way.
void walkThrow(
    const DiceGroup& group, double chance, int rerolls, const std::function<void(std::int64_t, double)>& land)
{
    // With a reroll-once group a second throw keeps any face, so only one level of rerolling is
    // walked; otherwise the depth is capped at 100, though the Unlikely cutoff usually ends it
    // first (for 3d4r1 each level carries a quarter of the one above, so it stops after about 40
    // levels).
    const int mostRerolls = group.rerollOnce ? 1 : 100;
    // The chance of every face that must be thrown again is gathered into one sum and walked once,
    // because a new throw does not depend on which face caused it.
    double thrownAgain = 0;
    for (std::int64_t face = group.lowestFace(); face <= group.highestFace(); ++face) {
        // Each face from lowestFace to highestFace gets an equal share of the chance that reached
        // this throw.
        const double p = chance / group.sides;
        // A matching face is only thrown again while rerolls are below the limit; at the limit it
        // lands like any other face.
        if (group.reroll && group.reroll->matches(face) && rerolls < mostRerolls)
            thrownAgain += p;
        else
            land(face, p);
    }
    // Branches below Unlikely are dropped, not spread over the other faces, so the landed chances
    // can add up to slightly less than the chance passed in.
    if (thrownAgain >= Unlikely)
        walkThrow(group, thrownAgain, rerolls + 1, land);
}

// Needs successAt to be set, since it is dereferenced. The result is +1 at or above successAt and
// -1 at or below failureAt; for t8f1 a 9 scores 1, a 1 scores -1 and a 5 scores 0.
int score(const DiceGroup& group, std::int64_t value)
{
    return (value >= *group.successAt) - (group.failureAt && value <= *group.failureAt);
}

// (value, successes counted throw by throw) of one die, explosion after explosion.
using DieOutcomes = std::map<std::pair<std::int64_t, int>, double>;

// Works round by round: every state still exploding is thrown again, and states that end are
// merged into the result by their (value, successes) key.
DieOutcomes walkDie(const DiceGroup& group)
{
    // After the first throw a penetrating die counts each exploded throw at one less than its
    // face.
    const bool penetrating = group.explosion == engine::Explosion::Penetrating;
    // When added dice count apart, each throw is scored on its own instead of the die's total
    // being scored once.
    const bool countsApart = group.successAt && group.countsAddedDiceApart();
    // Starts from a single state: nothing added yet, no successes, with certainty.
    DieOutcomes ended, going { { { 0, 0 }, 1.0 } };
    // explosions numbers the rounds; from round 100 nothing explodes, so the loop always ends.
    for (int explosions = 0; !going.empty(); ++explosions) {
        DieOutcomes next;
        for (const auto& [state, stateChance] : going) {
            // Copied out of the binding: clang 14 cannot capture a structured binding in a lambda.
            const std::pair<std::int64_t, int> sofar = state;
            walkThrow(group, stateChance, 0, [&](std::int64_t face, double p) {
                // For 2d6!p, a die throwing 6, then 6, then 3 counts 6, 5 and 2, for a value of
                // 13.
                const std::int64_t counted = explosions > 0 && penetrating ? face - 1 : face;
                const std::pair<std::int64_t, int> now { sofar.first + counted,
                    sofar.second + (countsApart ? score(group, counted) : 0) };
                // Whether a throw explodes is decided on the face thrown, not the counted value,
                // so a penetrating 6 that counts as 5 still explodes.
                const bool explodes = group.explosion != engine::Explosion::None && explosions < 100
                    && group.explodeOn.matches(face);
                (explodes ? next : ended)[now] += p;
            });
        }
        // Pruning here keeps explosion chains from running on after their chance has become
        // negligible.
        std::erase_if(next, [](const auto& entry) { return entry.second < Unlikely; });
        going = std::move(next);
    }
    return ended;
}

// The dice added one by one; with kept dice, the values of the best so far are the state.
Totals plainGroupCount(const DiceGroup& group)
{
    // Every die of a group is alike, so one die's outcomes are worked out once and used for each
    // die.
    const DieOutcomes die = walkDie(group);
    // Without a success threshold a die counts its value; when added dice count apart it counts
    // the successes gathered throw by throw; otherwise its final value is scored once.
    const auto counts = [&](std::int64_t value, int apart) -> std::int64_t {
        if (!group.successAt)
            return value;
        return group.countsAddedDiceApart() ? apart : score(group, value);
    };
    using State = std::pair<std::int64_t, std::vector<std::int64_t>>;
    // Starts from an empty state with certainty, so a group of 0 dice gives a total of 0 (0d6+3
    // comes out as 3 every time).
    std::map<State, double> states { { State {}, 1.0 } };
    for (std::int32_t d = 0; d < group.count; ++d) {
        std::map<State, double> next;
        for (const auto& [state, chance] : states) {
            for (const auto& [outcome, p] : die) {
                State now = state;
                // When every die is kept, only the running sum matters, so states with the same
                // sum merge.
                if (group.keepsAll()) {
                    now.first += counts(outcome.first, outcome.second);
                } else {
                    // Otherwise the state holds the best kept values so far: for 4d6kh3 with 3, 1,
                    // 4 held and a 6 added, sorting gives 1,3,4,6, reversing gives 6,4,3,1, and
                    // cutting to three leaves 6,4,3.
                    now.second.push_back(outcome.first);
                    std::sort(now.second.begin(), now.second.end());
                    if (group.keepsHighest)
                        std::reverse(now.second.begin(), now.second.end());
                    now.second.resize(std::min(now.second.size(), std::size_t(group.keptCount())));
                }
                next[now] += chance * p;
            }
        }
        // States below Unlikely are dropped after each die so the number of states stays small.
        std::erase_if(next, [](const auto& entry) { return entry.second < Unlikely; });
        states = std::move(next);
    }
    Totals totals;
    // Kept values are counted only at the end, once it is known which values are kept.
    for (const auto& [state, chance] : states) {
        std::int64_t total = state.first;
        for (const std::int64_t value : state.second)
            total += counts(value, 0);
        totals[total] += chance;
    }
    return totals;
}

// Adds the terms one after another: the distribution so far is combined with each term's totals,
// every pair of outcomes, with subtracted terms negated.
Totals plainCount(const engine::DiceExpression& expression)
{
    // Starts at 0 with certainty; a plain number contributes one total with chance 1.
    Totals sum { { 0, 1.0 } };
    for (const engine::ExpressionTerm& term : expression.terms) {
        const Totals part = term.dice ? plainGroupCount(*term.dice) : Totals { { term.number, 1.0 } };
        Totals next;
        for (const auto& [a, p] : sum)
            for (const auto& [b, q] : part)
                next[a + (term.subtracted ? -b : b)] += p * q;
        sum = std::move(next);
    }
    return sum;
}

} // namespace

// Qt Test runs each private slot as a test; a slot named with _data fills the rows of the slot
// with the same name.
class TestExpressionOdds : public QObject {
    Q_OBJECT

private slots:
    void agreesWithPlainCount_data();
    void agreesWithPlainCount();
    void refused_data();
    void refused();
};

void TestExpressionOdds::agreesWithPlainCount_data()
{
    QTest::addColumn<QString>("text");
    // Every modifier, alone and combined, in rolls small enough for the plain count; each text is
    // also its row's name.
    for (const char* text : { "4d6kh3", "3d6dl1", "3d6dh1", "4d6kl2", "2d20kh1+5", "1d20+1d4+3", "2d6-1d4",
             "2d6ro<=2", "3d4r1", "4d6ro1kh3", "3d4r<3kl2", "1d6!", "2d6!!", "2d6!p", "3d6!kh2", "3d4!>=3kl1",
             "2d4!pdh1", "5d6t5", "4d10t8!f1", "3d6!!t10", "3d6!pt5", "4dF", "3dF!kh2", "3dFt1f-1",
             "4d6t4kh2", "3d6r6!", "0d6+3", "2x 3d4kh2-1" })
        QTest::newRow(text) << text;
}

void TestExpressionOdds::agreesWithPlainCount()
{
    QFETCH(QString, text);
    const engine::DiceExpression expression = engine::ParseDiceExpression(text.toStdString());
    const engine::RollDistribution odds = engine::DistributionOfExpression(expression);
    const Totals expected = plainCount(expression);
    // Index i of the engine's dense table stands for the total Lowest + i; a total that the plain
    // count never reaches must have chance 0 there.
    for (std::size_t i = 0; i < odds.Chance.size(); ++i) {
        const std::int64_t total = odds.Lowest + std::int64_t(i);
        const auto found = expected.find(total);
        const double chance = found == expected.end() ? 0.0 : found->second;
        if (std::abs(odds.Chance[i] - chance) > 1e-12)
            QFAIL(qPrintable(QStringLiteral("total %1: %2 counted, %3 expected")
                                 .arg(total)
                                 .arg(odds.Chance[i], 0, 'g', 17)
                                 .arg(chance, 0, 'g', 17)));
    }
    // The plain count's lowest and highest totals must fall inside the engine's range; otherwise
    // chance would lie outside the table, where the loop above never looks.
    QVERIFY(expected.begin()->first >= odds.Lowest);
    QVERIFY(expected.rbegin()->first <= odds.highest());
    // The engine's table must add up to 1 within the same tolerance.
    QVERIFY(std::abs(std::accumulate(odds.Chance.begin(), odds.Chance.end(), 0.0) - 1) < 1e-12);
}

void TestExpressionOdds::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString tooMany = "This roll has too many possible totals to work out in about a second";
    // Each message is compared word for word, including the suggestion of what would fit.
    QTest::newRow("plain group, by the form's rule")
        << "1d20+1000000d1000" << tooMany + "; it would fit with up to 4198 dice, or with up to 5 sides";
    QTest::newRow("kept dice, with the count that fits")
        << "d20+400d6!kh200" << tooMany + "; it would fit with up to 35 dice in 400d6!kh200";
    QTest::newRow("one die beyond reach") << "1d100000!" << tooMany;
    QTest::newRow("totals of the groups together") << "1d40000!+1d40000!" << tooMany;
    QTest::newRow("successes apart, kept")
        << "3d6!t5kh2"
        << "The odds of keeping dice whose added dice count as successes of their own are not worked out";
    QTest::newRow("totals that wrap around")
        << "2000000000+2000000000+1d6"
        << "The totals of this roll wrap around past 2147483647, and their odds are not worked out";
}

void TestExpressionOdds::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Only OddsOutOfReach is caught; any other exception escapes and fails the row.
    try {
        engine::DistributionOfExpression(engine::ParseDiceExpression(text.toStdString()));
        QFAIL("not refused");
    } catch (const engine::OddsOutOfReach& error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
}

// Builds a main that runs the tests without a GUI application; the .moc include is needed because
// the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestExpressionOdds)
#include "tst_expressionodds.moc"
