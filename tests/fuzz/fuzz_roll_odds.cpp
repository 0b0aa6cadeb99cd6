// The odds of arbitrary rolls: either refused with OddsOutOfReach or a whole distribution,
// with no crash or sanitizer report on the way.
//
// Input: one byte of flags (drop high, drop low), then four signed 32-bit numbers (dice, sides,
// modifier, minimum), missing bytes read as 0.
#include "engine/RollOdds.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::int32_t numberAt(const std::uint8_t* data, std::size_t size, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i)
        bits |= std::uint32_t(at + i < size ? data[at + i] : 0) << (8 * i);
    return static_cast<std::int32_t>(bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const bool dropHigh = data[0] & 1, dropLow = data[0] & 2;
    const std::int32_t dice = numberAt(data, size, 1), sides = numberAt(data, size, 5);
    const std::int32_t modifier = numberAt(data, size, 9), minimum = numberAt(data, size, 13);
    try {
        const engine::RollDistribution odds
            = engine::DistributionOfRoll(dice, sides, modifier, minimum, dropHigh, dropLow);
        check(!odds.Chance.empty());
        check(odds.Lowest >= minimum);
        const double sum = std::accumulate(odds.Chance.begin(), odds.Chance.end(), 0.0);
        check(std::abs(sum - 1) < 1e-9);
        for (const double chance : odds.Chance)
            check(chance >= 0);
        check(odds.Mean >= odds.Lowest - 1e-6 && odds.Mean <= odds.highest() + 1e-6);
        check(odds.Median >= odds.Lowest && odds.Median <= odds.highest());
    } catch (const engine::OddsOutOfReach&) {
    }
    return 0;
}
