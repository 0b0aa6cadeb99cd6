// The exact odds of one repetition of a dice expression, for the odds window, its table and
// dice-roll --odds and --luck.
//
// Each group of dice is counted on its own and the groups are added up term by term. A plain
// group is counted as the form's rolls are; otherwise one die's chances come first (rerolls,
// explosions), then the group's: the kept dice by order statistics, or every die by repeated
// squaring; successes are counted per die and added the same way.
#pragma once

#include "engine/RollOdds.h"
#include "engine/notation/DiceExpression.h"
#include "engine/notation/ExpressionParser.h"

#include <string>

namespace engine {

// Throws OddsOutOfReach for an expression beyond the form's rule (too many possible totals or
// too much work), saying with how many dice the group at fault would fit, or for totals that
// wrap around.
RollDistribution DistributionOfExpression(const DiceExpression& expression);

// Any roll text's roll with its odds: the form's rolls read and counted as the form's.
struct CountedRoll {
    std::string description; // "3x { 4d6kh3 }"
    std::int32_t times = 1;
    RollDistribution odds;
};

// Throws as ReadRollNumbers and the counts do.
CountedRoll CountRoll(const ParsedRoll& roll);

} // namespace engine
