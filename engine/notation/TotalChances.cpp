/*
 * Holds the chances of an integer total: chance[i] is the chance of the value first + i, while
 * lowest and highest bound the total. plus convolves two such totals, negated mirrors one, and
 * timesOver adds a total to itself count times by repeated doubling. plus trims negligible chances
 * from both ends.
 */
#include "engine/notation/TotalChances.h"

#include <algorithm>

namespace engine {

void TotalChances::trim()
{
    // Trim from both ends: chances {tiny, 0.5, 0.5, tiny} at first 3 become {0.5, 0.5} at first 4.
    std::size_t from = 0, to = chance.size();
    while (from < to && chance[from] < Negligible)
        ++from;
    while (to > from && chance[to - 1] < Negligible)
        --to;
    chance.erase(chance.begin() + std::ptrdiff_t(to), chance.end());
    chance.erase(chance.begin(), chance.begin() + std::ptrdiff_t(from));
    first += std::int64_t(from);
}

TotalChances TotalChances::plus(const TotalChances& other) const
{
    TotalChances sum { lowest + other.lowest, highest + other.highest, first + other.first, {} };
    if (chance.empty() || other.chance.empty())
        return sum;
    sum.chance.assign(chance.size() + other.chance.size() - 1, 0.0);
    for (std::size_t i = 0; i < chance.size(); ++i) {
        const double a = chance[i];
        double* into = sum.chance.data() + i;
        for (std::size_t j = 0; j < other.chance.size(); ++j)
            into[j] += a * other.chance[j];
    }
    sum.trim();
    return sum;
}

TotalChances TotalChances::negated() const
{
    // The old last value, first + size - 1, becomes the new first: values 2..4 turn into -4..-2.
    TotalChances result { -highest, -lowest, -(first + std::int64_t(chance.size()) - 1), chance };
    std::reverse(result.chance.begin(), result.chance.end());
    return result;
}

TotalChances TotalChances::timesOver(std::int64_t count) const
{
    TotalChances result = certain(0);
    TotalChances power = *this;
    // Binary powers: for count 5 (binary 101) the result adds this total once and then its
    // fourfold sum, doubling power twice.
    for (; count > 0; count /= 2) {
        if (count % 2 == 1)
            result = result.plus(power);
        if (count > 1)
            power = power.plus(power);
    }
    return result;
}

double TotalChances::workOfTimesOver(std::int64_t count) const
{
    // Lengths double with each squaring; their products add up to about four times the last.
    const double length = double(chance.size());
    // The last squaring's length, about count times the single length, dominates the work.
    const double last = double(count) * length;
    return 4.0 / 3.0 * last * last / 4.0 + last * length;
}

} // namespace engine
