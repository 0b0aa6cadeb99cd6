#include "engine/RollEngine.h"

namespace engine {

bool Seeded = false;
std::uint32_t GeneratorState = 0;

void SeedFromClock() { }

std::int32_t DrawBelow(std::int32_t) { return 0; }

void RollDice(std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool, bool, bool, std::string& ResultText)
{
    ResultText.clear();
}

} // namespace engine
