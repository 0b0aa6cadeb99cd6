// The odds of a roll as plain text: the chances the odds window shows, and the table it
// appends to the notepad.
#pragma once

#include "engine/RollOdds.h"

#include <string>
#include <vector>

namespace engine {

// A chance as a percentage with four decimals, "12.5000%"; a chance that is not zero but
// would show as zero reads "<0.0001%", and one that is not certain but would show as 100
// reads ">99.9999%".
std::string FormatChance(double chance);

// The lines of the table under the roll's description: a heading line "Odds of <description>",
// a header row, then one row per total (total, chance, chance of at least this). Totals
// at either end whose chances show as zero are left out; a long table groups neighbouring
// totals into ranges such as "1000-1009".
std::vector<std::string> OddsTableLines(const std::string& description, const RollDistribution& odds);

} // namespace engine
