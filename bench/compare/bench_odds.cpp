// The exact odds of four large rolls, each beside Debian's dicelab working out the same
// distribution with its exact calculation (dicelab -c) in the same run.
//
// Each of our runs is a fresh DistributionOfRoll; the table gives the median wall-clock and
// processor time of several runs. dicelab runs as a child process with a time limit and a
// memory limit, and its printed distribution is compared total by total with ours, so that the
// two times are of the same result. Before the table, small rolls that both work out in a
// moment show that each dicelab expression means the same roll as ours.
//
//     bench_odds [--runs 7] [--limit 60] [--no-dicelab]
#include "engine/RollNotation.h"
#include "engine/RollOdds.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// More than dicelab needs for the rolls it finishes; its convolution of 1000d1000 grows past
// 3 GiB within two minutes, which a machine shared with other work should not give it.
constexpr rlim_t kDicelabMemory = rlim_t(4) << 30;
// dicelab prints chances with six decimals.
constexpr double kDicelabPrecision = 1e-6;
constexpr double kTargetMs = 100;

struct Roll {
    const char* name;
    std::int32_t NumDice, Sides;
    bool DropHigh, DropLow;
    // The same roll in dicelab's language; a fudge die is d3-2 (-1, 0 or +1).
    const char* dicelab;
};

const Roll kCases[] = {
    { "100d100, drop high and low", 100, 100, true, true, "sum(drop high 1 drop low 1 100#d100);" },
    { "1000d1000", 1000, 1000, false, false, "sum 1000#d1000;" },
    { "16d10, drop low", 16, 10, false, true, "sum(drop low 1 16#d10);" },
    { "1001dF, drop high and low", 1001, 0, true, true, "sum(drop high 1 drop low 1 1001#(d3-2));" },
};

// Small rolls on which both count every outcome in a moment. dicelab's drops leave a single
// die's total at 0 where ours subtract it twice, so every roll with both drops has two dice
// or more. dicelab's plain sum of repeated dice loses the negative totals ("sum 2#(d3-2)"
// gives no -2 or -1, "sum 2#(0-d3)" always 0), so fudge dice without drops are summed as d3
// and shifted; through a drop, as in the fudge roll timed below, it counts d3-2 correctly.
const Roll kChecks[] = {
    { "3d6", 3, 6, false, false, "sum 3#d6;" },
    { "4d6, drop low", 4, 6, false, true, "sum(drop low 1 4#d6);" },
    { "5d6, drop high", 5, 6, true, false, "sum(drop high 1 5#d6);" },
    { "4d10, drop high and low", 4, 10, true, true, "sum(drop high 1 drop low 1 4#d10);" },
    { "4dF", 4, 0, false, false, "sum(4#d3)-8;" },
    { "5dF, drop high and low", 5, 0, true, true, "sum(drop high 1 drop low 1 5#(d3-2));" },
};

