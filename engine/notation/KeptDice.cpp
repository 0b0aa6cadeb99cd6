#include "engine/notation/KeptDice.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The chances that c of remaining dice show a value of chance q among what they may still show,
// for c below places, and that places or more do: Binomial(remaining, q).
struct Placing {
    std::vector<double> exactly; // c = 0 .. places - 1
    double atLeastPlaces = 0;
};

Placing placing(std::int64_t remaining, double q, std::int64_t places)
{
    Placing result;
    result.exactly.assign(std::size_t(places), 0.0);
    if (q >= 1) {
        if (remaining < places)
            result.exactly[std::size_t(remaining)] = 1;
        else
            result.atLeastPlaces = 1;
        return result;
    }
    // In logarithms: binomial coefficients of many dice leave the range of a double.
    const double logQ = std::log(q), logNotQ = std::log1p(-q);
    const double logAll = std::lgamma(double(remaining) + 1);
    const auto chanceOf = [&](std::int64_t c) {
        return std::exp(logAll - std::lgamma(double(c) + 1) - std::lgamma(double(remaining - c) + 1)
            + double(c) * logQ + double(remaining - c) * logNotQ);
    };
    double below = 0;
    for (std::int64_t c = 0; c < places && c <= remaining; ++c)
        below += result.exactly[std::size_t(c)] = chanceOf(c);
    // Up to the most likely count the rest is most of the whole; past it, the chances fall with
    // every further die and are added until they no longer count.
    if (double(places) <= double(remaining + 1) * q) {
        result.atLeastPlaces = std::max(0.0, 1 - below);
        return result;
    }
    for (std::int64_t c = places; c <= remaining; ++c) {
        const double chance = chanceOf(c);
        result.atLeastPlaces += chance;
        if (chance <= result.atLeastPlaces * 1e-18)
            break;
    }
    return result;
}

// The stretch of chances from low to high that still count, the rest set to none: a negligible
// chance spread on over the values would only slow the arithmetic down (numbers too small for a
// double's full precision take the processor many times longer).
std::pair<std::size_t, std::size_t> stretchThatCounts(std::vector<double>& chances)
{
    std::size_t low = chances.size(), high = 0;
    for (std::size_t s = 0; s < chances.size(); ++s) {
        if (chances[s] < Negligible * Negligible) {
            chances[s] = 0;
        } else {
            low = std::min(low, s);
            high = s + 1;
        }
    }
    return { std::min(low, high), high };
}

} // namespace

TotalChances KeptDiceChances(const TotalChances& values, const KeptDice& dice,
    const std::function<std::int64_t(std::int64_t value)>& weight)
{
    const std::int64_t k = dice.kept, n = dice.count;
    const std::int64_t lightest = std::min(weight(values.lowest), weight(values.highest));
    const std::int64_t heaviest = std::max(weight(values.lowest), weight(values.highest));
    TotalChances sums { k * lightest, k * heaviest, k * lightest, {} };
    if (k == 0 || values.chance.empty())
        return k == 0 ? TotalChances::certain(0) : sums;

    // The values visited from the most kept, their weights counted from the lightest.
    const std::size_t size = values.chance.size();
    std::vector<std::size_t> order(size);
    for (std::size_t i = 0; i < size; ++i)
        order[i] = dice.highest ? size - 1 - i : i;
    std::vector<std::int64_t> weights(size);
    std::int64_t widest = 0;
    for (std::size_t i = 0; i < size; ++i) {
        weights[i] = weight(values.first + std::int64_t(i)) - lightest;
        widest = std::max(widest, weights[i]);
    }
    // What the values not yet visited may still show, in all.
    std::vector<double> rest(size + 1, 0.0);
    for (std::size_t t = size; t-- > 0;)
        rest[t] = rest[t + 1] + values.chance[order[t]];
    std::size_t lastPossible = size - 1;
    while (lastPossible > 0 && values.chance[order[lastPossible]] == 0)
        --lastPossible;

    // placed[j][w]: j dice placed, all kept, adding w together; the rest show values not yet visited.
    auto placed = std::vector<std::vector<double>>(std::size_t(k));
    for (std::int64_t j = 0; j < k; ++j)
        placed[std::size_t(j)].assign(std::size_t(j * widest + 1), 0.0);
    placed[0][0] = 1;
    sums.chance.assign(std::size_t(k * widest + 1), 0.0);

    for (std::size_t t = 0; t <= lastPossible; ++t) {
        const double chance = values.chance[order[t]];
        if (chance == 0)
            continue;
        const double q = t == lastPossible ? 1.0 : chance / rest[t];
        const std::int64_t w = weights[order[t]];
        // From the most placed down, so that what moves on is not moved again for this value.
        for (std::int64_t j = k - 1; j >= 0; --j) {
            std::vector<double>& from = placed[std::size_t(j)];
            const auto [low, high] = stretchThatCounts(from);
            if (low == high)
                continue;
            const Placing p = placing(n - j, q, k - j);
            for (std::int64_t c = 1; c < k - j; ++c) {
                const double moving = p.exactly[std::size_t(c)];
                if (moving < Negligible * Negligible)
                    continue;
                double* into = placed[std::size_t(j + c)].data() + c * w;
                for (std::size_t s = low; s < high; ++s)
                    into[s] += from[s] * moving;
            }
            double* done = sums.chance.data() + (k - j) * w;
            for (std::size_t s = low; s < high; ++s) {
                done[s] += from[s] * p.atLeastPlaces;
                from[s] *= p.exactly[0];
            }
        }
    }
    sums.trim();
    return sums;
}

double WorkOfKeptDice(std::int64_t values, std::int64_t weights, const KeptDice& dice)
{
    // For each value and each number placed j below kept: j * weights sums, kept - j ways on,
    // and the chances of how many dice show the value, some standard deviations past the kept.
    const double k = double(dice.kept), w = double(std::max<std::int64_t>(weights, 1));
    const double placings = k * (k + 10 * std::sqrt(double(dice.count)));
    return double(values) * (w * k * k * k / 6 + k * k / 2 + placings);
}

} // namespace engine
