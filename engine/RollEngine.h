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

// Sets GeneratorState to the milliseconds since midnight UTC.
void SeedFromClock();

// Advances the generator and returns a number from 0 to range - 1 (range taken as unsigned).
std::int32_t DrawBelow(std::int32_t range);

// Rolls NumDice dice of Sides faces (0: fudge dice) and writes the roll result text,
// such as "3+5+[1]+6 = 14" or "14", into ResultText. Never fails.
void RollDice(std::int32_t NumDice, std::int32_t Sides, std::int32_t Modifier, std::int32_t Minimum,
              bool DropHigh, bool DropLow, bool ShowEach, std::string& ResultText);

} // namespace engine
