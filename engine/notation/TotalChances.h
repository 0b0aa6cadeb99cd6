// The chances of the totals of part of an expression: a die, a group of dice, a sum of groups.
//
// The totals from lowest to highest are all possible, but chances below Negligible are left out
// of the count: only the stretch from first onwards that holds the rest is kept. So the
// exploding dice's long tails, far below anything a table shows, cost nothing, while the
// possible totals stay known.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A chance this small is counted as none, the whole being 1.
inline constexpr double Negligible = 1e-30;

struct TotalChances {
    std::int64_t lowest = 0, highest = 0; // the possible totals
    std::int64_t first = 0; // the total of chance[0]
    std::vector<double> chance;

    // A certain total.
    static TotalChances certain(std::int64_t total) { return { total, total, total, { 1.0 } }; }

    // Leaves out the negligible chances at either end.
    void trim();
    // The totals of the sum of two independent parts.
    TotalChances plus(const TotalChances& other) const;
    // Each total t as -t.
    TotalChances negated() const;
    // The sum of count independent parts like this one, by repeated squaring.
    TotalChances timesOver(std::int64_t count) const;
    // Work of multiplying out such a sum, in products of two chances.
    double workOfTimesOver(std::int64_t count) const;
};

} // namespace engine
