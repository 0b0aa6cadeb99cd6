// dice-roll as a user runs it, timed as whole processes: start to exit for one small roll,
// rolls per second of a long run, and the exact odds of a few rolls, the last two beside
// Debian's dicelab doing the same work in the same run.
//
//     bench_dice_roll [--runs 301] [--long-runs 3] [--odds-runs 31] [--no-dicelab] [--program PATH]
//
// Every run is a fresh process started with posix_spawn, its standard output sent to
// /dev/null, timed from just before the spawn to the return of waitpid.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double StartTargetMs = 2;
constexpr double RollsRatioTarget = 4;

constexpr int LongRunRolls = 100000;
const std::vector<std::string> LongRun = { "--times", "100000", "1000d6", "--no-each" };
const std::string LongRunDicelab = "sum 1000#d6;";

// The exact odds of a roll, and the most that dice-roll's time may be of dicelab's.
struct OddsRoll {
    const char* roll;
    const char* dicelab;
    double ratioAim;
};

const OddsRoll OddsRolls[] = {
    { "4d6-low", "sum(drop low 1 4#d6);", 0.5 },
    { "100d6", "sum 100#d6;", 0.5 },
    { "1000d6", "sum 1000#d6;", 0.1 },
    { "8d6-low", "sum(drop low 1 8#d6);", 0.01 },
};

struct Run {
    double wallMs = 0, cpuMs = 0;
    int status = 0;
};

// Runs program with args; input, if given, is its standard input through a pipe.
Run runProcess(
    const std::string& program, const std::vector<std::string>& args, const std::string& input = {})
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int pipeEnds[2] = { -1, -1 };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!input.empty()) {
        if (pipe(pipeEnds) != 0 || write(pipeEnds[1], input.data(), input.size()) != ssize_t(input.size())) {
            std::perror("pipe");
            std::exit(1);
        }
        close(pipeEnds[1]);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    }

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program.c_str());
        std::exit(1);
    }
    rusage usage {};
    wait4(child, &run.status, 0, &usage);
    run.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    posix_spawn_file_actions_destroy(&actions);
    if (pipeEnds[0] >= 0)
        close(pipeEnds[0]);
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), run.status);
        std::exit(1);
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double wallMs, cpuMs;
    // The median over the rounds of this command's wall-clock time over the first command's in
    // the same round: steadier than a ratio of medians when the machine's load drifts.
    double ratioToFirst;
};

// Median of runs alternating between the programs, so that both meet the same load.
std::vector<Timing> alternate(int runs,
    const std::vector<std::pair<std::string, std::vector<std::string>>>& commands,
    const std::vector<std::string>& inputs)
{
    std::vector<std::vector<double>> wall(commands.size()), cpu(commands.size()), ratio(commands.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const Run run = runProcess(commands[c].first, commands[c].second, inputs[c]);
            wall[c].push_back(run.wallMs);
            cpu[c].push_back(run.cpuMs);
            ratio[c].push_back(run.wallMs / wall[0].back());
        }
    }
    std::vector<Timing> timings;
    for (std::size_t c = 0; c < commands.size(); ++c)
        timings.push_back({ median(wall[c]), median(cpu[c]), median(ratio[c]) });
    return timings;
}

bool report(const char* what, double value, double target, bool atMost)
{
    const bool met = atMost ? value <= target : value >= target;
    std::printf(
        "%-44s %10.3f   aim %s %g: %s\n", what, value, atMost ? "<=" : ">=", target, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char* argv[])
{
    int runs = 301, longRuns = 3, oddsRuns = 31;
    bool dicelab = true;
    std::string diceRoll = DICE_ROLL_PATH;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--long-runs") && i + 1 < argc)
            longRuns = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--odds-runs") && i + 1 < argc)
            oddsRuns = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-dicelab"))
            dicelab = false;
        else if (!std::strcmp(argv[i], "--program") && i + 1 < argc)
            diceRoll = argv[++i];
        else {
            std::fprintf(stderr,
                "usage: bench_dice_roll [--runs N] [--long-runs N] [--odds-runs N] [--no-dicelab] [--program "
                "PATH]\n");
            return 2;
        }
    }
    bool allMet = true;

    // A process that does nothing shows what starting any process costs on this machine.
    runProcess(diceRoll, { "4d6" }); // warm the page cache
    const std::vector<Timing> start
        = alternate(runs, { { diceRoll, { "4d6" } }, { "true", {} } }, { "", "" });
    std::printf("%d runs each, medians\n", runs);
    std::printf("%-44s %10.2f ms wall, %.2f ms CPU\n", "true (any process)", start[1].wallMs, start[1].cpuMs);
    std::printf("%-44s %10.2f ms wall, %.2f ms CPU\n", "dice-roll 4d6", start[0].wallMs, start[0].cpuMs);
    allMet &= report("dice-roll 4d6, ms start to exit", start[0].wallMs, StartTargetMs, true);

    if (!dicelab) {
        const Run longRun = runProcess(diceRoll, LongRun);
        std::printf("%-44s %10.0f rolls/s\n", "dice-roll --times 100000 1000d6 --no-each",
            LongRunRolls / (longRun.wallMs / 1e3));
        return allMet ? 0 : 1;
    }

    const std::string countText = std::to_string(LongRunRolls);
    const std::vector<Timing> rolls = alternate(longRuns,
        { { diceRoll, LongRun }, { "dicelab", { "-e", "-n", countText } } }, { "", LongRunDicelab });
    std::printf("\n%d runs each, medians; 100000 rolls of 1000d6\n", longRuns);
    std::printf("%-44s %10.0f rolls/s (%.0f ms)\n", "dice-roll --times 100000 1000d6 --no-each",
        LongRunRolls / (rolls[0].wallMs / 1e3), rolls[0].wallMs);
    std::printf("%-44s %10.0f rolls/s (%.0f ms)\n", ("dicelab -e -n 100000: " + LongRunDicelab).c_str(),
        LongRunRolls / (rolls[1].wallMs / 1e3), rolls[1].wallMs);
    allMet &= report("rolls per second, dice-roll over dicelab", rolls[1].wallMs / rolls[0].wallMs,
        RollsRatioTarget, false);

    // A process that does nothing beside the same dicelab shows how low the ratio can go here.
    std::printf("\n%d runs each, medians; exact odds, dice-roll --odds ROLL beside dicelab -c and true;\n"
                "ratios over dicelab's time, the median of the rounds' ratios\n",
        oddsRuns);
    for (const OddsRoll& roll : OddsRolls) {
        const std::vector<Timing> odds = alternate(oddsRuns,
            { { "dicelab", { "-c" } }, { diceRoll, { "--odds", roll.roll } }, { "true", {} } },
            { roll.dicelab, "", "" });
        std::printf("%-10s dicelab %8.2f ms, dice-roll %8.2f ms, true %6.2f ms (ratio %.3f)\n", roll.roll,
            odds[0].wallMs, odds[1].wallMs, odds[2].wallMs, odds[2].ratioToFirst);
        allMet &= report(("  dice-roll --odds " + std::string(roll.roll) + " over dicelab").c_str(),
            odds[1].ratioToFirst, roll.ratioAim, true);
    }
    return allMet ? 0 : 1;
}
