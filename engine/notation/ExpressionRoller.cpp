/*
 * Rolls a parsed dice expression into text lines using the engine's generator. RepetitionRoller
 * makes one GroupRoller per dice term, in term order, and each repetition walks the terms:
 * constants add their number, and dice terms ask their GroupRoller for a value. GroupRoller throws
 * each die with its rerolls and explosions, scores successes where counted, marks the kept dice
 * and appends what the line shows. The sum is taken in unsigned 64-bit arithmetic and wrapped to
 * 32 bits. The rollers' vectors are kept from one repetition to the next, and
 * CheckExpressionBounds is meant to run before RollExpressionLines.
 */
#include "engine/notation/ExpressionRoller.h"

#include "engine/RollEngine.h"

#include <algorithm>
#include <numeric>

namespace engine {

namespace {

// One die as rolled: its value after rerolls and explosions, its successes less failures, and
// what the line shows of it.
struct RolledDie {
    std::int64_t value = 0;
    std::int64_t successes = 0;
    std::string shown;
};

// Fudge faces that are not negative get a sign, so they read "-1", "+0", "+1".
void showFace(const DiceGroup& group, std::int64_t face, std::string& shown)
{
    if (group.fudge && face >= 0)
        shown += '+';
    shown += std::to_string(face);
}

void showScore(std::int64_t score, std::string& shown)
{
    if (score > 0)
        shown += '*';
    else if (score < 0)
        shown += '~';
}

class GroupRoller {
public:
    GroupRoller(const DiceGroup& group, bool show)
        : group(group)
        , show(show)
    {
    }

    // The group's value (its sum, or its successes less failures), its dice shown into text.
    std::int64_t roll(std::string* text)
    {
        // resize keeps the dice left by the last repetition, so rollDie must reset every field.
        dice.resize(std::size_t(group.count));
        for (RolledDie& die : dice)
            rollDie(die);
        markKept();
        std::int64_t value = 0;
        for (std::size_t i = 0; i < dice.size(); ++i) {
            // Only kept dice add: their successes less failures when the group counts successes,
            // their values otherwise.
            if (kept[i])
                value += group.countsSuccesses() ? dice[i].successes : dice[i].value;
        }
        if (text)
            showDice(*text);
        return value;
    }

private:
    const DiceGroup& group;
    const bool show;
    std::vector<RolledDie> dice;
    std::vector<bool> kept;
    std::vector<std::size_t> order;

    // The generator's draw below the side count is shifted by the group's lowest face.
    std::int64_t draw() const { return std::int64_t(DrawBelow(group.sides)) + group.lowestFace(); }

    // One throw of the die with its rerolls, each rerolled face shown with "r".
    std::int64_t throwOnce(std::string& shown) const
    {
        std::int64_t face = draw();
        if (!group.reroll)
            return face;
        // After the last allowed reroll the face stands even if it still matches, so a reroll
        // condition that always matches cannot loop forever.
        const int mostRerolls = group.rerollOnce ? 1 : MostRerolls;
        for (int rerolls = 0; rerolls < mostRerolls && group.reroll->matches(face); ++rerolls) {
            if (show) {
                showFace(group, face, shown);
                shown += 'r';
            }
            face = draw();
        }
        return face;
    }

    void rollDie(RolledDie& die) const
    {
        die.value = die.successes = 0;
        die.shown.clear();
        // Apart: each throw of an exploding die is scored on its own; otherwise the die's whole
        // value is scored once, after the loop.
        const bool apart = group.countsSuccesses() && group.countsAddedDiceApart();
        for (int explosions = 0;; ++explosions) {
            const std::int64_t face = throwOnce(die.shown);
            // The second argument tells counted whether this throw was added by an explosion.
            const std::int64_t counted = group.counted(face, explosions > 0);
            die.value += counted;
            const std::int64_t score = apart ? group.scoreOf(counted) : 0;
            die.successes += score;
            if (show) {
                showFace(group, counted, die.shown);
                showScore(score, die.shown);
            }
            // Explosion is tested on the raw face, not the counted value, and MostExplosions caps
            // the chain; a die exploding on 6 that throws 6, 6, 3 shows "6!6!3".
            const bool explodes = group.explosion != Explosion::None && explosions < MostExplosions
                && group.explodeOn.matches(face);
            if (!explodes)
                break;
            if (show)
                die.shown += '!';
        }
        // With successes not counted apart, the die's summed value is scored once, so exploded
        // throws count toward a single score.
        if (group.countsSuccesses() && !apart) {
            die.successes = group.scoreOf(die.value);
            if (show)
                showScore(die.successes, die.shown);
        }
    }

    // The kept dice: the highest or the lowest values, the first in roll order among equals.
    void markKept()
    {
        // Start with every die kept; sorting is skipped when the group keeps all its dice.
        kept.assign(dice.size(), true);
        if (group.keepsAll())
            return;
        order.resize(dice.size());
        std::iota(order.begin(), order.end(), std::size_t { 0 });
        // Indices break ties, so keeping the highest 1 of 5, 5, 2 gives order 0, 1, 2 and keeps
        // only the first 5.
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            if (dice[a].value != dice[b].value)
                return group.keepsHighest ? dice[a].value > dice[b].value : dice[a].value < dice[b].value;
            return a < b;
        });
        // Every die past the kept count in sorted order is dropped.
        for (auto i = std::size_t(group.keptCount()); i < order.size(); ++i)
            kept[order[i]] = false;
    }

