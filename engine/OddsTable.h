// The odds of a roll as plain text: the chances the odds window shows, and the table it
// appends to the notepad.
#pragma once

#include "engine/RollOdds.h"

#include <string>
#include <vector>

namespace engine {

// A chance as a percentage with four decimals, "12.5000%"; "0%" and "100%" for the impossible
// and the certain. A chance that is not zero but would show as zero reads "<0.0001%", and one
// that is not certain but would show as 100 reads ">99.9999%".
std::string FormatChance(double chance);

// The lines of the table under the roll's description: "Odds: { 4d6 -low }", a header row,
// then one row per total (total, chance, chance of at least this) in right-aligned columns.
// Totals at either end whose chances together show as zero are left out, with a line saying
// so; a long table lists neighbouring totals together, "1000 to 1009", in at most 200 rows.
std::vector<std::string> OddsTableLines(const std::string& description, const RollDistribution& odds);

} // namespace engine
