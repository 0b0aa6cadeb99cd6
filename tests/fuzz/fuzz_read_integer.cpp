// ReadInteger against a second, independent reading of the same rule built on std::from_chars.
#include "engine/RollNotation.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Reads text the way ReadInteger is expected to: leading spaces skipped, then either '$' and a hex
// bit pattern, or an optional single '+' and a decimal that must fill the rest of the text.
std::optional<std::int32_t> referenceRead(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(first);
    if (text.front() == '$') {
        text.remove_prefix(1);
        if (text.empty())
            return std::nullopt;
        // Leading zeros don't count toward the eight-digit limit, so "$000000001" holds one digit;
        // all zeros gives npos, clamped to an empty view that reads as 0.
        const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
        if (digits.size() > 8)
            return std::nullopt;
        if (digits.empty())
            return 0;
        std::uint32_t pattern = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pattern, 16);
        if (error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        // Eight hex digits give the full 32 bits, so "$FFFFFFFF" comes back as -1.
        return static_cast<std::int32_t>(pattern);
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes no '+', so it is removed here; "+-5" is refused, since from_chars would
        // otherwise accept the '-'.
        if (text.empty() || text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything left unread fails, including trailing spaces: "12 " is refused.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = referenceRead(text);
    try {
        const std::int32_t value = engine::ReadInteger(text);
        check(expected == value);
        // Every accepted value must read back from its plain decimal form.
        check(engine::ReadInteger(std::to_string(value)) == value);
    } catch (const engine::ConversionError& error) {
        check(!expected);
        // The message quotes the whole text (what() ends at a zero byte, so compare up to it).
        const std::string message = "'" + text + "' is not a valid integer value";
        check(std::strcmp(error.what(), message.c_str()) == 0);
    }
    return 0;
}
