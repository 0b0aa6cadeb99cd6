// A roll in one short line for a screen reader and a braille display, whose window of 32 or 40
// cells shows the start of a text first: the totals lead, the shorthand comes last, and there is
// no line break. The notepad's lines are not changed by it.
#pragma once

#include "engine/RollNotation.h"

#include <string>

namespace engine {

// "12 (6+2+4); 3d6" for one repetition whose dice are shown, "12; 3d6" for one without them,
// "14, 9, 17; 3x 4d6 -low" for several and "no totals; 3d6" for none. output is what
// ComposeRoll gave with multiline as its layout.
std::string SummariseRoll(const RollOutput& output, bool multiline);

} // namespace engine
