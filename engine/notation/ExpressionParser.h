// Reading roll texts: a dice expression ("2d20kh1+5"), or the form's shorthand ("3x { 4d6 -low }")
// where the text is one, so that every roll text the form writes keeps its meaning.
#pragma once

#include "engine/RollNotation.h"
#include "engine/notation/DiceExpression.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// The form's roll, or an expression the form cannot hold.
using ParsedRoll = std::variant<RollRequest, DiceExpression>;

// An expression alone, "Nx" and braces allowed around it. Throws ShorthandError, whose message
// names the column and what was expected there, as the shorthand's do.
DiceExpression ParseDiceExpression(std::string_view text);

// Any roll text. Of two refusals the one that read further is given; the shorthand's on a tie.
ParsedRoll ParseRoll(std::string_view text);

// The roll held by a line of the notepad, if any: a roll text alone, or headed "Dice Roll: " or
// "Odds: ", or in braces and followed by the results of a roll on one line.
std::optional<ParsedRoll> RollInLine(std::string_view line);

// Where an expression with dice stands in a line of prose: "Longsword: 1d20+5 to hit".
struct RollInText {
    std::size_t start = 0, length = 0;
};

// Every expression with dice in the line, from left to right, each as long as it reads.
std::vector<RollInText> RollsInText(std::string_view line);

} // namespace engine
