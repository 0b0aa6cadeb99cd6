// The chances of the sum of the dice kept of a group: the highest or the lowest kept of count
// dice that each show a value with the same chances.
//
// Counted by order statistics, not by the outcomes: the values are visited from the most kept
// to the least, and for each the number of the remaining dice that show it is binomial. Until
// every kept place is taken, what the dice placed add is carried along; once it is, the dice
// still to place change nothing. The work grows with the values times the kept dice cubed, not
// with the values to the power of the dice.
#pragma once

#include "engine/notation/TotalChances.h"

#include <cstdint>
#include <functional>

namespace engine {

struct KeptDice {
    std::int64_t count = 0, kept = 0;
    bool highest = true;
};

// The sum of what the kept dice add, a die of value v adding weight(v): v itself, or its
// successes less failures, which must not fall as v rises. values are one die's chances.
TotalChances KeptDiceChances(const TotalChances& values, const KeptDice& dice,
    const std::function<std::int64_t(std::int64_t value)>& weight);

// Work of KeptDiceChances, in products of two chances: weights spans the weights' range.
double WorkOfKeptDice(std::int64_t values, std::int64_t weights, const KeptDice& dice);

} // namespace engine
