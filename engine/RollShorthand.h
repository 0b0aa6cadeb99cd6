// Reading a roll's shorthand back: "3x { 4d6+1 -low >= 3 }" into the roll form's fields.
//
// The shorthand is what DescribeRoll writes and the notepad shows, with the braces and the
// repeat count "Nx" optional and spaces free between its parts, so "4d6-low" and
// "2dF+1 >= 0" read too. The sides and the minimum keep their texts as written ("F",
// "Fudge", " 6", "$A"), the other fields take the texts the form would hold. The parser
// checks the shape only: the numbers are read afterwards by ReadRollNumbers, with the
// field rules and messages of a roll from the form.
#pragma once

#include "engine/RollNotation.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A text that is not a roll's shorthand; the message says what was expected and where:
// "'4dx' is not a roll: expected the sides (a number, "F" or "Fudge") at column 3". A text
// longer than a line is quoted only around that column.
class ShorthandError : public EngineError {
public:
    ShorthandError(const std::string& message, std::size_t column)
        : EngineError(message)
        , where(column)
    {
    }

    // The column the message names, from 1: how far the text was read as a roll.
    std::size_t column() const { return where; }

private:
    std::size_t where;
};

// The roll that text describes. A part left out takes the form's text for it: "+0" for the
// modifier, "1" for the repeat count, "None" for the minimum. Throws ShorthandError.
RollRequest ParseRollShorthand(std::string_view text);

// The roll held by a line of the notepad, if any: a shorthand alone, or headed "Dice Roll: "
// or "Odds: ", or in braces and followed by the results of a roll on one line.
std::optional<RollRequest> RollShorthandInLine(std::string_view line);

} // namespace engine
