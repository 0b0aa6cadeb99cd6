/*
 * Implements the dice-roll command. readCommandLine turns the arguments into a Command, and
 * writeRoll parses the roll text as either the form's shorthand (a RollRequest) or a dice
 * expression. For each kind it reads and bounds-checks the numbers, then either writes an odds
 * table or seeds the engine's generator and writes rolled lines as the engine hands them over.
 * runDiceRoll reports usage and engine errors as UsageError, and a stream that failed during
 * writing as WriteFailed.
 */
#include "cli/DiceRollCommand.h"

#include "common/ProgramVersion.h"
#include "engine/OddsTable.h"
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"
#include "engine/RollOdds.h"
#include "engine/RollShorthand.h"
#include "engine/notation/ExpressionOdds.h"
#include "engine/notation/ExpressionParser.h"
#include "engine/notation/ExpressionRoller.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>

namespace cli {

namespace {

// Written out as is for --help; the options it lists are the ones readCommandLine matches.
constexpr const char* HelpText = R"(Usage: dice-roll [OPTION]... ROLL
Rolls dice as Tamblers Dice Roller does and writes the lines its notepad would show.

ROLL is a roll's shorthand as the notepad shows it, such as "3x { 4d6+1 -low >= 3 }".
The braces and the repeat count "Nx" may be left out: 4d6-low, "2dF+1 >= 0".
The sides are a number or F, f or Fudge for fudge dice; a number may be written
in hexadecimal after "$".

ROLL may also be a dice expression: groups of dice and whole numbers joined by
"+" and "-", without spaces, such as 1d20+1d4+3; a repeat count and braces as
above. A group is [N]dS, [N]d% or [N]dF, then modifiers in any order:
  4d6r1         reroll a die while it shows 1 (at most 100 times)
  2d6ro<=2      reroll a die once if it shows 2 or less
  1d8!          a die showing its highest face adds another (at most 100)
  3d6!>=5       ... or one showing a face that matches: =N, <N, <=N, >N, >=N
  1d6!!         compound: the added dice go into the die that exploded
  1d6!p         penetrate: each added die counts one less
  4d6kh3        keep the 3 highest dice (k3 too); 2d20kl1 keeps the lowest
  4d6dl1        drop the lowest die; 4d6dh1 drops the highest
  12d6t5        count the dice showing 5 or more instead of adding them
  6d10t8f1      ... less one for each die showing 1 or less
A text that is the form's shorthand is read as the shorthand: 10d10>=8 is a
minimum of 8, and 1d20+5 the form's roll of 1d20 with a modifier of 5.

  --each        list every die of a repetition (the default)
  --no-each     give each repetition's total alone
  --one-line    write the whole roll on one line
  --times N     repeat the roll N times, in place of its own "Nx"
  --seed N      start the generator at state N (0 to 4294967295), so that the
                same command rolls the same dice again
  --luck        after each result, the share of rolls that give at least as much
  --odds        write the exact odds of one repetition instead of rolling; a roll
                of more than 4194304 possible totals, or more than about a
                second's work to count, is refused with what would fit
  --help        show this help and exit
  --version     show the version and exit

Exit status: 0 when done, 1 when the output could not be written, 2 when the
command line or the roll could not be read.
)";

// A command line that cannot be followed, as opposed to a roll that cannot be read.
class UsageProblem : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Command {
    std::string roll;
    // These are the defaults before any flag is read; the flags below only switch ShowEachDie and
    // MultilineRoll.
    engine::RollOptions options { true, true, false };
    // Kept as text so the engine reads and checks it the same way as a shorthand's own "Nx".
    std::optional<std::string> times;
    // Empty means each run draws its seed from std::random_device.
    std::optional<std::uint32_t> seed;
    bool odds = false, luck = false, help = false, version = false;
};

// from_chars into a uint32 rejects a sign, spaces and overflow. "4294967296" fails with
// result_out_of_range, and "12x" stops at 'x', so stop != end. The empty check makes "" an error
// whatever from_chars reports for it.
std::uint32_t readSeed(const std::string& text)
{
    std::uint32_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, seed);
    if (text.empty() || problem != std::errc() || stop != end)
        throw UsageProblem("'" + text + "' is not a valid seed (a number from 0 to 4294967295)");
    return seed;
}

// Arguments that do not start with "--" are joined with single spaces, so an unquoted `3x { 4d6
// -low }` becomes one roll text; "-low" is roll text, not an option. After "--", every argument is
// roll text. A later option overrides an earlier one.
Command readCommandLine(const std::vector<std::string>& args)
{
    Command command;
    bool optionsOver = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsOver || arg.rfind("--", 0) != 0) {
            command.roll += (command.roll.empty() ? "" : " ") + arg;
            continue;
        }
        // name is the part before '=', so "--times=5" and "--times 5" both work. Flags compare the
        // whole argument, so "--each=1" is an unknown option.
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto value = [&] {
            if (equals != std::string::npos)
                return arg.substr(equals + 1);
            if (i + 1 == args.size())
                throw UsageProblem("option '" + name + "' needs a value");
            // Takes the next argument even if it starts with "--".
            return args[++i];
        };
        if (arg == "--")
            optionsOver = true;
        else if (arg == "--each")
            command.options.ShowEachDie = true;
        else if (arg == "--no-each")
            command.options.ShowEachDie = false;
        else if (arg == "--one-line")
            command.options.MultilineRoll = false;
        else if (arg == "--odds")
            command.odds = true;
        else if (arg == "--luck")
            command.luck = true;
        else if (arg == "--help")
            command.help = true;
        else if (arg == "--version")
            command.version = true;
        else if (name == "--times")
            command.times = value();
        else if (name == "--seed")
            command.seed = readSeed(value());
        else
            throw UsageProblem("unknown option '" + arg + "'");
    }
    return command;
}

