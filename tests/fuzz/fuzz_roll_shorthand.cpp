// A roll's shorthand read from arbitrary text: refused with a ShorthandError or read, and a roll
// that is read and whose fields the form accepts describes itself in a shorthand that reads
// back to the same roll. A line of the notepad is never an error, only a roll or none.
#include "engine/RollNotation.h"
#include "engine/RollShorthand.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::RollShorthandInLine(text);
    engine::RollRequest roll;
    engine::RollNumbers numbers {};
    try {
        roll = engine::ParseRollShorthand(text);
        numbers = engine::ReadRollNumbers(roll);
    } catch (const engine::ShorthandError&) {
        return 0;
    } catch (const engine::ConversionError&) {
        return 0;
    } catch (const engine::RollTooLarge&) {
        return 0;
    }
    const std::string description = engine::DescribeRoll(roll, numbers);
    const engine::RollRequest readBack = engine::ParseRollShorthand(description);
    engine::RollNumbers readBackNumbers {};
    try {
        readBackNumbers = engine::ReadRollNumbers(readBack);
    } catch (const engine::RollTooLarge&) {
        // A roll repeated no times rolls no dice, whatever their number, and its shorthand
        // leaves the count out: read back, it is one repetition, which may be too many dice.
        check(numbers.NumTimes < 1);
        return 0;
    }
    check(engine::DescribeRoll(readBack, readBackNumbers) == description);
    check(readBack.NumSides == roll.NumSides && readBack.MinimumRoll == roll.MinimumRoll);
    check(readBack.DropHigh == roll.DropHigh && readBack.DropLow == roll.DropLow);
    check(readBackNumbers.NumDice == numbers.NumDice && readBackNumbers.Modifier == numbers.Modifier);
    check(readBackNumbers.NumTimes == (numbers.NumTimes > 1 ? numbers.NumTimes : 1));
    check(engine::RollShorthandInLine(description).has_value());
    return 0;
}
