#include "engine/RollOdds.h"

#include "engine/DiceSums.h"
#include "engine/KeptDiceCount.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numeric>
#include <string>

namespace engine {

namespace {

// Past this much work, by the estimate of secondsOfSums and of the additions below, a count
// keeps the window waiting too long.
constexpr double MostSeconds = 1.0;
// Past this many totals, the memory a count takes grows beyond what a moment's work needs: a
// transform of this length, its plans and the totals themselves, some hundred megabytes.
constexpr std::int64_t MostTotals = std::int64_t { 1 } << 22;

// What the additions that drop dice cost, in nanoseconds each: about 2 n s s of them for n dice
// of s faces (two terms per lowest or highest face, or one spread term per width).
constexpr double AdditionNs = 0.25;

// The possible totals of the faces less the dropped ones: those of the dice kept, or, when a
// single die is dropped both ways, minus its faces.
std::int64_t totalsOf(const Dice& dice, bool dropHigh, bool dropLow)
{
    const std::int64_t kept = dice.count - dropHigh - dropLow;
    return std::abs(kept) * (dice.faces - 1) + 1;
}

// What the sums of each width and the additions that drop dice from them take, in seconds;
// once that passes budget, some figure above budget.
double secondsOfSumsByWidth(const Dice& dice, double budget)
{
    const double n = double(dice.count), s = double(dice.faces);
    const double adding = AdditionNs * 2 * n * s * s / 1e9;
    return adding > budget ? adding : adding + secondsOfSums(dice, 1, dice.faces, budget - adding);
}

// Which dice the count drops from the faces' sum, when it drops any: the lowest ones are
// dropped as the highest of the mirrored faces.
Dropped droppedBy(bool dropHigh, bool dropLow)
{
    return dropHigh && dropLow ? Dropped::Both : Dropped::Highest;
}

// Whether the totals of a roll that drops dice come quicker counted as whole numbers of rolls
// (KeptDiceCount.h) than from the sums of each width. The one go in the frequency domain
// (dropsInOneGo) is not weighed against it: its work grows with the square of the faces as the
// sums' does, and where it is the quicker (many dice of two or three faces) both take some
// microseconds.
bool countingPays(const Dice& dice, Dropped dropped)
{
    const double counting = keptDiceCountNs(dice, dropped) / 1e9;
    return keptDiceCountable(dice) && counting <= secondsOfSumsByWidth(dice, counting);
}

// Whether a count of these odds stays within the totals and the seconds above, by the quickest
// way to it.
bool withinReach(const Dice& dice, bool dropHigh, bool dropLow)
{
    if (totalsOf(dice, dropHigh, dropLow) > MostTotals)
        return false;
    if (!dropHigh && !dropLow)
        return secondsOfSums(dice, dice.faces, dice.faces, MostSeconds) <= MostSeconds;
    return keptDiceCountNs(dice, droppedBy(dropHigh, dropLow)) / 1e9 <= MostSeconds
        || secondsOfSumsByWidth(dice, MostSeconds) <= MostSeconds;
}

// A value from 1 to below tooMany for which fits holds and fails one above, or 0 for none:
// the largest, where fits holds for every value up to one where it holds.
std::int64_t largestFitting(std::int64_t tooMany, const std::function<bool(std::int64_t)>& fits)
{
    std::int64_t fitting = 0;
    while (fitting + 1 < tooMany) {
        const std::int64_t middle = fitting + (tooMany - fitting) / 2;
        (fits(middle) ? fitting : tooMany) = middle;
    }
    return fitting;
}

// The refusal of a roll out of reach, saying with how many dice, or how many sides, it would fit.
OddsOutOfReach tooManyTotals(const Dice& dice, bool fudge, bool dropHigh, bool dropLow)
{
    const std::int64_t mostDice = largestFitting(dice.count, [&](std::int64_t count) {
        return withinReach({ count, dice.faces }, dropHigh, dropLow);
    });
    const std::int64_t mostSides = fudge ? 0 : largestFitting(dice.faces, [&](std::int64_t faces) {
        return withinReach({ dice.count, faces }, dropHigh, dropLow);
    });
    std::string fitting;
    if (mostDice > 0)
        fitting = "with up to " + std::to_string(mostDice) + (mostDice == 1 ? " die" : " dice");
    if (mostSides > 1)
        fitting
            += (fitting.empty() ? "with up to " : ", or with up to ") + std::to_string(mostSides) + " sides";
    return OddsOutOfReach("This roll has too many possible totals to work out in about a second"
        + (fitting.empty() ? std::string() : "; it would fit " + fitting));
}

// The sums of the dice over widths of faces 1, 2, 3 ..., made in rising order as they are
// asked for; the last three made are at hand, which is all that dropping dice needs at once.
class SumsByWidth {
public:
    explicit SumsByWidth(const Dice& dice)
        : sums(dice, 1, dice.faces)
    {
        // Room for the widest, so that sums of rising widths do not each take fresh memory.
        for (Chances& sum : recent)
            sum.reserve(std::size_t(dice.count * (dice.faces - 1) + 1));
    }

