// One roll of a set of identical dice, and the process's one pseudo-random generator.
//
// The generator is a 32-bit linear congruential sequence seeded from the clock on the
// first roll of the process; every roll afterwards continues the same sequence. All
// arithmetic on faces and totals wraps around like signed 32-bit numbers.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// False until the first RollDice of the process; never cleared afterwards.
extern bool Seeded;
// The whole state of the generator; 0 until seeded.
extern std::uint32_t GeneratorState;

// Sets GeneratorState to the milliseconds since midnight of the current UTC time of day.
void SeedFromClock();

// The seed for a time of day: ((hour * 60 + minute) * 60 + second) * 1000 + millisecond,
// from 0 at midnight to 86399999 at 23:59:59.999.
std::uint32_t clockSeed(int hour, int minute, int second, int millisecond);

// Advances the generator and returns a number from 0 to range - 1 (range taken as unsigned).
std::int32_t DrawBelow(std::int32_t range);

// Rolls NumDice dice of Sides faces (0: fudge dice) and writes the roll result text,
// such as "3+5+[1]+6 = 14" or "14", into ResultText. Seeds the generator on the first call
// of the process. Any dice count is rolled in full; a drop with no dice subtracts nothing.
// Never fails.
void RollDice(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier, std::int32_t Minimum,
    bool DropHigh, bool DropLow, bool ShowEach, std::string& ResultText);

} // namespace engine
