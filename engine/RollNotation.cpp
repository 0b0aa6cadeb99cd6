/*
 * Reads the text fields of a roll request into signed 32-bit numbers, refuses rolls too large
 * before anything is drawn, and writes the roll's description and result lines. ReadRollNumbers
 * parses each field through ReadInteger, which reads "$" hexadecimal or decimal, and then runs
 * checkBounds. ComposeRoll collects lines and totals through RollLines, which calls appendRoll
 * once per repetition, so the shared generator advances in order. Bad input throws ConversionError
 * or RollTooLarge, and QuotedShortly quotes only part of a long text.
 */
#include "engine/RollNotation.h"

#include "engine/AppendRoll.h"

#include <algorithm>

namespace engine {

namespace {

// The most of a text a message quotes: about a line's worth with the rest of the message.
constexpr std::size_t QuotedAtMost = 60;

// Being [[noreturn]] lets the readers below call this in place of a return value.
[[noreturn]] void failConversion(const std::string& text)
{
    throw ConversionError(text);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "$" and up to 8 significant hexadecimal digits: a 32-bit pattern read as a signed number.
std::int32_t readHexadecimal(const std::string& text, std::size_t first)
{
    // A lone "$" with no digits is refused.
    if (first == text.size())
        failConversion(text);
    std::uint32_t pattern = 0;
    int significantDigits = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        if (digit < 0)
            failConversion(text);
        // Leading zeros are not counted, so "$000000001" is accepted. "$FFFFFFFF" gives the
        // pattern 0xFFFFFFFF, which reads as -1.
        if (pattern != 0 || digit != 0)
            ++significantDigits;
        if (significantDigits > 8)
            failConversion(text);
        // With at most 8 significant digits, no set bit is ever shifted out.
        pattern = (pattern << 4) | std::uint32_t(digit);
    }
    return static_cast<std::int32_t>(pattern);
}

// An optional sign, then decimal digits only, within the signed 32-bit range.
std::int32_t readDecimal(const std::string& text, std::size_t first)
{
    // first is the index of a non-space character, so text[first] exists.
    const bool negative = text[first] == '-';
    if (negative || text[first] == '+')
        ++first;
    if (first == text.size())
        failConversion(text);
    // The limit is 2^31, so "-2147483648" is accepted and "2147483648" is refused below. Checking
    // after each digit keeps magnitude under ten times the limit, well within 64 bits.
    constexpr std::int64_t MagnitudeLimit = std::int64_t { 1 } << 31;
    std::int64_t magnitude = 0;
    for (std::size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            failConversion(text);
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > MagnitudeLimit)
            failConversion(text);
    }
    if (!negative && magnitude == MagnitudeLimit)
        failConversion(text);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool isFudgeKeyword(const std::string& text)
{
    return text == "Fudge" || text == "F" || text == "f";
}

// Refused before any draw, so that a refused roll neither seeds nor advances the generator.
void checkBounds(std::int32_t dice, std::int32_t times, const std::string& timesText, DiceBound bound)
{
    // This is checked first, so a huge repetition count gets this message even when the dice are
    // also too many.
    if (times > MaxRepetitions)
        throw RollTooLarge(QuotedShortly(timesText) + " is too many repetitions (at most "
            + std::to_string(MaxRepetitions) + ")");
    // With EachRepetition only one repetition's dice count. Otherwise all repetitions' dice count,
    // and a negative count of dice or repetitions counts as none.
    const std::int64_t repetitions = bound == DiceBound::EachRepetition ? 1 : (times > 0 ? times : 0);
    // The product is taken in 64 bits, so two 32-bit counts cannot wrap.
    const std::int64_t diceRolled = std::int64_t { dice > 0 ? dice : 0 } * repetitions;
    if (diceRolled > MaxDicePerRoll)
        throw RollTooLarge("Too many dice in one roll (at most " + std::to_string(MaxDicePerRoll) + ")");
}

} // namespace

std::string QuotedShortly(std::string_view text, std::size_t at)
{
    if (text.size() <= QuotedAtMost)
        return "'" + std::string(text) + "'";
    // A cut never splits a character of several bytes (UTF-8).
    const auto continues = [&](std::size_t i) { return i < text.size() && (text[i] & 0xC0) == 0x80; };
    // The window starts up to half its width before at, never below 0, and never so late that it
    // runs past the end. For a 100-byte text with at of 90: 90 - 30 = 60, min(60, 40) = 40, so
    // bytes 40 to 100 are quoted.
    std::size_t from = std::min(at - std::min(at, QuotedAtMost / 2), text.size() - QuotedAtMost);
    std::size_t to = from + QuotedAtMost;
    // Both ends step inward off UTF-8 continuation bytes, so the quote may be a few bytes shorter
    // than 60.
    while (continues(from))
        ++from;
    while (continues(to))
        --to;
    return (from > 0 ? "'..." : "'") + std::string(text.substr(from, to - from))
        + (to < text.size() ? "...'" : "'");
}

ConversionError::ConversionError(const std::string& text)
    : EngineError("'" + text + "' is not a valid integer value",
        QuotedShortly(text) + " is not a valid integer value")
{
}

RollNumbers ReadRollNumbers(const RollRequest& request, DiceBound bound)
{
    // The fields are read in this order, which decides the message when several are wrong.
    RollNumbers roll {};
    roll.NumDice = ReadInteger(request.NumDice);
    // "None" is compared exactly, so " None" goes to ReadInteger and fails.
    roll.MinimumRoll = request.MinimumRoll == "None" ? NoMinimum : ReadInteger(request.MinimumRoll);
    // Zero sides is what appendRoll treats as fudge dice.
    roll.NumSides = isFudgeKeyword(request.NumSides) ? 0 : ReadInteger(request.NumSides);
    roll.Modifier = ReadInteger(request.Modifier);
    roll.NumTimes = ReadInteger(request.NumTimes);
    checkBounds(roll.NumDice, roll.NumTimes, request.NumTimes, bound);
    return roll;
}

std::string DescribeRoll(const RollRequest& request, const RollNumbers& roll)
{
    std::string description;
    if (roll.NumTimes > 1)
        description += std::to_string(roll.NumTimes) + "x ";
    // The sides appear as typed, so "F" or "$10" stays as it is.
    description += "{ " + std::to_string(roll.NumDice) + "d" + request.NumSides;
    // A negative modifier brings its own minus: a modifier of -2 gives "3d6-2".
    if (roll.Modifier > 0)
        description += "+";
    if (roll.Modifier != 0)
        description += std::to_string(roll.Modifier);
    description += " ";
    if (request.DropHigh)
        description += "-high";
    if (request.DropLow)
        description += "-low";
    if (request.MinimumRoll != "None")
        description += " >= " + request.MinimumRoll;
    description += " }";
    return description;
}

std::int32_t ReadInteger(const std::string& text)
{
    // Only leading spaces are skipped, so trailing spaces or tabs fail in the readers.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        failConversion(text);
    if (text[first] == '$')
        return readHexadecimal(text, first + 1);
    return readDecimal(text, first);
}

RollOutput ComposeRoll(const RollRequest& request, const RollOptions& options)
{
    const RollNumbers roll = ReadRollNumbers(request);
    RollOutput output;
    output.ClearFirst = options.ClearBeforeRoll;
    output.Description = DescribeRoll(request, roll);
    // A negative NumTimes counts as no repetitions, and no roll is made.
    const std::size_t repetitions = std::size_t(roll.NumTimes > 0 ? roll.NumTimes : 0);
    // One more line for the "Dice Roll:" heading.
    if (options.MultilineRoll)
        output.Lines.reserve(repetitions + 1);
    output.Totals.reserve(repetitions);
    RollLines(
        request, roll, options, [&](std::string&& line) { output.Lines.push_back(std::move(line)); },
        [&](std::int32_t total, std::string&) { output.Totals.push_back(total); });
    return output;
}

void RollLines(const RollRequest& request, const RollNumbers& roll, const RollOptions& options,
    const std::function<void(std::string&&)>& take, const EachResult& eachResult)
{
    const std::string description = DescribeRoll(request, roll);
    // Each call draws from the shared generator and seeds it on the first roll of the process.
    const auto rollInto = [&](std::string& line) {
        const std::int32_t total = appendRoll(roll.NumDice, roll.NumSides, roll.Modifier, roll.MinimumRoll,
            request.DropHigh, request.DropLow, options.ShowEachDie, line);
        if (eachResult)
            eachResult(total, line);
    };
    if (options.MultilineRoll) {
        take("Dice Roll: " + description);
        for (std::int32_t n = 1; n <= roll.NumTimes; ++n) {
            std::string line = std::to_string(n) + ": ";
            rollInto(line);
            take(std::move(line));
        }
    } else {
        std::string line = description + " ";
        // This reserves each repetition's longest text plus ", ", so the single line is not
        // reallocated as it grows.
        if (roll.NumTimes > 0)
            line.reserve(line.size()
                + std::size_t(roll.NumTimes)
                    * (longestRollText(roll.NumDice, roll.NumSides, options.ShowEachDie) + 2));
        for (std::int32_t n = 1; n <= roll.NumTimes; ++n) {
            if (n > 1)
                line += ", ";
            rollInto(line);
        }
        take(std::move(line));
    }
}

} // namespace engine
