// Rolling a dice expression with the engine's generator, into lines in the notepad's style:
// "Dice Roll: 3x { 4d6kh3 }", then "1: 6+5+4+[2] = 15" and so on, or all on one line.
//
// Each die is listed in roll order. Dropped dice stand in brackets as in the form's rolls; a face
// followed by "r" was rerolled into the next, a face followed by "!" exploded into the next;
// where successes are counted, "*" follows a success and "~" a failure. A group of several dice
// among other terms stands in parentheses.
#pragma once

#include "engine/RollNotation.h"
#include "engine/notation/DiceExpression.h"

#include <functional>
#include <string>

namespace engine {

// Throws RollTooLarge for more repetitions or more dice than a roll from the form may have,
// dice counted as written, before their explosions.
void CheckExpressionBounds(const DiceExpression& expression, DiceBound bound = DiceBound::WholeRoll);

// The lines of the roll, each handed to take as soon as it is complete, as RollLines does for the
// form's rolls; eachResult follows each repetition's result. Seeds the generator on the first roll
// of the process. Check the bounds first.
void RollExpressionLines(const DiceExpression& expression, const RollOptions& options,
    const std::function<void(std::string&&)>& take, const EachResult& eachResult = {});

} // namespace engine
