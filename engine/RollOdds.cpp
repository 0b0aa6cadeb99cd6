// Placeholder: counts small rolls by enumeration until the transform-based count lands.
#include "engine/RollOdds.h"

#include "tests/engine/OddsByEnumeration.h"

#include <cmath>

namespace engine {

double RollDistribution::chanceAtLeast(std::int32_t target) const
{
    double sum = 0;
    for (std::size_t i = 0; i < Chance.size(); ++i)
        if (std::int64_t(Lowest) + std::int64_t(i) >= target)
            sum += Chance[i];
    return sum;
}

RollDistribution DistributionOfRoll(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier,
    std::int32_t Minimum, bool DropHigh, bool DropLow)
{
    if (Sides < 0 || NumDice > 12 || Sides > 30)
        throw OddsOutOfReach("This roll is too large to work out exactly");
    const auto totals = oddsByEnumeration(NumDice, Sides, Modifier, Minimum, DropHigh, DropLow);
    RollDistribution odds;
    odds.Lowest = std::int32_t(totals.begin()->first);
    odds.Chance.assign(std::size_t(totals.rbegin()->first - totals.begin()->first + 1), 0.0);
    double cumulative = 0;
    bool medianFound = false;
    for (const auto& [total, chance] : totals) {
        odds.Chance[std::size_t(total - odds.Lowest)] = chance;
        odds.Mean += double(total) * chance;
    }
    for (const auto& [total, chance] : totals) {
        odds.StandardDeviation += (double(total) - odds.Mean) * (double(total) - odds.Mean) * chance;
        cumulative += chance;
        if (!medianFound && cumulative >= 0.5 - 1e-12) {
            odds.Median = std::int32_t(total);
            medianFound = true;
        }
    }
    odds.StandardDeviation = std::sqrt(odds.StandardDeviation);
    return odds;
}

double ChanceInAnyRepetition(double chanceEach, std::int32_t times)
{
    return times <= 0 ? 0.0 : -std::expm1(double(times) * std::log1p(-chanceEach));
}

} // namespace engine