    // The sums for a width of faces from 0 (none at all: impossible, an empty list) up to one
    // more than the widest made so far.
    const Chances& of(std::int64_t width)
    {
        static const Chances impossible;
        for (; widest < width; ++widest)
            sums.sumOf(widest + 1, recent[slot(widest + 1)]);
        return width <= 0 ? impossible : recent[slot(width)];
    }

private:
    static std::size_t slot(std::int64_t width) { return std::size_t(width % 3); }

    DiceSums sums;
    std::array<Chances, 3> recent;
    std::int64_t widest = 0;
};

// The chances of totals from first onwards.
struct Totals {
    std::int64_t first;
    Chances chance;

    // Adds sign times term's chances, term's value v landing on the total v + shift.
    void add(const Chances& term, std::int64_t shift, double sign)
    {
        double* into = chance.data() + (shift - first);
        for (std::size_t v = 0; v < term.size(); ++v)
            into[v] += sign * term[v];
    }

    // Adds count copies of term, the first one's value v landing on the total v + shift and each
    // further copy step totals on: all at once, by running sums along the steps kept in running.
    void addSpaced(
        const Chances& term, std::int64_t shift, std::int64_t step, std::int64_t count, Chances& running)
    {
        if (step == 0) {
            add(term, shift, double(count));
            return;
        }
        // Stepping down is stepping up through the totals in reverse.
        const std::int64_t direction = step > 0 ? 1 : -1;
        const std::int64_t distance = step * direction;
        const std::int64_t termLength = std::int64_t(term.size());
        const std::int64_t length = termLength + distance * (count - 1);
        const std::int64_t start = step > 0 ? shift - first : shift + termLength - 1 - first;
        // running[i]: the term's values at i, i - distance, i - 2 * distance ... in step order.
        running.assign(std::size_t(length), 0.0);
        for (std::int64_t i = 0; i < length; ++i) {
            const std::int64_t v = step > 0 ? i : termLength - 1 - i;
            double sum = v >= 0 && v < termLength ? term[std::size_t(v)] : 0.0;
            if (i >= distance)
                sum += running[std::size_t(i - distance)];
            running[std::size_t(i)] = sum;
            const std::int64_t dropped = i - distance * count;
            chance[std::size_t(start + direction * i)]
                += sum - (dropped >= 0 ? running[std::size_t(dropped)] : 0.0);
        }
    }

