#include "engine/notation/DieChances.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// What a throw showing face adds to its die: added says whether an explosion added it.
using Contribution = std::function<std::int64_t(std::int64_t face, bool added)>;

// The die's chances when a throw of face adds contribution(face, added) and explodes on the
// group's test, with at most explosions left.
class ExplodingDie {
public:
    ExplodingDie(const DiceGroup& group, Contribution contribution)
        : group(group)
        , throwChances(ThrowChances(group))
        , contribution(std::move(contribution))
    {
    }

    TotalChances chances() const
    {
        const int explosions = group.explosion == Explosion::None ? 0 : MostExplosions;
        // From the last throw an explosion may add back to the first.
        TotalChances added;
        for (int left = 0; left < explosions; ++left)
            added = throwThen(true, left == 0 ? nullptr : &added);
        return throwThen(false, explosions == 0 ? nullptr : &added);
    }

private:
    const DiceGroup& group;
    const TotalChances throwChances;
    const Contribution contribution;

    // One throw and, when it explodes and rest is given, what the rest of the die adds.
    TotalChances throwThen(bool added, const TotalChances* rest) const
    {
        struct Outcome {
            std::int64_t shift;
            double chance;
            bool continues;
        };
        std::vector<Outcome> outcomes;
        TotalChances result;
        bool any = false;
        const auto include = [&](std::int64_t low, std::int64_t high) {
            result.lowest = any ? std::min(result.lowest, low) : low;
            result.highest = any ? std::max(result.highest, high) : high;
            any = true;
        };
        for (std::int64_t face = throwChances.lowest; face <= throwChances.highest; ++face) {
            const std::int64_t value = contribution(face, added);
            const bool continues = rest && group.explodeOn.matches(face);
            if (continues)
                include(value + rest->lowest, value + rest->highest);
            else
                include(value, value);
            const std::int64_t at = face - throwChances.first;
            if (at >= 0 && at < std::int64_t(throwChances.chance.size()))
                outcomes.push_back({ value, throwChances.chance[std::size_t(at)], continues });
        }
        std::int64_t first = result.highest, last = result.lowest;
        for (const Outcome& outcome : outcomes) {
            first = std::min(first, outcome.continues ? outcome.shift + rest->first : outcome.shift);
            last = std::max(last,
                outcome.continues ? outcome.shift + rest->first + std::int64_t(rest->chance.size()) - 1
                                  : outcome.shift);
        }
        result.first = first;
        result.chance.assign(std::size_t(std::max<std::int64_t>(last - first + 1, 0)), 0.0);
        for (const Outcome& outcome : outcomes) {
            if (!outcome.continues) {
                result.chance[std::size_t(outcome.shift - first)] += outcome.chance;
                continue;
            }
            double* into = result.chance.data() + (outcome.shift + rest->first - first);
            for (std::size_t i = 0; i < rest->chance.size(); ++i)
                into[i] += outcome.chance * rest->chance[i];
        }
        result.trim();
        return result;
    }
};

} // namespace

TotalChances ThrowChances(const DiceGroup& group)
{
    const std::int64_t lowest = group.lowestFace(), highest = group.highestFace();
    const double each = 1.0 / double(group.sides);
    TotalChances chances { lowest, highest, lowest, std::vector<double>(std::size_t(group.sides), each) };
    if (!group.reroll)
        return chances;
    // A matching face is thrown again up to rerolls times; it stands only when every throw
    // matched, and each other face gains the chance of every way through the matches to it.
    const double matching = double(group.reroll->matchesAmong(lowest, highest)) * each;
    const int rerolls = group.rerollOnce ? 1 : MostRerolls;
    const double allMatched = std::pow(matching, rerolls); // before the last throw
    const double throughMatches = (1 - allMatched * matching) / (1 - matching);
    for (std::int64_t face = lowest; face <= highest; ++face) {
        double& chance = chances.chance[std::size_t(face - lowest)];
        chance = group.reroll->matches(face) ? each * allMatched : each * throughMatches;
    }
    chances.trim();
    return chances;
}

TotalChances DieValueChances(const DiceGroup& group)
{
    return ExplodingDie(group, [&](std::int64_t face, bool added) {
        return group.counted(face, added);
    }).chances();
}

TotalChances DieScoreChances(const DiceGroup& group)
{
    if (group.countsAddedDiceApart()) {
        return ExplodingDie(group, [&](std::int64_t face, bool added) {
            return group.scoreOf(group.counted(face, added));
        }).chances();
    }
    const TotalChances values = DieValueChances(group);
    TotalChances scores { -1, 1, -1, { 0.0, 0.0, 0.0 } };
    for (std::size_t i = 0; i < values.chance.size(); ++i)
        scores.chance[std::size_t(group.scoreOf(values.first + std::int64_t(i)) + 1)] += values.chance[i];
    // The more a die shows, the more it counts.
    scores.lowest = std::min(group.scoreOf(values.lowest), group.scoreOf(values.highest));
    scores.highest = std::max(group.scoreOf(values.lowest), group.scoreOf(values.highest));
    scores.trim();
    return scores;
}

double WorkOfDieChances(const DiceGroup& group)
{
    if (group.explosion == Explosion::None)
        return double(group.sides);
    const auto exploding = double(group.explodeOn.matchesAmong(group.lowestFace(), group.highestFace()));
    // Each of the explosions adds the matching faces times a tail that grows by the sides.
    const double tails = double(MostExplosions) * double(MostExplosions + 1) / 2 * double(group.sides);
    return tails * exploding + double(MostExplosions) * double(group.sides);
}

} // namespace engine
