// ComposeRoll on arbitrary field texts and flags: no crash, no sanitizer report, the right
// number of lines, one draw per die, and nothing touched when a roll is refused.
//
// Input: one byte of flags (drop high, drop low, show each die, several lines, clear first,
// unseeded), four bytes of generator state, then the five field texts separated by newlines
// (dice, sides, modifier, repetitions, minimum).
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Rolls within the bounds but larger than this are skipped: they are valid, only slow here.
constexpr std::int64_t MaxDiceFuzzed = 4096;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::int64_t readOrZero(const std::string& text)
{
    try {
        const std::int64_t value = engine::ReadInteger(text);
        return value > 0 ? value : 0;
    } catch (const engine::ConversionError&) {
        return 0;
    }
}

// Big but allowed: neither refused nor quick.
bool slowButValid(const engine::RollRequest& request)
{
    const std::int64_t times = readOrZero(request.NumTimes);
    const std::int64_t dice = readOrZero(request.NumDice) * times;
    const bool refused = times > engine::MaxRepetitions || dice > engine::MaxDicePerRoll;
    return !refused && (times > MaxDiceFuzzed || dice > MaxDiceFuzzed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t flags = data[0];
    std::uint32_t state = 0;
    std::memcpy(&state, data + 1, sizeof state);
    std::string_view rest(reinterpret_cast<const char*>(data + 5), size - 5);

    std::string fields[5];
    for (std::string& field : fields) {
        const std::size_t end = rest.find('\n');
        field = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    engine::RollRequest request { fields[0], fields[1], fields[2], fields[3], fields[4] };
    request.DropHigh = flags & 1;
    request.DropLow = flags & 2;
    const engine::RollOptions options { bool(flags & 4), bool(flags & 8), bool(flags & 16) };
    if (slowButValid(request))
        return 0;

    // Unseeded, a roll seeds from the clock: then only the refusals are checked exactly.
    const bool seeded = !(flags & 32);
    engine::Seeded = seeded;
    engine::GeneratorState = state;
    try {
        const engine::RollOutput output = engine::ComposeRoll(request, options);
        const std::int64_t times = readOrZero(request.NumTimes);
        check(output.ClearFirst == options.ClearBeforeRoll);
        check(output.Lines.size() == std::size_t(options.MultilineRoll ? times + 1 : 1));
        check(!options.MultilineRoll || output.Lines.front().starts_with("Dice Roll: "));
        check(engine::Seeded == (seeded || times > 0));
        if (!seeded)
            return 0;
        // One draw per die: stepping the generator as often by hand lands on the same state.
        const std::uint32_t rolled = engine::GeneratorState;
        engine::GeneratorState = state;
        for (std::int64_t i = readOrZero(request.NumDice) * times; i > 0; --i)
            engine::DrawBelow(1);
        check(engine::GeneratorState == rolled);
    } catch (const std::runtime_error&) {
        check(engine::Seeded == seeded && engine::GeneratorState == state);
    }
    return 0;
}
