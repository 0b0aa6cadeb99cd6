#include "engine/OddsTable.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string>

namespace engine {

namespace {

// More rows than this would bury the notes around the table; neighbouring totals share a row.
constexpr std::size_t MostRows = 200;
// Chances of the ends of a table that show as zero; each end left out has less than this.
constexpr double Unseen = 0.5e-6;

std::string padLeft(const std::string& text, std::size_t width)
{
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

struct Row {
    std::string totals, chance, atLeast;
};

// A chance as a percentage with decimals digits after the point, without the sign: "0" and "100"
// for the impossible and the certain, and "<0.1" or ">99.9" (with as many decimals) for a chance
// that would show as one of them without being so.
std::string percentage(double chance, int decimals)
{
    if (chance <= 0)
        return "0";
    if (chance >= 1)
        return "100";
    // The C library's printf takes its decimal point from the process's locale, which a desktop
    // program sets from the user's: a notepad table and dice-roll would then write different
    // text. to_chars writes the one fixed form whatever the locale.
    char text[32];
    const std::to_chars_result end
        = std::to_chars(text, text + sizeof text, chance * 100, std::chars_format::fixed, decimals);
    const std::string shown(text, end.ptr);
    const std::string zeros(std::size_t(decimals), '0');
    if (shown == "0." + zeros)
        return "<0." + zeros.substr(1) + "1";
    if (shown == "100." + zeros)
        return ">99." + std::string(std::size_t(decimals), '9');
    return shown;
}

// value with two decimals; "0.00" for a negative value that rounds to zero.
std::string twoDecimals(double value)
{
    char text[32];
    const std::to_chars_result end
        = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    const std::string shown(text, end.ptr);
    return shown == "-0.00" ? "0.00" : shown;
}

} // namespace

std::string FormatChance(double chance)
{
    return percentage(chance, 4) + "%";
}

std::vector<std::string> OddsTableLines(const std::string& description, const RollDistribution& odds)
{
    // The totals listed: from the first whose chance, with every lower one's, shows, to the last
    // that shows with every higher one's.
    std::size_t first = 0, last = odds.Chance.size() - 1;
    for (double below = odds.Chance[first]; first < last && below < Unseen; below += odds.Chance[first])
        ++first;
    for (double above = odds.Chance[last]; last > first && above < Unseen; above += odds.Chance[last])
        --last;

    const std::size_t count = last - first + 1;
    const std::size_t perRow = (count + MostRows - 1) / MostRows;
    std::vector<Row> rows { { "Total", "Chance", "At least" } };
    std::vector<std::size_t> rowStarts;
    for (std::size_t from = first; from <= last; from += perRow) {
        const std::size_t to = std::min(from + perRow - 1, last);
        const std::int32_t low = odds.Lowest + std::int32_t(from), high = odds.Lowest + std::int32_t(to);
        const double chance = std::accumulate(
            odds.Chance.begin() + std::ptrdiff_t(from), odds.Chance.begin() + std::ptrdiff_t(to) + 1, 0.0);
        rows.push_back(
            { low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high),
                FormatChance(chance), {} });
        rowStarts.push_back(from);
    }
    // Each row's chance of at least its lowest total, by one running sum from the highest total
    // down: the additions of chanceAtLeast, in its order, without starting over for every row.
    double atLeast = 0;
    std::size_t summedFrom = odds.Chance.size();
    for (std::size_t row = rowStarts.size(); row-- > 0;) {
        while (summedFrom > rowStarts[row])
            atLeast += odds.Chance[--summedFrom];
        rows[row + 1].atLeast = FormatChance(summedFrom == 0 ? 1.0 : PossibleNotCertain(atLeast));
    }

    std::size_t totalsWidth = 0, chanceWidth = 0;
    for (const Row& row : rows) {
        totalsWidth = std::max(totalsWidth, row.totals.size());
        chanceWidth = std::max({ chanceWidth, row.chance.size(), row.atLeast.size() });
    }
    std::vector<std::string> lines { "Odds: " + description };
    for (const Row& row : rows)
        lines.push_back(padLeft(row.totals, totalsWidth) + "  " + padLeft(row.chance, chanceWidth) + "  "
            + padLeft(row.atLeast, chanceWidth));
    if (first > 0 || last + 1 < odds.Chance.size())
        lines.push_back("Totals left out at either end have less than 0.0001% together.");
    return lines;
}

std::string StatisticsLine(const RollDistribution& odds)
{
    return "Mean: " + twoDecimals(odds.Mean) + "; Standard deviation: " + twoDecimals(odds.StandardDeviation)
        + "; Median: " + std::to_string(odds.Median) + "; Lowest: " + std::to_string(odds.Lowest)
        + "; Highest: " + std::to_string(odds.highest());
}

std::string FormatShare(double chance)
{
    return percentage(chance, 1);
}

namespace {

// "at most as high in 4.2 %": side is "at least" or "at most".
std::string asHighIn(const char* side, double chance)
{
    return std::string(side) + " as high in " + FormatShare(chance) + " %";
}

} // namespace

std::string AtLeastAsHigh(const RollDistribution& odds, std::int32_t total)
{
    return asHighIn("at least", odds.chanceAtLeast(total)) + " of rolls";
}

std::string LuckOfTotal(const RollDistribution& odds, std::int32_t total)
{
    return std::to_string(total) + ": " + AtLeastAsHigh(odds, total) + ", "
        + asHighIn("at most", odds.chanceAtMost(total));
}

std::string LuckOfRoll(const RollDistribution& odds, const std::vector<std::int32_t>& totals)
{
    if (totals.empty())
        return {};
    const auto [lowest, highest] = std::minmax_element(totals.begin(), totals.end());
    if (*lowest == *highest)
        return LuckOfTotal(odds, *lowest);
    return "Highest " + std::to_string(*highest) + ": " + AtLeastAsHigh(odds, *highest) + ". Lowest "
        + std::to_string(*lowest) + ": " + asHighIn("at most", odds.chanceAtMost(*lowest)) + " of rolls.";
}

} // namespace engine