// Writes no flush per line; runDiceRoll flushes once and then checks the stream.
void writeLine(std::ostream& out, const std::string& line)
{
    out.write(line.data(), std::streamsize(line.size()));
    out.put('\n');
}

// Without a seed, every run draws one of its own: the program's clock seed would give runs
// started within the same millisecond, as a script's are, the same dice.
void seedGenerator(const std::optional<std::uint32_t>& seed)
{
    engine::GeneratorState = seed ? *seed : std::random_device {}();
    engine::Seeded = true;
}

// Separate lines go out as they are made; a roll on one line is held whole until it ends.
engine::DiceBound diceBound(const Command& command)
{
    return command.options.MultilineRoll ? engine::DiceBound::EachRepetition : engine::DiceBound::WholeRoll;
}

// Each result with its luck: "14 (at least as high in 27.2 % of rolls)".
engine::EachResult withLuck(const std::optional<engine::RollDistribution>& odds)
{
    // With no odds, the result is an empty EachResult, so lines get no suffix.
    if (!odds)
        return {};
    // Captures odds by reference; in both callers odds is a local that lives until the rolling
    // call returns.
    return [&odds](std::int32_t total, std::string& line) {
        line += " (" + engine::AtLeastAsHigh(*odds, total) + ")";
    };
}

// Takes the expression by value so that --times can replace its count and text.
void writeExpressionRoll(const Command& command, engine::DiceExpression expression, std::ostream& out)
{
    if (command.times) {
        expression.times = engine::ReadInteger(*command.times);
        expression.timesText = *command.times;
    }
    // Checked before the odds or the dice, so a roll that is too large writes nothing.
    engine::CheckExpressionBounds(expression, diceBound(command));
    // --odds takes the place of rolling: no seed is drawn and no die is rolled.
    if (command.odds) {
        const engine::RollDistribution odds = engine::DistributionOfExpression(expression);
        for (const std::string& line : engine::OddsTableLines(expression.description(), odds))
            writeLine(out, line);
        return;
    }
    std::optional<engine::RollDistribution> odds;
    if (command.luck)
        odds = engine::DistributionOfExpression(expression);
    seedGenerator(command.seed);
    engine::RollExpressionLines(
        expression, command.options, [&](std::string&& line) { writeLine(out, line); }, withLuck(odds));
}

void writeRoll(const Command& command, std::ostream& out)
{
    // When the text is also valid shorthand, the shorthand reading is the one returned, as the
    // help describes.
    engine::ParsedRoll parsed = engine::ParseRoll(command.roll);
    if (auto* expression = std::get_if<engine::DiceExpression>(&parsed)) {
        writeExpressionRoll(command, std::move(*expression), out);
        return;
    }
    engine::RollRequest& request = std::get<engine::RollRequest>(parsed);
    // Replaced before ReadRollNumbers, so the --times text is checked as the shorthand's count
    // would be.
    if (command.times)
        request.NumTimes = *command.times;
    // Reads the counts, sides and modifier from the request and checks them against the bound that
    // fits the line layout.
    const engine::RollNumbers numbers = engine::ReadRollNumbers(request, diceBound(command));
    if (command.odds) {
        // The distribution takes the numbers as read, plus the drop counts from the request.
        const engine::RollDistribution odds = engine::DistributionOfRoll(numbers.NumDice, numbers.NumSides,
            numbers.Modifier, numbers.MinimumRoll, request.DropHigh, request.DropLow);
        for (const std::string& line : engine::OddsTableLines(engine::DescribeRoll(request, numbers), odds))
            writeLine(out, line);
        return;
    }
    // Worked out before any die is rolled: a roll whose odds are out of reach writes nothing.
    std::optional<engine::RollDistribution> odds;
    if (command.luck)
        odds = engine::DistributionOfRoll(numbers.NumDice, numbers.NumSides, numbers.Modifier,
            numbers.MinimumRoll, request.DropHigh, request.DropLow);
    seedGenerator(command.seed);
    engine::RollLines(
        request, numbers, command.options, [&](std::string&& line) { writeLine(out, line); }, withLuck(odds));
}

} // namespace

// --help wins over --version and over any roll, so "--help 3d6" prints only the help. Exceptions
// other than the two caught below pass to the caller.
int runDiceRoll(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    try {
        const Command command = readCommandLine(args);
        if (command.help)
            out << HelpText;
        else if (command.version)
            out << "dice-roll " DICE_VERSION "\n";
        else if (command.roll.empty())
            throw UsageProblem("no roll given");
        else
            writeRoll(command, out);
    } catch (const UsageProblem& problem) {
        // Also the result of a missing option value, an unknown option or a bad seed.
        err << "dice-roll: " << problem.what() << "\nTry 'dice-roll --help' for more information.\n";
        return UsageError;
    } catch (const engine::EngineError& problem) {
        // The roll's shorthand, its fields or its odds: all read before anything is written.
        err << "dice-roll: " << problem.shortMessage() << "\n";
        return UsageError;
    }
    // Flushes once, so that a write that fails at flush time is also reported.
    out.flush();
    // Any failure bit set during writing, including one set mid-roll, makes the exit status
    // WriteFailed after output has already been written.
    if (!out) {
        err << "dice-roll: the output could not be written\n";
        return WriteFailed;
    }
    return 0;
}

} // namespace cli
