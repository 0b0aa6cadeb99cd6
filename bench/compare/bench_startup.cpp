// Start-up time and idle memory of the dice roller beside a comparable Qt text editor.
//
// The program starts a private Xvfb (no window manager, so nothing but the program itself
// decides when its window appears), watches the root window for MapNotify, and for each run
// fork/execs the program under test with a fresh, empty home folder. The start-up time is
// from just before fork() to the first map of a top-level window that is not a pop-up
// (override-redirect); about one second later the resident memory (VmRSS) is read from
// /proc, then the program is ended. The two programs take turns run by run, so that other
// load on the machine falls on both alike, and each gets one warm-up run that is not counted.
//
//   bench_startup [--runs N] [--program PATH] [--editor NAME]
#include "bench/compare/XvfbSession.h"

#include <cstdio>
#include <string>
#include <vector>

#ifndef DICE_ROLLER_PATH
#define DICE_ROLLER_PATH "dice-roller"
#endif

using namespace bench;

namespace {

constexpr int IdleWaitMs = 1000;

struct RunResult {
    double startupMs = 0;
    double cpuMs = 0;
    long rssKb = -1;
    std::string title;
};

RunResult runOnce(const std::string& program, const std::string& display, MapWatcher& watcher)
{
    const FreshHome home;
    watcher.drain();
    const auto start = Clock::now();
    Process process = launch(program, {}, freshEnvironment(home.path, display), home.path);
    const std::optional<xcb_window_t> window = watcher.waitForMap(process.pidfd);
    const auto shown = Clock::now();

    RunResult result;
    if (window) {
        result.startupMs = msBetween(start, shown);
        result.cpuMs = cpuMs(process.pid);
        result.title = watcher.title(*window);
        waitReadable(process.pidfd, IdleWaitMs); // sleeps, unless the program ends early
        result.rssKb = residentKb(process.pid);
    }
    endProcess(process);
    if (!window)
        fail(program + " showed no window within " + std::to_string(MapTimeoutMs / 1000) + " s");
    return result;
}

struct Subject {
    std::string label;
    std::string path;
    std::vector<RunResult> runs;
};

void report(const std::vector<Subject>& subjects, int runs, const std::string& display)
{
    std::printf("\nStart-up: from fork() to the main window mapped; CPU: processor time used by then;\n"
                "VmRSS: resident memory ~%d ms later. %d runs each after one warm-up,\n"
                "Xvfb %s 1280x800x24, fresh HOME per run, load average now %s\n\n",
        IdleWaitMs, runs, display.c_str(), loadAverage().c_str());
    std::printf("%-12s %10s %8s %8s %13s %10s   %s\n", "program", "median ms", "min ms", "max ms",
        "median CPU ms", "VmRSS MiB", "window title");
    for (const Subject& subject : subjects) {
        std::vector<double> times, cpu;
        std::vector<long> rss;
        for (const RunResult& run : subject.runs) {
            times.push_back(run.startupMs);
            cpu.push_back(run.cpuMs);
            rss.push_back(run.rssKb);
        }
        std::printf("%-12s %10.1f %8.1f %8.1f %13.1f %10.1f   %s\n", subject.label.c_str(), median(times),
            *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
            median(cpu), static_cast<double>(median(rss)) / 1024.0, subject.runs.front().title.c_str());
    }
}

int run(int argc, char** argv)
{
    int runs = 15;
    std::string program = DICE_ROLLER_PATH;
    std::string editor = "featherpad";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--program")
            program = argv[i + 1];
        else if (option == "--editor")
            editor = argv[i + 1];
        else
            fail("unknown option " + option + " (known: --runs N, --program PATH, --editor NAME)");
    }

    std::vector<Subject> subjects { { "dice-roller", program, {} } };
    if (const std::optional<std::string> editorPath = findInPath(editor))
        subjects.push_back({ editor, *editorPath, {} });
    else
        std::printf("NOTE: %s is not installed, so there is nothing to compare with.\n"
                    "      Install it with: apt-get install -y %s\n",
            editor.c_str(), editor.c_str());

    VirtualDisplay display;
    MapWatcher watcher(display.name);
    for (Subject& subject : subjects)
        runOnce(subject.path, display.name, watcher);
    for (int i = 0; i < runs; ++i)
        for (Subject& subject : subjects)
            subject.runs.push_back(runOnce(subject.path, display.name, watcher));
    report(subjects, runs, display.name);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_startup: %s\n", error.what());
        return 1;
    }
}
