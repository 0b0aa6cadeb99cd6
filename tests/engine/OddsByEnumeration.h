// A slow and plain count of a roll's odds for checking the real one: every die is added in turn
// to a table of (lowest face, highest face, sum) states. Only for small rolls of ordinary or
// fudge dice.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

inline std::map<std::int64_t, double> oddsByEnumeration(std::int32_t dice, std::int32_t sides,
    std::int32_t modifier, std::int32_t minimum, bool dropHigh, bool dropLow)
{
    const int firstFace = sides == 0 ? -1 : 1;
    const int faces = sides == 0 ? 3 : sides;
    using State = std::tuple<int, int, std::int64_t>; // lowest, highest, sum
    std::map<State, double> states { { State { 0, 0, 0 }, 1.0 } };
    for (int die = 0; die < dice; ++die) {
        std::map<State, double> next;
        for (const auto& [state, chance] : states) {
            const auto [low, high, sum] = state;
            for (int face = firstFace; face < firstFace + faces; ++face) {
                const int newLow = die == 0 ? face : std::min(low, face);
                const int newHigh = die == 0 ? face : std::max(high, face);
                next[State { newLow, newHigh, sum + face }] += chance / faces;
            }
        }
        states = std::move(next);
    }
    std::map<std::int64_t, double> totals;
    for (const auto& [state, chance] : states) {
        const auto [low, high, sum] = state;
        std::int64_t total = sum + modifier;
        if (dice > 0 && dropHigh)
            total -= high;
        if (dice > 0 && dropLow)
            total -= low;
        totals[std::max<std::int64_t>(total, minimum)] += chance;
    }
    return totals;
}
