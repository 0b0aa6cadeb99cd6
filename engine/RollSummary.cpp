#include "engine/RollSummary.h"

#include <string_view>

namespace engine {

namespace {

// The result text of a roll's only repetition: what follows "1: " on the second line, or the
// description and a blank on the one line.
std::string_view onlyResult(const RollOutput& output, bool multiline)
{
    if (output.Lines.empty())
        return {};
    const std::string_view line = output.Lines.back();
    const std::size_t prefix = multiline ? std::string_view("1: ").size() : output.Description.size() + 1;
    return prefix <= line.size() ? line.substr(prefix) : std::string_view();
}

// The dice of a result text such as "6+2+[1] = 8"; empty when the text is the bare total.
std::string_view diceOf(std::string_view result, std::int32_t total)
{
    const std::string suffix = " = " + std::to_string(total);
    if (result.size() <= suffix.size() || result.substr(result.size() - suffix.size()) != suffix)
        return {};
    return result.substr(0, result.size() - suffix.size());
}

// The roll's description without its braces and doubled blanks: "3x 4d6 -low" for
// "3x { 4d6 -low }".
std::string plainDescription(const std::string& description)
{
    std::string plain;
    for (const char c : description) {
        if (c == '{' || c == '}')
            continue;
        if (c == ' ' && (plain.empty() || plain.back() == ' '))
            continue;
        plain += c;
    }
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

} // namespace

std::string SummariseRoll(const RollOutput& output, bool multiline)
{
    std::string totals;
    for (const std::int32_t total : output.Totals) {
        if (!totals.empty())
            totals += ", ";
        totals += std::to_string(total);
    }
    if (output.Totals.size() == 1) {
        const std::string_view dice = diceOf(onlyResult(output, multiline), output.Totals.front());
        if (!dice.empty())
            totals += " (" + std::string(dice) + ")";
    }
    if (totals.empty())
        totals = "no totals";
    return totals + "; " + plainDescription(output.Description);
}

} // namespace engine
