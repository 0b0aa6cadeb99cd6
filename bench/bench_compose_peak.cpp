// Time and peak memory of the largest rolls the form accepts, each in a fresh child process
// so that its peak resident size is its own. With two arguments (dice, repetitions) it
// makes just that roll in this process, for use under a tool such as time -v.
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* dice;
    const char* sides;
    const char* times;
    bool multiline;
};

double cpuMilliseconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Prints the wall-clock and processor time of one roll and the size of its text.
void composeOnce(const Case& roll)
{
    engine::RollRequest request;
    request.NumDice = roll.dice;
    request.NumSides = roll.sides;
    request.Modifier = "+0";
    request.NumTimes = roll.times;
    request.MinimumRoll = "None";
    request.DropHigh = request.DropLow = true;
    const double cpuStart = cpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    const engine::RollOutput output = engine::ComposeRoll(request, { true, roll.multiline, true });
    const auto end = std::chrono::steady_clock::now();
    const double cpu = cpuMilliseconds() - cpuStart;
    std::size_t bytes = 0;
    for (const std::string& line : output.Lines)
        bytes += line.size();
    std::printf("%-42s %7.1f ms (cpu %7.1f ms) %9zu bytes", roll.name,
        std::chrono::duration<double, std::milli>(end - start).count(), cpu, bytes);
}

long peakKibInChild(const Case* roll)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        if (roll)
            composeOnce(*roll);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage {};
    wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 3) {
        const Case roll { "roll", argv[1], "6", argv[2], true };
        composeOnce(roll);
        std::printf("\n");
        return 0;
    }
    const Case cases[] = {
        { "1000000 d6 x 1, each die, several lines", "1000000", "6", "1", true },
        { "1000 d6 x 1000, each die, several lines", "1000", "6", "1000", true },
        { "1000 d6 x 1000, each die, one line", "1000", "6", "1000", false },
        { "1000000 d2000000000 x 1, each die, lines", "1000000", "2000000000", "1", true },
        { "1000000 d-1 x 1, each die, several lines", "1000000", "-1", "1", true },
    };
    const long baseline = peakKibInChild(nullptr);
    std::printf("peak resident size of a child that rolls nothing: %ld KiB\n", baseline);
    for (const Case& roll : cases) {
        const long peak = peakKibInChild(&roll);
        std::printf("  peak %6.1f MiB\n", double(peak) / 1024.0);
    }
    return 0;
}
