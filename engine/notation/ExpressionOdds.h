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

namespace engine {

// Throws OddsOutOfReach for an expression beyond the form's rule (too many possible totals or
// too much work), saying with how many dice the group at fault would fit, or for totals that
// wrap around.
RollDistribution DistributionOfExpression(const DiceExpression& expression);

} // namespace engine
