// Placeholder: the plain table until its layout lands.
#include "engine/OddsTable.h"

#include <cstdio>

namespace engine {

std::string FormatChance(double chance)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f%%", chance * 100);
    return text;
}

std::vector<std::string> OddsTableLines(const std::string& description, const RollDistribution& odds)
{
    std::vector<std::string> lines { "Odds of " + description, "Total  Chance  At least" };
    for (std::size_t i = 0; i < odds.Chance.size(); ++i) {
        const std::int32_t total = odds.Lowest + std::int32_t(i);
        lines.push_back(std::to_string(total) + "  " + FormatChance(odds.Chance[i]) + "  "
            + FormatChance(odds.chanceAtLeast(total)));
    }
    return lines;
}

} // namespace engine
