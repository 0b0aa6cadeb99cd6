#include "engine/RollEngine.h"

#include "engine/AppendRoll.h"

#include <array>
#include <charconv>
#include <chrono>
#include <vector>

namespace engine {

bool Seeded = false;
std::uint32_t GeneratorState = 0;

namespace {

constexpr std::uint32_t Multiplier = 134775813;

// One step of the generator on a local copy of the state: the roll loop keeps the state in
// a register instead of reloading the global after every store of a face.
inline std::uint32_t drawBelow(std::uint32_t& state, std::uint32_t range)
{
    state = state * Multiplier + 1;
    return static_cast<std::uint32_t>((std::uint64_t { range } * state) >> 32);
}

// Up to this many dice the faces live on the stack; larger rolls take a heap buffer.
constexpr std::size_t FixedSlots = 1001;

struct DrawnDice {
    std::uint32_t sum = 0; // wraps like a signed 32-bit sum
    std::int32_t highIndex = 0, lowIndex = 0;
    std::int32_t highFace = 0, lowFace = 0;
};

// Draws count faces of range + offset (offset 1 for ordinary dice, -1 for fudge dice); keeps
// them in faces when KeepFaces. Only a strictly greater or smaller face moves the highest or
// lowest die, so among equal faces the first one in roll order wins.
template <bool KeepFaces>
DrawnDice drawDice(std::int32_t count, std::uint32_t range, std::uint32_t offset, std::int32_t* faces)
{
    DrawnDice dice;
    std::uint32_t state = GeneratorState;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto face = static_cast<std::int32_t>(drawBelow(state, range) + offset);
        if constexpr (KeepFaces)
            faces[i] = face;
        if (i == 0) {
            dice.highFace = dice.lowFace = face;
        } else if (face < dice.lowFace) {
            dice.lowFace = face;
            dice.lowIndex = i;
        } else if (face > dice.highFace) {
            dice.highFace = face;
            dice.highIndex = i;
        }
        dice.sum += static_cast<std::uint32_t>(face);
    }
    GeneratorState = state;
    return dice;
}

// Sum, modifier and drops wrap around; a drop with no dice subtracts nothing; the minimum is a
// signed floor.
std::int32_t totalOf(const DrawnDice& dice, std::int32_t count, std::int32_t Modifier, std::int32_t Minimum,
    bool DropHigh, bool DropLow)
{
    std::uint32_t total = dice.sum + static_cast<std::uint32_t>(Modifier);
    if (count > 0 && DropHigh)
        total -= static_cast<std::uint32_t>(dice.highFace);
    if (count > 0 && DropLow)
        total -= static_cast<std::uint32_t>(dice.lowFace);
    const auto signedTotal = static_cast<std::int32_t>(total);
    return signedTotal < Minimum ? Minimum : signedTotal;
}

// "-2147483648" is the widest number; with a fudge "+" in front, "+2147483647" is as wide.
constexpr std::size_t MaxNumberWidth = 11;

// The number in decimal, with a "+" in front when a fudge value is 0 or more.
inline char* writeNumber(char* out, std::int32_t value, bool fudge)
{
    if (fudge && value >= 0)
        *out++ = '+';
    return std::to_chars(out, out + MaxNumberWidth, value).ptr;
}

std::size_t decimalWidth(std::uint32_t value)
{
    std::size_t width = 1;
    while (value >= 10) {
        value /= 10;
        ++width;
    }
    return width;
}

// Widest text a face can have: a sign and a digit for fudge dice, at most the digits of
// Sides for ordinary dice, anything a signed 32-bit number can show for negative Sides.
std::size_t faceWidth(std::int32_t Sides, bool fudge)
{
    if (fudge)
        return 2;
    if (Sides < 0)
        return 11;
    return decimalWidth(static_cast<std::uint32_t>(Sides));
}

// Writes straight into the caller's text: a large roll is written once, not copied.
void appendEachDie(const std::int32_t* faces, std::int32_t count, const DrawnDice& dice, bool fudge,
    std::int32_t Sides, bool DropHigh, bool DropLow, std::int32_t total, std::string& text)
{
    const std::size_t start = text.size();
    text.resize(start + longestRollText(count, Sides, true));
    char* const begin = text.data();
    char* out = begin + start;
    const char separator = fudge ? ' ' : '+';
    const std::int32_t highDropped = DropHigh ? dice.highIndex : -1;
    const std::int32_t lowDropped = DropLow ? dice.lowIndex : -1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (i > 0)
            *out++ = separator;
        const bool dropped = i == highDropped || i == lowDropped;
        if (dropped)
            *out++ = '[';
        out = writeNumber(out, faces[i], fudge);
        if (dropped)
            *out++ = ']';
    }
    for (const char c : { ' ', '=', ' ' })
        *out++ = c;
    out = writeNumber(out, total, fudge);
    text.resize(std::size_t(out - begin));
}

} // namespace

