// From the roll form's texts to the notepad lines of one roll.
//
// ComposeRoll reads the five field texts (ReadInteger and the keywords "None", "Fudge",
// "F", "f"), builds the roll description such as "7x { 4d6 -low }", rolls every
// repetition through RollDice and lays the results out on one line or several.
// Invalid input throws before any die is rolled, so a failed roll changes nothing.
#pragma once

#include "engine/EngineError.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A field text that is not a number: "'two' is not a valid integer value", with the text whole
// as the form's message box shows it.
// Its short message quotes a long text only in part.
class ConversionError : public EngineError {
public:
    explicit ConversionError(const std::string& text);
};

// A text in single quotes for a message; one longer than a line's worth only around the place
// at, "..." standing for the rest.
std::string QuotedShortly(std::string_view text, std::size_t at = 0);

// A roll too large to make in reasonable time and memory.
class RollTooLarge : public EngineError {
public:
    using EngineError::EngineError;
};

// The value that "None" in the minimum field stands for.
inline constexpr std::int32_t NoMinimum = -32000;
// Bounds on one press of the roll button.
inline constexpr std::int64_t MaxRepetitions = 100000;
inline constexpr std::int64_t MaxDicePerRoll = 1000000;

struct RollRequest {
    std::string NumDice, NumSides, Modifier, NumTimes, MinimumRoll;
    bool DropHigh = false, DropLow = false;

    bool operator==(const RollRequest&) const = default;
};

struct RollOptions {
    bool ShowEachDie = true, MultilineRoll = true, ClearBeforeRoll = true;
};

struct RollOutput {
    bool ClearFirst = false;
    // The roll's description, "7x { 4d6 -low }", as the lines give it.
    std::string Description;
    std::vector<std::string> Lines;
    // Each repetition's total, in roll order, as its result text shows it.
    std::vector<std::int32_t> Totals;
};

// Leading spaces, an optional sign and decimal digits, or "$" and up to 8 hexadecimal
// digits; the value must fit a signed 32-bit number. Throws ConversionError otherwise.
std::int32_t ReadInteger(const std::string& text);

// The five fields as numbers; "None" in the minimum field reads as NoMinimum, a fudge
// keyword in the sides field as 0.
struct RollNumbers {
    std::int32_t NumDice, NumSides, Modifier, NumTimes, MinimumRoll;
};

// What the bound on dice counts: all repetitions together, when every line of the roll is kept
// until the roll is over (the notepad), or each repetition alone, when each line is handed on
// as soon as it is made (RollLines to a stream).
enum class DiceBound { WholeRoll, EachRepetition };

// Reads the fields as a roll does: in the same order, with the same messages, within the
// same bounds. Throws ConversionError for the first field that cannot be read, RollTooLarge
// for a roll beyond the bounds above.
RollNumbers ReadRollNumbers(const RollRequest& request, DiceBound bound = DiceBound::WholeRoll);

// The roll's description, such as "7x { 4d6 -low }": numbers as read, the sides and minimum
// texts as typed.
std::string DescribeRoll(const RollRequest& request, const RollNumbers& numbers);

// Throws as ReadRollNumbers does; in both cases no die has been rolled.
RollOutput ComposeRoll(const RollRequest& request, const RollOptions& options);

// Called after each repetition's result text is written at the end of line, with its total;
// what it appends to line follows that result.
using EachResult = std::function<void(std::int32_t total, std::string& line)>;

// The lines of ComposeRoll for numbers already read, each handed to take as soon as it is
// complete, so that a caller writing them out need not hold them all. ClearBeforeRoll is the
// caller's to apply.
void RollLines(const RollRequest& request, const RollNumbers& numbers, const RollOptions& options,
    const std::function<void(std::string&&)>& take, const EachResult& eachResult = {});

} // namespace engine
