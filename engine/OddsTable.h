// The odds of a roll as plain text: the chances the odds window shows, the table it
// appends to the notepad, and the luck of a rolled total that the window and dice-roll --luck
// give.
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

// The roll's statistics on one line, as the odds window shows them:
// "Mean: 7.00; Standard deviation: 2.42; Median: 7; Lowest: 2; Highest: 12".
std::string StatisticsLine(const RollDistribution& odds);

// A share of all rolls as a percentage with one decimal, "27.2"; "<0.1" and ">99.9" for a share
// that is neither none nor all yet would show as one of them, "0" and "100" for none and all.
std::string FormatShare(double chance);

// How a rolled total stands among all rolls: "at least as high in 27.2 % of rolls".
std::string AtLeastAsHigh(const RollDistribution& odds, std::int32_t total);

// The luck of one rolled total from both sides:
// "14: at least as high in 27.2 % of rolls, at most as high in 80.1 %".
std::string LuckOfTotal(const RollDistribution& odds, std::int32_t total);

// The luck of a roll's repetitions: that of its total when they all gave the same, else that
// of the highest and the lowest, each from the side that tells how far out it lies:
// "Highest 17: at least as high in 5.1 % of rolls. Lowest 6: at most as high in 4.2 % of rolls."
// Empty for no repetitions.
std::string LuckOfRoll(const RollDistribution& odds, const std::vector<std::int32_t>& totals);

} // namespace engine