    // Keeps the totals from low to high only.
    void keep(std::int64_t low, std::int64_t high)
    {
        chance.erase(chance.begin() + (high - first + 1), chance.end());
        chance.erase(chance.begin(), chance.begin() + (low - first));
        first = low;
    }
};

// Room for every term added while dropping dice: a term counts the dice in a range of faces
// whether or not its ends are shown, so its totals spread beyond the possible ones, where the
// terms cancel out.
Totals roomForDrops(const Dice& dice)
{
    const std::int64_t n = dice.count, s = dice.faces;
    return { -(s - 1), freshChances(std::size_t((n + 1) * (s - 1) + 1)) };
}

// Dropping the highest die: the highest face is M, every die in 0 .. M and not all below M.
Totals dropHighest(const Dice& dice)
{
    const std::int64_t n = dice.count, s = dice.faces;
    if (countingPays(dice, Dropped::Highest))
        return { 0, keptDiceByCounting(dice, Dropped::Highest) };
    if (dropsInOneGoPay(dice)) {
        Totals totals { -(s - 1), dropsInOneGo(dice, Dropped::Highest) };
        totals.keep(0, (n - 1) * (s - 1));
        return totals;
    }
    Totals totals = roomForDrops(dice);
    SumsByWidth sums(dice);
    for (std::int64_t M = 0; M < s; ++M) {
        totals.add(sums.of(M + 1), -M, +1);
        totals.add(sums.of(M), -M, -1);
    }
    totals.keep(0, (n - 1) * (s - 1));
    return totals;
}

// Dropping both: every die in m .. M, at least one on m and one on M, counted as all in m .. M
// less all in m + 1 .. M, less all in m .. M - 1, plus all in m + 1 .. M - 1. A single die is
// both the lowest and the highest, and its total is minus its face.
//
// With n dice in a width w = M - m + 1 of faces, the faces' sum T is counted from n * m up and
// the total is T - m - M. For one width every pair m, M differs only in a shift of (n - 2) * m,
// so each width's terms are added once, spread over its pairs.
Totals dropBoth(const Dice& dice)
{
    const std::int64_t n = dice.count, s = dice.faces;
    if (countingPays(dice, Dropped::Both))
        return { n == 1 ? -(s - 1) : 0, keptDiceByCounting(dice, Dropped::Both) };
    if (dropsInOneGoPay(dice)) {
        Totals totals { -(s - 1), dropsInOneGo(dice, Dropped::Both) };
        totals.keep(0, (n - 2) * (s - 1));
        return totals;
    }
    Totals totals = roomForDrops(dice);
    SumsByWidth sums(dice);
    // Both grow with the width: room for the widest, so that no width takes fresh memory.
    Chances pairTerm, running;
    pairTerm.reserve(std::size_t(n * (s - 1) + 1));
    running.reserve(std::size_t(n * (s - 1) + 1));
    for (std::int64_t w = 1; w <= s; ++w) {
        // All in m .. M less all in m + 1 .. M, less the same for m .. M - 1 (n further on).
        const Chances& all = sums.of(w);
        const Chances& inner = sums.of(w - 1);
        const Chances& innermost = sums.of(w - 2);
        pairTerm.assign(all.begin(), all.end());
        for (std::size_t v = 0; v < inner.size(); ++v) {
            pairTerm[v] -= inner[v];
            pairTerm[v + std::size_t(n)] -= inner[v];
        }
        for (std::size_t v = 0; v < innermost.size(); ++v)
            pairTerm[v + std::size_t(n)] += innermost[v];
        totals.addSpaced(pairTerm, -(w - 1), n - 2, s - w + 1, running);
    }
    if (n == 1)
        totals.keep(-(s - 1), 0);
    else
        totals.keep(0, (n - 2) * (s - 1));
    return totals;
}

// The chances of the faces' sum less the dropped faces, in faces counted from 0.
Totals countedTotals(const Dice& dice, bool dropHigh, bool dropLow)
{
    if (dropHigh && dropLow)
        return dropBoth(dice);
    if (dropHigh)
        return dropHighest(dice);
    if (dropLow) {
        // The mirror of dropping the highest: read each face j as faces - 1 - j, and the lowest
        // die becomes the highest while a total t becomes (dice - 1) * (faces - 1) - t.
        Totals totals = dropHighest(dice);
        std::reverse(totals.chance.begin(), totals.chance.end());
        return totals;
    }
    Totals totals { 0, {} };
    DiceSums(dice, dice.faces, dice.faces).sumOf(dice.faces, totals.chance);
    return totals;
}

// Rounding leaves specks of the size of 1e-17 where there is nothing, and with millions of dice
// the chances add up to 1 only within some 1e-9: they are scaled back to a whole.
void makeWhole(Chances& chances)
{
    for (double& chance : chances)
        chance = std::max(chance, 0.0);
    const double whole = std::accumulate(chances.begin(), chances.end(), 0.0);
    if (whole != 1.0) {
        for (double& chance : chances)
            chance /= whole;
    }
}

// Moves the counted totals by the modifier and raises those below the minimum to it.
RollDistribution finish(CountedDice dice, std::int32_t Modifier, std::int32_t Minimum)
{
    constexpr auto lowestTotal = std::numeric_limits<std::int32_t>::min();
    constexpr auto highestTotal = std::numeric_limits<std::int32_t>::max();
    const std::int64_t first = dice.First + Modifier;
    const std::int64_t last = first + std::int64_t(dice.Chance.size()) - 1;
    if (first < lowestTotal || last > highestTotal)
        throw OddsOutOfReach("The totals of this roll wrap around past " + std::to_string(highestTotal)
            + ", and their odds are not worked out");

    RollDistribution odds;
    if (Minimum > last) {
        odds.Lowest = Minimum;
        odds.Chance = { 1.0 };
    } else if (Minimum <= first) {
        odds.Lowest = std::int32_t(first);
        odds.Chance = std::move(dice.Chance);
    } else {
        // Every total up to the minimum becomes the minimum.
        const auto raised = dice.Chance.begin() + (Minimum - first + 1);
        odds.Lowest = Minimum;
        odds.Chance.push_back(std::accumulate(dice.Chance.begin(), raised, 0.0));
        odds.Chance.insert(odds.Chance.end(), raised, dice.Chance.end());
    }
    return odds;
}

void addFigures(RollDistribution& odds)
{
    double mean = 0;
    for (std::size_t i = 0; i < odds.Chance.size(); ++i)
        mean += double(i) * odds.Chance[i];
    double variance = 0, below = 0;
    bool medianFound = false;
    for (std::size_t i = 0; i < odds.Chance.size(); ++i) {
        variance += (double(i) - mean) * (double(i) - mean) * odds.Chance[i];
        below += odds.Chance[i];
        // Exactly half is a common case (one die) that rounding may leave a speck short of.
        if (!medianFound && below >= 0.5 - 1e-9) {
            odds.Median = odds.Lowest + std::int32_t(i);
            medianFound = true;
        }
    }
    odds.Mean = double(odds.Lowest) + mean;
    odds.StandardDeviation = std::sqrt(variance);
}

} // namespace

double RollDistribution::chanceAtLeast(std::int32_t target) const
{
    if (target <= Lowest)
        return 1.0;
    if (target > highest())
        return 0.0;
    // The smallest chances first; the odds table's running sums add them in this order too.
    double chance = 0;
    for (std::size_t i = Chance.size(); i-- > std::size_t(std::int64_t(target) - Lowest);)
        chance += Chance[i];
    return PossibleNotCertain(chance);
}

double PossibleNotCertain(double chance)
{
    return std::clamp(chance, std::numeric_limits<double>::denorm_min(), std::nextafter(1.0, 0.0));
}

double RollDistribution::chanceAtMost(std::int32_t target) const
{
    // target + 1 cannot wrap: it is at most the highest total.
    return target >= highest() ? 1.0 : 1.0 - chanceAtLeast(target + 1);
}

bool OddsWithinReach(std::int32_t NumDice, std::int32_t Sides, bool DropHigh, bool DropLow)
{
    return Sides >= 0
        && (NumDice <= 0 || withinReach({ NumDice, Sides == 0 ? 3 : Sides }, DropHigh, DropLow));
}

CountedDice CountDice(std::int32_t NumDice, std::int32_t Sides, bool DropHigh, bool DropLow)
{
    if (Sides < 0)
        throw OddsOutOfReach("The odds of dice with a negative number of sides are not worked out");
    const bool fudge = Sides == 0;
    const Dice dice { std::max<std::int64_t>(NumDice, 0), fudge ? 3 : Sides };
    const std::int64_t lowestFace = fudge ? -1 : 1;
    if (!OddsWithinReach(NumDice, Sides, DropHigh, DropLow))
        throw tooManyTotals(dice, fudge, DropHigh, DropLow);
    CountedDice counted { NumDice, Sides, DropHigh, DropLow, 0, {} };
    // With no dice, nothing is dropped and the total is the modifier.
    DropHigh = DropHigh && dice.count > 0;
    DropLow = DropLow && dice.count > 0;

    Totals totals = dice.count == 0 ? Totals { 0, { 1.0 } } : countedTotals(dice, DropHigh, DropLow);
    makeWhole(totals.chance);
    const std::int64_t keptDice = dice.count - DropHigh - DropLow;
    counted.First = totals.first + keptDice * lowestFace;
    counted.Chance = std::move(totals.chance);
    return counted;
}

RollDistribution DistributionOfRoll(CountedDice dice, std::int32_t Modifier, std::int32_t Minimum)
{
    RollDistribution odds = finish(std::move(dice), Modifier, Minimum);
    addFigures(odds);
    return odds;
}

RollDistribution DistributionOfRoll(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier,
    std::int32_t Minimum, bool DropHigh, bool DropLow)
{
    return DistributionOfRoll(CountDice(NumDice, Sides, DropHigh, DropLow), Modifier, Minimum);
}

RollDistribution DistributionOfTotals(std::int64_t lowest, std::vector<double> chance)
{
    CountedDice totals;
    totals.First = lowest;
    totals.Chance = std::move(chance);
    makeWhole(totals.Chance);
    RollDistribution odds = finish(std::move(totals), 0, std::numeric_limits<std::int32_t>::min());
    addFigures(odds);
    return odds;
}

double ChanceInAnyRepetition(double chanceEach, std::int32_t times)
{
    return times <= 0 ? 0.0 : -std::expm1(double(times) * std::log1p(-chanceEach));
}

} // namespace engine