std::size_t longestRollText(std::int32_t NumDice, std::int32_t Sides, bool ShowEach)
{
    // A "+" and the total, or: a separator and a face per die, two bracket pairs, " = +" and the total.
    constexpr std::size_t Total = 1 + MaxNumberWidth;
    if (!ShowEach)
        return Total;
    const std::size_t count = NumDice > 0 ? std::size_t(NumDice) : 0;
    return count * (1 + faceWidth(Sides, Sides == 0)) + 4 + 3 + Total;
}

std::uint32_t clockSeed(int hour, int minute, int second, int millisecond)
{
    return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond);
}

void SeedFromClock()
{
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const hh_mm_ss timeOfDay { now - floor<days>(now) };
    GeneratorState = clockSeed(int(timeOfDay.hours().count()), int(timeOfDay.minutes().count()),
        int(timeOfDay.seconds().count()), int(timeOfDay.subseconds().count()));
}

std::int32_t DrawBelow(std::int32_t range)
{
    return static_cast<std::int32_t>(drawBelow(GeneratorState, static_cast<std::uint32_t>(range)));
}

std::int32_t appendRoll(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier, std::int32_t Minimum,
    bool DropHigh, bool DropLow, bool ShowEach, std::string& text)
{
    if (!Seeded) {
        SeedFromClock();
        Seeded = true;
    }
    const bool fudge = Sides == 0;
    const std::uint32_t range = fudge ? 3u : static_cast<std::uint32_t>(Sides);
    const std::uint32_t offset = fudge ? std::uint32_t(-1) : 1u;
    const std::int32_t count = NumDice > 0 ? NumDice : 0;

    if (!ShowEach) {
        const DrawnDice dice = drawDice<false>(count, range, offset, nullptr);
        const std::int32_t total = totalOf(dice, count, Modifier, Minimum, DropHigh, DropLow);
        char number[MaxNumberWidth + 1];
        char* end = writeNumber(number, total, fudge);
        text.append(number, std::size_t(end - number));
        return total;
    }

    std::array<std::int32_t, FixedSlots> fixedFaces;
    std::vector<std::int32_t> moreFaces;
    std::int32_t* faces = fixedFaces.data();
    if (std::size_t(count) > FixedSlots) {
        moreFaces.resize(std::size_t(count));
        faces = moreFaces.data();
    }
    const DrawnDice dice = drawDice<true>(count, range, offset, faces);
    const std::int32_t total = totalOf(dice, count, Modifier, Minimum, DropHigh, DropLow);
    appendEachDie(faces, count, dice, fudge, Sides, DropHigh, DropLow, total, text);
    return total;
}

void RollDice(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier, std::int32_t Minimum,
    bool DropHigh, bool DropLow, bool ShowEach, std::string& ResultText)
{
    ResultText.clear();
    appendRoll(NumDice, Sides, Modifier, Minimum, DropHigh, DropLow, ShowEach, ResultText);
}

} // namespace engine