struct Options {
    int runs = 7;
    int limitSeconds = 60;
    bool dicelab = true;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double processCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

engine::RollDistribution distributionOf(const Roll& roll)
{
    return engine::DistributionOfRoll(
        roll.NumDice, roll.Sides, 0, engine::NoMinimum, roll.DropHigh, roll.DropLow);
}

struct OurTiming {
    double wallMs = 0, cpuMs = 0;
    // The first run in this process, before the engine keeps any Fourier transform of that
    // length for the next count; the later runs are the recounts after a change of the roll.
    double firstWallMs = 0;
    engine::RollDistribution odds;
    std::string refused; // OddsOutOfReach's message when the roll was not worked out
};

OurTiming timeOurs(const Roll& roll, int runs)
{
    OurTiming timing;
    std::vector<double> wall, cpu;
    for (int run = 0; run < runs; ++run) {
        const double cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        try {
            timing.odds = distributionOf(roll);
        } catch (const engine::OddsOutOfReach& error) {
            timing.refused = error.what();
            return timing;
        }
        wall.push_back(msSince(start));
        cpu.push_back(processCpuMs() - cpuStart);
    }
    timing.firstWallMs = wall.front();
    timing.wallMs = median(wall);
    timing.cpuMs = median(cpu);
    return timing;
}

enum class DicelabEnd { Finished, TimedOut, Failed, Missing };

struct DicelabRun {
    DicelabEnd end = DicelabEnd::Failed;
    double wallMs = 0, cpuMs = 0;
    std::map<std::int64_t, double> chances;
    std::string error; // the first line dicelab wrote to its error output
};

std::string firstLine(std::FILE* file)
{
    std::rewind(file);
    char line[200] = "";
    if (!std::fgets(line, sizeof line, file))
        return {};
    line[std::strcspn(line, "\n")] = '\0';
    return line;
}

std::map<std::int64_t, double> readDistribution(std::FILE* file)
{
    std::map<std::int64_t, double> chances;
    std::rewind(file);
    long long total = 0;
    double chance = 0;
    while (std::fscanf(file, "%lld %lf", &total, &chance) == 2)
        chances[total] = chance;
    return chances;
}

[[noreturn]] void execDicelab(std::FILE* input, std::FILE* output, std::FILE* errors)
{
    dup2(fileno(input), STDIN_FILENO);
    dup2(fileno(output), STDOUT_FILENO);
    dup2(fileno(errors), STDERR_FILENO);
    const rlimit memory { kDicelabMemory, kDicelabMemory };
    setrlimit(RLIMIT_AS, &memory);
    execlp("dicelab", "dicelab", "-c", static_cast<char*>(nullptr));
    _exit(127);
}

// One run of `dicelab -c` on the expression, ended after limitSeconds.
DicelabRun runDicelab(const std::string& expression, int limitSeconds)
{
    DicelabRun run;
    std::FILE* input = std::tmpfile();
    std::FILE* output = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    if (!input || !output || !errors) {
        run.error = "no temporary file";
        return run;
    }
    std::fputs(expression.c_str(), input);
    std::fputs("\n", input);
    std::fflush(input);
    std::rewind(input);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
        execDicelab(input, output, errors);
    int status = 0;
    rusage usage {};
    bool timedOut = false;
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (msSince(start) > limitSeconds * 1e3) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    run.wallMs = msSince(start);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    run.error = firstLine(errors);
    if (timedOut)
        run.end = DicelabEnd::TimedOut;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        run.end = DicelabEnd::Missing;
    else if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.error.empty()) {
        run.chances = readDistribution(output);
        run.end = run.chances.empty() ? DicelabEnd::Failed : DicelabEnd::Finished;
    } else if (WIFSIGNALED(status) && run.error.empty())
        run.error = std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (memory limit "
            + std::to_string(kDicelabMemory >> 30) + " GiB?)";
    std::fclose(input);
    std::fclose(output);
    std::fclose(errors);
    return run;
}

// The largest difference between the two chances of any total that either gives.
double largestDifference(const engine::RollDistribution& ours, const std::map<std::int64_t, double>& theirs)
{
    const auto ourChance = [&](std::int64_t total) {
        const std::int64_t i = total - ours.Lowest;
        return i >= 0 && i < std::int64_t(ours.Chance.size()) ? ours.Chance[std::size_t(i)] : 0.0;
    };
    double largest = 0;
    for (std::size_t i = 0; i < ours.Chance.size(); ++i) {
        const auto found = theirs.find(ours.Lowest + std::int64_t(i));
        largest = std::max(largest, std::abs(ours.Chance[i] - (found == theirs.end() ? 0.0 : found->second)));
    }
    for (const auto& [total, chance] : theirs)
        largest = std::max(largest, std::abs(ourChance(total) - chance));
    return largest;
}

const char* agreement(double difference)
{
    return difference <= kDicelabPrecision ? "agree" : "DISAGREE";
}

double sumOfChances(const engine::RollDistribution& odds)
{
    double sum = 0;
    for (double chance : odds.Chance)
        sum += chance;
    return sum;
}

// Returns false when dicelab is not there, after saying so.
bool checkSameRolls(int limitSeconds)
{
    std::printf("Same roll in both (dicelab prints six decimals, so 'agree' means within %.0e):\n",
        kDicelabPrecision);
    for (const Roll& roll : kChecks) {
        const DicelabRun theirs = runDicelab(roll.dicelab, limitSeconds);
        if (theirs.end == DicelabEnd::Missing) {
            std::printf("  dicelab is not installed (apt-get install dicelab): our times only\n\n");
            return false;
        }
        if (theirs.end != DicelabEnd::Finished) {
            std::printf("  %-24s dicelab gave no distribution: %s\n", roll.name, theirs.error.c_str());
            continue;
        }
        engine::RollDistribution ours;
        try {
            ours = distributionOf(roll);
        } catch (const engine::OddsOutOfReach& error) {
            std::printf("  %-24s ours: %s\n", roll.name, error.what());
            continue;
        }
        // The chance of the median total from both, as a sample to read.
        const auto found = theirs.chances.find(ours.Median);
        const double difference = largestDifference(ours, theirs.chances);
        std::printf("  %-24s %-42s P(%d) ours %.6f, dicelab %.6f; largest difference %.1e: %s\n", roll.name,
            roll.dicelab, ours.Median, ours.Chance[std::size_t(ours.Median - ours.Lowest)],
            found == theirs.chances.end() ? 0.0 : found->second, difference, agreement(difference));
    }
    std::printf("\n");
    return true;
}

struct DicelabTiming {
    std::optional<double> wallMs, cpuMs; // set when it finished
    double spentMs = 0, spentCpuMs = 0; // before it was stopped otherwise
    std::string outcome;
};

// Runs dicelab up to `runs` times, but once only when it does not finish.
DicelabTiming timeDicelab(const Roll& roll, const OurTiming& ours, const Options& options)
{
    DicelabTiming timing;
    std::vector<double> wall, cpu;
    for (int run = 0; run < options.runs; ++run) {
        const DicelabRun result = runDicelab(roll.dicelab, options.limitSeconds);
        if (result.end != DicelabEnd::Finished) {
            timing.spentMs = result.wallMs;
            timing.spentCpuMs = result.cpuMs;
            timing.outcome = result.end == DicelabEnd::TimedOut
                ? "did not finish within " + std::to_string(options.limitSeconds) + " s"
                : "failed: " + result.error;
            return timing;
        }
        wall.push_back(result.wallMs);
        cpu.push_back(result.cpuMs);
        if (run == 0) {
            if (ours.refused.empty()) {
                const double difference = largestDifference(ours.odds, result.chances);
                char text[80];
                std::snprintf(text, sizeof text, "largest difference from ours %.1e: %s", difference,
                    agreement(difference));
                timing.outcome = text;
            } else
                timing.outcome = "finished; ours is out of reach, nothing to compare";
            // A slow finish is not worth repeating: its median would add little.
            if (result.wallMs > 5e3)
                break;
        }
    }
    timing.wallMs = median(wall);
    timing.cpuMs = median(cpu);
    return timing;
}

// A ratio in a column of 10, with "+" when it is only a lower bound.
void printRatio(double ratio, bool atLeast)
{
    char text[32];
    std::snprintf(text, sizeof text, ratio < 10 ? "%.2fx%s" : "%.0fx%s", ratio, atLeast ? "+" : "");
    std::printf(" %10s", text);
}

void printRow(const Roll& roll, const OurTiming& ours, const DicelabTiming* theirs)
{
    std::printf("%-27s", roll.name);
    if (!ours.refused.empty())
        std::printf(" %31s", "out of reach");
    else
        std::printf(" %9.2f %9.2f %11.2f", ours.firstWallMs, ours.wallMs, ours.cpuMs);
    if (!theirs) {
        std::printf("\n");
        return;
    }
    if (theirs->wallMs) {
        std::printf(" %12.1f %11.1f", *theirs->wallMs, *theirs->cpuMs);
        if (ours.refused.empty()) {
            printRatio(*theirs->wallMs / ours.wallMs, false);
            printRatio(*theirs->cpuMs / ours.cpuMs, false);
        }
    } else {
        std::printf(" %11.0f+ %10.0f+", theirs->spentMs, theirs->spentCpuMs);
        if (ours.refused.empty()) {
            printRatio(theirs->spentMs / ours.wallMs, true);
            printRatio(theirs->spentCpuMs / ours.cpuMs, true);
        }
    }
    std::printf("\n");
}

void printSanity(const Roll& roll, const OurTiming& ours)
{
    if (!ours.refused.empty()) {
        std::printf("  %-27s %s\n", roll.name, ours.refused.c_str());
        return;
    }
    const engine::RollDistribution& odds = ours.odds;
    std::printf("  %-27s totals %d..%d, sum of chances - 1 = %+.1e, mean %.4f, sd %.4f, median %d; %s\n",
        roll.name, odds.Lowest, odds.highest(), sumOfChances(odds) - 1, odds.Mean, odds.StandardDeviation,
        odds.Median, ours.wallMs < kTargetMs ? "within 100 ms" : "OVER 100 ms");
}

Options readOptions(int argc, char* argv[])
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--limit" && i + 1 < argc)
            options.limitSeconds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--no-dicelab")
            options.dicelab = false;
        else {
            std::fprintf(stderr, "usage: %s [--runs N] [--limit SECONDS] [--no-dicelab]\n", argv[0]);
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    Options options = readOptions(argc, argv);
    if (options.dicelab)
        options.dicelab = checkSameRolls(options.limitSeconds);

    std::vector<OurTiming> ours;
    std::vector<DicelabTiming> theirs;
    for (const Roll& roll : kCases) {
        ours.push_back(timeOurs(roll, options.runs));
        if (options.dicelab)
            theirs.push_back(timeDicelab(roll, ours.back(), options));
    }

    std::printf("Exact distributions in ms: our first run in this process, then the median of %d runs;\n"
                "target under %.0f ms. The ratios are dicelab's median over ours.\n",
        options.runs, kTargetMs);
    std::printf("%-27s %9s %9s %11s", "roll", "ours 1st", "ours wall", "ours CPU");
    if (options.dicelab)
        std::printf(" %12s %11s %10s %10s", "dicelab wall", "dicelab CPU", "ratio wall", "ratio CPU");
    std::printf("\n");
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        printRow(kCases[i], ours[i], options.dicelab ? &theirs[i] : nullptr);
    if (options.dicelab)
        std::printf("(+: dicelab was stopped; its time and the ratio are at least this)\n");

    std::printf("\nOur distributions:\n");
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        printSanity(kCases[i], ours[i]);
    if (options.dicelab) {
        std::printf("\ndicelab -c, memory limit %d GiB:\n", int(kDicelabMemory >> 30));
        for (std::size_t i = 0; i < std::size(kCases); ++i)
            std::printf("  %-27s %-46s %s\n", kCases[i].name, kCases[i].dicelab, theirs[i].outcome.c_str());
    }
    return 0;
}
