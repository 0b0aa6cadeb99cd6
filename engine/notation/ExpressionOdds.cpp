/*
 * Works out the exact chances of one repetition's total. Each term becomes a TotalChances: a
 * number is certain, a plain group is counted by the form's DistributionOfRoll, and any other
 * group by GroupCount, which checks its size against MostTotals and MostWork before counting. The
 * sum is built term by term and at the end spread over every total from lowest to highest for
 * DistributionOfTotals.
 */
#include "engine/notation/ExpressionOdds.h"

#include "engine/notation/DieChances.h"
#include "engine/notation/KeptDice.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// The rule of the form's rolls: at most this many possible totals, and about a second's work,
// a product of two chances taking about a nanosecond.
constexpr std::int64_t MostTotals = std::int64_t { 1 } << 22;
constexpr double MostWork = 1e9;

const char* const TooMuch = "This roll has too many possible totals to work out in about a second";

// No reroll, explosion, keeping or success counting: just the sum of count dice, which the form's
// own counting handles.
bool isPlain(const DiceGroup& group)
{
    return !group.reroll && group.explosion == Explosion::None && group.keepsAll()
        && !group.countsSuccesses();
}

// Counted as the form counts its rolls, with the form's refusal.
TotalChances plainGroupChances(const DiceGroup& group)
{
    const RollDistribution odds = DistributionOfRoll(group.count, group.fudge ? 0 : group.sides, 0,
        std::numeric_limits<std::int32_t>::min(), false, false);
    TotalChances chances { odds.Lowest, odds.highest(), odds.Lowest, odds.Chance };
    chances.trim();
    return chances;
}

// One group beyond the plain: one die's chances, then the group's for any number of dice.
class GroupCount {
public:
    explicit GroupCount(const DiceGroup& group)
        : group(group)
    {
        const double explosions = group.explosion == Explosion::None ? 0 : MostExplosions;
        // The sides times one more than the explosions bound the spread of one die's values: a d6
        // that explodes gives 6 × 101 = 606. A group past MostTotals there, or whose single die
        // alone exceeds MostWork, is refused before any count.
        if (double(group.sides) * (explosions + 1) > double(MostTotals) || WorkOfDieChances(group) > MostWork)
            throw OddsOutOfReach(TooMuch);
        if (!group.keepsAll() && group.countsSuccesses() && group.countsAddedDiceApart())
            throw OddsOutOfReach("The odds of keeping dice whose added dice count as successes of their own "
                                 "are not worked out");
        // Kept dice are chosen by value, whatever they count.
        die = group.countsSuccesses() && group.keepsAll() ? DieScoreChances(group) : DieValueChances(group);
    }

    // Whether count dice stay within the rule. When every die is kept, the totals span count times
    // the die's range, so ten dice valued 1 to 6 give 10 × 5 + 1 = 51; when some are kept, the
    // span is the kept dice times the range of their weights.
    bool fits(std::int32_t count) const
    {
        const KeptDice dice = keptOf(count);
        if (group.keepsAll()) {
            const double totals = double(count) * double(die.highest - die.lowest) + 1;
            return totals <= double(MostTotals) && die.workOfTimesOver(count) <= MostWork;
        }
        const std::int64_t weights = weight(die.highest) - weight(die.lowest);
        return double(dice.kept) * double(weights) + 1 <= double(MostTotals)
            && WorkOfKeptDice(std::int64_t(die.chance.size()), weights, dice) <= MostWork;
    }

    TotalChances chances() const
    {
        if (group.keepsAll())
            return die.timesOver(group.count);
        return KeptDiceChances(
            die, keptOf(group.count), [this](std::int64_t value) { return weight(value); });
    }

private:
    const DiceGroup& group;
    TotalChances die;

    KeptDice keptOf(std::int32_t count) const { return { count, group.keptOf(count), group.keepsHighest }; }

    std::int64_t weight(std::int64_t value) const
    {
        // Kept dice are chosen by value but summed by weight: their score where successes are
        // counted, otherwise the value itself.
        return group.countsSuccesses() ? group.scoreOf(value) : value;
    }
};

// The largest count from 1 below count that fits, or 0.
std::int32_t mostDiceFitting(const GroupCount& counted, std::int32_t count)
{
    // Binary search keeping fitting within the rule (0 counting as fitting) and tooMany beyond it;
    // for a count of 100 it tries 50, then 25 or 75, until the two are neighbours. It relies on
    // every count below a fitting one fitting too.
    std::int32_t fitting = 0, tooMany = count;
    while (fitting + 1 < tooMany) {
        const std::int32_t middle = fitting + (tooMany - fitting) / 2;
        (counted.fits(middle) ? fitting : tooMany) = middle;
    }
    return fitting;
}

TotalChances groupChances(const DiceGroup& group)
{
    if (isPlain(group))
        return plainGroupChances(group);
    const GroupCount counted(group);
    // The refusal names the largest count that fits together with the group's text as written, so
    // the player knows which group to shrink.
    if (!counted.fits(group.count)) {
        const std::int32_t fitting = mostDiceFitting(counted, group.count);
        if (fitting == 0)
            throw OddsOutOfReach(TooMuch);
        throw OddsOutOfReach(std::string(TooMuch) + "; it would fit with up to " + std::to_string(fitting)
            + (fitting == 1 ? " die" : " dice") + " in " + group.text);
    }
    return counted.chances();
}

} // namespace

RollDistribution DistributionOfExpression(const DiceExpression& expression)
{
    // Starting from a certain 0, each term is added, a subtracted one through its negation;
    // checking the span after every term stops before a later term is worked over too wide a sum.
    TotalChances sum = TotalChances::certain(0);
    for (const ExpressionTerm& term : expression.terms) {
        const TotalChances part = term.dice ? groupChances(*term.dice) : TotalChances::certain(term.number);
        sum = sum.plus(term.subtracted ? part.negated() : part);
        if (sum.highest - sum.lowest + 1 > MostTotals)
            throw OddsOutOfReach(TooMuch);
    }
    // sum.chance begins at sum.first, which may lie above sum.lowest; the copy puts it at that
    // offset in a vector covering every total from the lowest, the rest left at 0.
    std::vector<double> chance(std::size_t(sum.highest - sum.lowest + 1), 0.0);
    std::copy(sum.chance.begin(), sum.chance.end(), chance.begin() + (sum.first - sum.lowest));
    return DistributionOfTotals(sum.lowest, std::move(chance));
}

CountedRoll CountRoll(const ParsedRoll& roll)
{
    // Expressions carry their own heading and repeat count, while the form's shorthand goes
    // through ReadRollNumbers and DescribeRoll, so it is counted and headed as a roll from the
    // form.
    if (const auto* expression = std::get_if<DiceExpression>(&roll))
        return { expression->description(), expression->times, DistributionOfExpression(*expression) };
    const RollRequest& request = std::get<RollRequest>(roll);
    const RollNumbers numbers = ReadRollNumbers(request);
    return { DescribeRoll(request, numbers), numbers.NumTimes,
        DistributionOfRoll(numbers.NumDice, numbers.NumSides, numbers.Modifier, numbers.MinimumRoll,
            request.DropHigh, request.DropLow) };
}

} // namespace engine