    void showDice(std::string& text) const
    {
        // A group of zero dice shows "0", so the line never has an empty term.
        if (dice.empty()) {
            text += '0';
            return;
        }
        // Fudge faces already carry signs, and success counts are not sums, so those dice are
        // separated by spaces instead of "+".
        const char separator = group.fudge || group.countsSuccesses() ? ' ' : '+';
        for (std::size_t i = 0; i < dice.size(); ++i) {
            if (i > 0)
                text += separator;
            text += kept[i] ? dice[i].shown : "[" + dice[i].shown + "]";
        }
    }
};

// Wraps around as the form's totals do.
std::int32_t wrapped(std::uint64_t total)
{
    // Only the low 32 bits survive: a total of 2^31 reads as -2^31.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(total));
}

// Rolls the repetitions of one expression, each group's room kept from one to the next.
class RepetitionRoller {
public:
    RepetitionRoller(const DiceExpression& expression, bool showEach)
        : expression(expression)
        , showEach(showEach)
        , countsSuccesses(expression.countsSuccesses())
    {
        groups.reserve(expression.terms.size());
        for (const ExpressionTerm& term : expression.terms) {
            if (term.dice)
                groups.emplace_back(*term.dice, showEach);
        }
    }

    // One repetition's result text appended to line; returns its total.
    std::int32_t rollInto(std::string& line)
    {
        each.clear();
        std::uint64_t total = 0;
        const bool several = expression.terms.size() > 1;
        auto group = groups.begin();
        for (std::size_t i = 0; i < expression.terms.size(); ++i) {
            const ExpressionTerm& term = expression.terms[i];
            // The first term gets a sign only when it is subtracted; every later term always gets
            // "+" or "-".
            if (showEach && (i > 0 || term.subtracted))
                each += term.subtracted ? '-' : '+';
            std::int64_t value = term.number;
            if (term.dice) {
                // Parentheses only help when the expression has several terms and this group has
                // more than one die.
                const bool grouped = showEach && several && term.dice->count > 1;
                if (grouped)
                    each += '(';
                // The iterator moves in step with the dice terms, because the constructor made
                // exactly one GroupRoller per dice term, in the same order.
                value = (group++)->roll(showEach ? &each : nullptr);
                if (grouped)
                    each += ')';
            } else if (showEach) {
                each += std::to_string(term.number);
            }
            // Negating in uint64 wraps instead of overflowing: 3 - 5 gives 2^64 - 2, whose low 32
            // bits wrap to -2.
            total += term.subtracted ? -std::uint64_t(value) : std::uint64_t(value);
        }
        const std::int32_t result = wrapped(total);
        if (showEach)
            line.append(each).append(" = ");
        line += std::to_string(result);
        if (countsSuccesses)
            line += result == 1 || result == -1 ? " success" : " successes";
        return result;
    }

private:
    const DiceExpression& expression;
    const bool showEach;
    const bool countsSuccesses;
    std::vector<GroupRoller> groups;
    std::string each;
};

} // namespace

void CheckExpressionBounds(const DiceExpression& expression, DiceBound bound)
{
    if (expression.times > MaxRepetitions)
        throw RollTooLarge(QuotedShortly(expression.timesText) + " is too many repetitions (at most "
            + std::to_string(MaxRepetitions) + ")");
    // Dice are counted as written, so explosions and rerolls do not count against the bound.
    std::int64_t dice = 0;
    for (const ExpressionTerm& term : expression.terms)
        dice += term.dice ? term.dice->count : 0;
    // For the whole roll, repetitions multiply the count: "3x { 4d6 }" counts 12 dice, and
    // otherwise it counts 4.
    if (bound == DiceBound::WholeRoll)
        dice *= expression.times;
    if (dice > MaxDicePerRoll)
        throw RollTooLarge("Too many dice in one roll (at most " + std::to_string(MaxDicePerRoll) + ")");
}

void RollExpressionLines(const DiceExpression& expression, const RollOptions& options,
    const std::function<void(std::string&&)>& take, const EachResult& eachResult)
{
    // Seeded is process-wide, so the clock seeds the generator only on the first roll.
    if (!Seeded) {
        SeedFromClock();
        Seeded = true;
    }
    RepetitionRoller roller(expression, options.ShowEachDie);
    const auto rollInto = [&](std::string& line) {
        const std::int32_t total = roller.rollInto(line);
        if (eachResult)
            eachResult(total, line);
    };
    const std::string description = expression.description();
    // Multiline gives a heading and then one numbered line per repetition; otherwise the
    // description is followed by the results separated by commas, and the line is handed over only
    // at the end.
    if (options.MultilineRoll) {
        take("Dice Roll: " + description);
        for (std::int32_t n = 1; n <= expression.times; ++n) {
            std::string line = std::to_string(n) + ": ";
            rollInto(line);
            take(std::move(line));
        }
    } else {
        std::string line = description + " ";
        for (std::int32_t n = 1; n <= expression.times; ++n) {
            if (n > 1)
                line += ", ";
            rollInto(line);
        }
        take(std::move(line));
    }
}

} // namespace engine
