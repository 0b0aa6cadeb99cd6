// The chances of what one die of a group gives: its value after rerolls and explosions, or the
// successes less failures it counts.
#pragma once

#include "engine/notation/DiceExpression.h"
#include "engine/notation/TotalChances.h"

namespace engine {

// The chances of one throw's face, its rerolls done: a reroll until the face no longer matches
// (at most MostRerolls times, the last face standing), or once.
TotalChances ThrowChances(const DiceGroup& group);

// The chances of one die's value: the throw and the throws its explosions add (at most
// MostExplosions), each added one less when they penetrate.
TotalChances DieValueChances(const DiceGroup& group);

// The chances of one die's successes less failures; where added dice count apart, each throw of
// the die counts.
TotalChances DieScoreChances(const DiceGroup& group);

// Work of DieValueChances or DieScoreChances, in products of two chances.
double WorkOfDieChances(const DiceGroup& group);

} // namespace engine
