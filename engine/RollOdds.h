// The exact odds of one repetition of a roll: the chance of every total it can give.
//
// The dice are counted, not sampled. The sum of identical dice is one die's chances raised to
// the number of dice, by repeated squaring or through a Fourier transform (DiceSums.h);
// dropping the highest or the lowest die
// conditions on the lowest and highest faces (every die between them, at least one on each),
// for few dice of many faces as whole numbers of rolls (KeptDiceCount.h).
// The rules are those of the roll itself: the minimum raises a total below it, a die that is
// both the highest and the lowest is subtracted twice, and a drop with no dice subtracts
// nothing. Chances are doubles that sum to 1 within 1e-9.
#pragma once

#include "engine/EngineError.h"

#include <cstdint>
#include <vector>

namespace engine {

// A roll whose odds are not worked out: too many possible totals to count in about a second,
// dice with a negative number of sides, or totals that wrap around.
class OddsOutOfReach : public EngineError {
public:
    using EngineError::EngineError;
};

struct RollDistribution {
    // The lowest possible total; Chance[i] is the chance of the total Lowest + i. The first
    // and the last entry are possible totals, though a chance too small for a double shows 0.
    std::int32_t Lowest = 0;
    std::vector<double> Chance;
    double Mean = 0;
    double StandardDeviation = 0;
    // The lowest total that half of all rolls reach or stay under.
    std::int32_t Median = 0;

    std::int32_t highest() const { return Lowest + std::int32_t(Chance.size()) - 1; }
    // The chance of a total of target or more, summed from the highest total down.
    double chanceAtLeast(std::int32_t target) const;
    // The chance of a total of target or less.
    double chanceAtMost(std::int32_t target) const;
};

// A chance summed from some of a roll's possible totals, not all of them: never 0 or 1, however
// small the difference, so that it is never shown as impossible or certain.
double PossibleNotCertain(double chance);

// The odds of one repetition of NumDice dice of Sides faces (0: fudge dice) with the modifier,
// the minimum and the drops of a roll. Throws OddsOutOfReach.
RollDistribution DistributionOfRoll(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier,
    std::int32_t Minimum, bool DropHigh, bool DropLow);

// The chances of a roll's dice less the dropped ones, before the modifier and the minimum: all
// the work of counting a roll's odds, which rolls that differ only in those two share.
struct CountedDice {
    // What was counted, as CountDice was given it.
    std::int32_t NumDice = 0;
    std::int32_t Sides = 0;
    bool DropHigh = false;
    bool DropLow = false;
    // Chance[i] is the chance that the dice kept give First + i.
    std::int64_t First = 0;
    std::vector<double> Chance;

    bool isCountOf(std::int32_t numDice, std::int32_t sides, bool dropHigh, bool dropLow) const
    {
        return NumDice == numDice && Sides == sides && DropHigh == dropHigh && DropLow == dropLow;
    }
};

// The dice of a roll counted, as DistributionOfRoll counts them. Throws OddsOutOfReach.
CountedDice CountDice(std::int32_t NumDice, std::int32_t Sides, bool DropHigh, bool DropLow);

// The odds of one repetition of the counted dice with the modifier and the minimum of a roll.
// Throws OddsOutOfReach.
RollDistribution DistributionOfRoll(CountedDice dice, std::int32_t Modifier, std::int32_t Minimum);

// Whether the odds of such a roll are worked out (DistributionOfRoll throws OddsOutOfReach
// otherwise): at most 4194304 possible totals, which take at most about a second to count by
// the engine's estimate of its work, the same on every machine.
bool OddsWithinReach(std::int32_t NumDice, std::int32_t Sides, bool DropHigh, bool DropLow);

// The odds of totals counted elsewhere: chance[i] is that of the total lowest + i, with the
// figures and the refusal of totals that wrap around of DistributionOfRoll. Throws OddsOutOfReach.
RollDistribution DistributionOfTotals(std::int64_t lowest, std::vector<double> chance);

// The chance that at least one of times repetitions reaches what one reaches with chanceEach;
// 0 for no repetitions.
double ChanceInAnyRepetition(double chanceEach, std::int32_t times);

} // namespace engine
