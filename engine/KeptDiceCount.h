// The totals of identical dice less the highest die, or less the highest and the lowest one,
// counted as whole numbers of rolls where those numbers fit 128 bits: few dice of many faces,
// whose sums by width (DiceSums.h) would cost the square of the faces.
//
// With B_w = 1 + x + ... + x^(w-1) = (1 - x^w) / (1 - x), the rolls whose highest face is M are
// B_(M+1)^n - B_M^n, and (1 - x^w)^n is a sum of n + 1 terms by the binomial theorem. So the
// sum over every highest face, each shifted by minus that face, is a handful of runs of single
// terms over (1 - x)^n: the runs are laid out, then divided by 1 - x n times, each a running
// sum. Dropping both ends does the same over the widths between the lowest and the highest
// face, the lowest face's place being one more division. The work is about n times the number
// of totals, with no rounding until each count becomes a chance.
#pragma once

#include "engine/DiceSums.h"

namespace engine {

// Whether keptDiceByCounting counts these dice: two faces or more, and faces ^ count below
// 2^128, which no total's number of rolls reaches (so at most 127 dice).
bool keptDiceCountable(const Dice& dice);

// What keptDiceByCounting takes, in nanoseconds, on the machine that DiceSums' costs were
// measured on; infinity where the dice are not countable.
double keptDiceCountNs(const Dice& dice, Dropped dropped);

// The chances of the faces' sum less the dropped die or dice (faces counted from 0), for the
// totals the kept dice give: from 0 up to (count - 1) or (count - 2) times (faces - 1), or,
// for a single die dropped both ways, from -(faces - 1) up to 0. Only for countable dice.
Chances keptDiceByCounting(const Dice& dice, Dropped dropped);

} // namespace engine
