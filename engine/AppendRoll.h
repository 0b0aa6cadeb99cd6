// The roll itself, for the engine's own use: RollDice and ComposeRoll both go through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// Like RollDice, but appends the roll result text to text instead of replacing it, so that a
// line of the notepad is written in place without copying each repetition's result. Returns
// the roll's total, as the text shows it.
std::int32_t appendRoll(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier, std::int32_t Minimum,
    bool DropHigh, bool DropLow, bool ShowEach, std::string& text);

// The longest roll result text a roll of these dice can give: room to reserve in advance.
std::size_t longestRollText(std::int32_t NumDice, std::int32_t Sides, bool ShowEach);

} // namespace engine
