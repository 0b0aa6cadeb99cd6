// Opening a 10 MB text file, from the user's command until the window shows the file, in the
// dice roller and in FeatherPad (a small Qt text editor), on the same private Xvfb in one run.
//
// Both programs are the real ones, driven from outside as a user drives them: each run starts
// the program with a fresh, empty home folder, waits until its start-up is over, opens its
// Open dialog with the menu keys (Alt+F O in the dice roller, Ctrl+O in FeatherPad), moves the
// dialog beside the main window so that it covers none of it, types the file's path and
// presses Return. The time runs from just before that Return is sent to the first moment the
// main window's pixels, read back from the X server every few ms, equal the window as it
// finally stays with the file open (but for the blinking caret): the text painted, scroll bar
// and all. That final picture is taken once per program in a warm-up run that is not counted.
//
// FeatherPad is also started with the file as its argument, and without one: from fork() to
// the window showing the file, minus from fork() to the empty window, is its cost of opening
// the file on the way in. The dice roller takes no arguments, so it has no such figure.
//
//   bench_open_file [--runs N] [--program PATH] [--editor NAME] [--pictures FOLDER]
//
// --pictures writes each final picture to FOLDER as a PPM image, to see what was waited for.
#include "bench/startup/XvfbSession.h"
#include "notepad/NotepadFile.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef DICE_ROLLER_PATH
#define DICE_ROLLER_PATH "dice-roller"
#endif

using namespace bench;

namespace {

constexpr std::int64_t FileBytes = 10'000'000;
constexpr int SettleMs = 1500; // after the main window maps, before the open starts
constexpr int DialogPauseMs = 400; // lets the dialog take the move, the focus, the typed path
constexpr int PollMs = 4;
constexpr int ShowTimeoutMs = 30000;
constexpr int StableMs = 1500; // the window unchanged this long counts as finally shown
constexpr int IdleWaitMs = 1000; // after the file is shown, before its memory is read
// Pixels that may differ from the final picture: the caret blinks (one pixel wide, a line high).
constexpr int CaretPixels = 200;

// ---- The file ----------------------------------------------------------------------------

// Lines a notepad holds after long evenings of rolling: a roll with its dice and total, then
// notes, 40 to 80 bytes a line with CR LF breaks; now and then a name with a non-ASCII letter.
struct RollFile {
    std::int64_t bytes = 0;
    std::int64_t lines = 0;
};

RollFile writeRollFile(const fs::path& path)
{
    static const char* const notes[] = { "Brünhild", "attack", "goblin", "save", "vs", "fire", "damage",
        "Orm", "initiative", "round", "hits", "misses", "crit", "heals", "the", "troll", "door", "trap",
        "Sæmund", "luck", "check", "half", "again" };
    std::mt19937 random(5);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    static const int sides[] = { 4, 6, 8, 10, 12, 20, 100 };

    std::string text;
    text.reserve(FileBytes + 100);
    RollFile file;
    while (static_cast<std::int64_t>(text.size()) < FileBytes) {
        const int dice = pick(1, 6), side = sides[pick(0, 6)], modifier = pick(-2, 4);
        std::string line = std::to_string(file.lines + 1) + ": " + std::to_string(dice) + "d"
            + std::to_string(side) + (modifier < 0 ? "" : "+") + std::to_string(modifier) + " {";
        int total = modifier;
        for (int die = 0; die < dice; ++die) {
            const int value = pick(1, side);
            total += value;
            line += die ? '+' : ' ';
            line += std::to_string(value);
        }
        line += " } = " + std::to_string(total) + " ";
        const size_t length = static_cast<size_t>(pick(40, 72));
        while (line.size() < length) {
            line += ' ';
            line += notes[pick(0, static_cast<int>(std::size(notes)) - 1)];
        }
        text += line.substr(0, 80);
        text += "\r\n";
        ++file.lines;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush())
        fail("cannot write " + path.string());
    file.bytes = static_cast<std::int64_t>(text.size());
    return file;
}

// ---- The screen --------------------------------------------------------------------------

struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry geometryOf(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_geometry_reply_t* reply
        = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!reply)
        fail("a window vanished");
    const Geometry geometry { reply->x, reply->y, reply->width, reply->height };
    std::free(reply);
    return geometry;
}

// The window's pixels as the X server holds them (no window covers it), or nothing when the
// window is gone.
std::vector<std::uint32_t> picture(xcb_connection_t* connection, xcb_window_t window, const Geometry& size)
{
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(size.width),
            static_cast<uint16_t>(size.height), ~0u),
        nullptr);
    std::vector<std::uint32_t> pixels;
    if (!reply)
        return pixels;
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
    const size_t count = static_cast<size_t>(xcb_get_image_data_length(reply)) / 4;
    pixels.reserve(count);
    for (size_t i = 0; i < count; ++i)
        pixels.push_back(data[i] & 0xffffffu);
    std::free(reply);
    return pixels;
}

// How many pixels differ, counting no further than limit + 1.
int differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int limit)
{
    if (a.size() != b.size())
        return limit + 1;
    int count = 0;
    for (size_t i = 0; i < a.size() && count <= limit; ++i)
        count += a[i] != b[i];
    return count;
}

void moveWindow(xcb_connection_t* connection, xcb_window_t window, int x, int y)
{
    const uint32_t position[] = { static_cast<uint32_t>(x), static_cast<uint32_t>(y) };
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_flush(connection);
}

void giveFocus(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// Keys typed through the X test extension, by xdotool; waits for it to finish when asked.
pid_t xdotool(const std::string& display, const std::vector<std::string>& arguments, bool wait)
{
    static const std::optional<std::string> path = findInPath("xdotool");
    if (!path)
        fail("xdotool is not installed (apt-get install -y xdotool)");
    const Process tool = launch(*path, arguments, { "DISPLAY=" + display }, fs::current_path());
    close(tool.pidfd);
    if (wait)
        waitpid(tool.pid, nullptr, 0);
    return tool.pid;
}

// ms of processor time the whole process has used so far, threads that have ended included
// (FeatherPad reads files in a thread of its own), in the kernel's 10 ms ticks.
double processCpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t afterName = line.rfind(')');
    if (afterName == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(afterName + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14)
            ticks += std::stod(field); // utime and stime
    return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void writePicture(const fs::path& path, const std::vector<std::uint32_t>& pixels, const Geometry& size)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << size.width << ' ' << size.height << "\n255\n";
    for (const std::uint32_t pixel : pixels) {
        const char rgb[]
            = { static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8), static_cast<char>(pixel) };
        out.write(rgb, 3);
    }
}

// ---- The runs ----------------------------------------------------------------------------

struct Scenario {
    std::string label;
    std::string program;
    std::vector<std::string> arguments;
    // Keys that open the Open dialog; none when the program is started with the file or empty.
    std::vector<std::string> openKeys;
    bool showsFile = true; // the window's title names the file when it is shown
    // The main window as it finally stays, taken in the warm-up run.
    std::vector<std::uint32_t> finalPicture {};
    Geometry finalSize {};
};

struct RunResult {
    double ms = 0;
    double cpuMs = 0;
    long rssKb = -1;
    std::string title;
};

// The xdotool that sends Return, left to run on while the open is timed, reaped at the end.
struct ReturnKey {
    pid_t pid = -1;
    ReturnKey() = default;
    ~ReturnKey()
    {
        if (pid > 0)
            waitpid(pid, nullptr, 0);
    }
    ReturnKey(const ReturnKey&) = delete;
    ReturnKey& operator=(const ReturnKey&) = delete;
};

// A started program, ended however its run ends.
class Running {
public:
    Running(const Scenario& scenario, const FreshHome& home, const std::string& display)
        : process(
            launch(scenario.program, scenario.arguments, freshEnvironment(home.path, display), home.path))
    {
    }
    ~Running() { endProcess(process); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    Process process;
};

class OpenBench {
public:
    OpenBench(const std::string& display, MapWatcher& watcher, std::string filePath)
        : display(display)
        , watcher(watcher)
        , connection(watcher.connection())
        , filePath(std::move(filePath))
        , fileName(fs::path(this->filePath).filename().string())
    {
    }

    // One run; the warm-up run (no result) takes the scenario's final picture.
    std::optional<RunResult> run(Scenario& scenario, bool warmUp)
    {
        const FreshHome home;
        watcher.drain();
        auto start = Clock::now();
        Running running(scenario, home, display);
        const Process& process = running.process;
        const std::optional<xcb_window_t> mapped = watcher.waitForMap(process.pidfd);
        if (!mapped)
            fail(scenario.label + ": no window within " + std::to_string(MapTimeoutMs / 1000) + " s");
        const xcb_window_t window = *mapped;
        double cpuBefore = 0;
        std::vector<std::uint32_t> before;
        ReturnKey returnKey;
        if (!scenario.openKeys.empty()) {
            before = typePathIntoOpenDialog(scenario, process, window);
            cpuBefore = processCpuMs(process.pid);
            start = Clock::now();
            returnKey.pid = xdotool(display, { "key", "Return" }, false);
        }

        const Geometry size = geometryOf(connection, window);
        if (warmUp) {
            scenario.finalPicture = settledPicture(scenario, process, window, size);
            scenario.finalSize = size;
            return std::nullopt;
        }
        if (size.width != scenario.finalSize.width || size.height != scenario.finalSize.height)
            fail(scenario.label + ": the window's size differs from the warm-up run's");
        if (!before.empty() && differingPixels(before, scenario.finalPicture, CaretPixels) <= CaretPixels)
            fail(scenario.label + ": the window looked the same before the open");

        waitUntilShown(scenario, process, window, size);
        RunResult result;
        result.ms = msBetween(start, Clock::now());
        result.cpuMs = processCpuMs(process.pid) - cpuBefore;
        result.title = watcher.title(window);
        if (scenario.showsFile && result.title.find(fileName) == std::string::npos)
            fail(scenario.label + ": the window was shown but its title \"" + result.title
                + "\" names no file");
        waitReadable(process.pidfd, IdleWaitMs);
        result.rssKb = residentKb(process.pid);
        return result;
    }

private:
    // Opens the dialog, moves it off the main window and types the path; the main window's
    // picture just before Return.
    std::vector<std::uint32_t> typePathIntoOpenDialog(
        const Scenario& scenario, const Process& process, xcb_window_t window)
    {
        waitReadable(process.pidfd, SettleMs);
        giveFocus(connection, window);
        std::vector<std::string> keys { "key", "--delay", "150" };
        keys.insert(keys.end(), scenario.openKeys.begin(), scenario.openKeys.end());
        xdotool(display, keys, true);
        const std::optional<xcb_window_t> dialog = watcher.waitForMap(process.pidfd);
        if (!dialog)
            fail(scenario.label + ": the Open dialog did not appear");
        const Geometry main = geometryOf(connection, window);
        moveWindow(connection, *dialog, main.x + main.width + 40, 0);
        giveFocus(connection, *dialog);
        waitReadable(process.pidfd, DialogPauseMs);
        xdotool(display, { "type", "--delay", "5", filePath }, true);
        waitReadable(process.pidfd, DialogPauseMs);
        return picture(connection, window, geometryOf(connection, window));
    }

    void waitUntilShown(
        const Scenario& scenario, const Process& process, xcb_window_t window, const Geometry& size)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ShowTimeoutMs);
        for (;;) {
            const std::vector<std::uint32_t> now = picture(connection, window, size);
            if (differingPixels(now, scenario.finalPicture, CaretPixels) <= CaretPixels)
                return;
            if (now.empty() || Clock::now() > deadline || waitReadable(process.pidfd, PollMs))
                fail(scenario.label + ": the window did not come to show the file");
        }
    }

    // The window once it names the file (when it should) and has not changed for StableMs.
    std::vector<std::uint32_t> settledPicture(
        const Scenario& scenario, const Process& process, xcb_window_t window, const Geometry& size)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ShowTimeoutMs);
        while (scenario.showsFile && watcher.title(window).find(fileName) == std::string::npos) {
            if (Clock::now() > deadline || waitReadable(process.pidfd, 50))
                fail(scenario.label
                    + ": the window never named the file (did the Open dialog take the path?)");
        }
        std::vector<std::uint32_t> stable = picture(connection, window, size);
        auto stableSince = Clock::now();
        while (Clock::now() - stableSince < std::chrono::milliseconds(StableMs)) {
            if (Clock::now() > deadline || waitReadable(process.pidfd, 100))
                fail(scenario.label + ": the window never stopped changing");
            std::vector<std::uint32_t> now = picture(connection, window, size);
            if (differingPixels(now, stable, CaretPixels) > CaretPixels) {
                stable = std::move(now);
                stableSince = Clock::now();
            }
        }
        return stable;
    }

    std::string display;
    MapWatcher& watcher;
    xcb_connection_t* connection;
    std::string filePath;
    std::string fileName;
};

// ---- The report --------------------------------------------------------------------------

double medianMs(const std::vector<RunResult>& runs)
{
    std::vector<double> times;
    for (const RunResult& run : runs)
        times.push_back(run.ms);
    return median(times);
}

void report(const std::vector<Scenario>& scenarios, const std::vector<std::vector<RunResult>>& results,
    const RollFile& file, int runs)
{
    std::printf("\nOpen of a %.1f MB file (%lld lines of 40-80 bytes, CR LF) until the main window shows it\n"
                "as it stays; CPU: processor time the program used meanwhile; VmRSS: resident memory\n"
                "~%d ms later. %d runs each after one warm-up, fresh HOME per run, load average now %s\n\n",
        static_cast<double>(file.bytes) / 1e6, static_cast<long long>(file.lines), IdleWaitMs, runs,
        loadAverage().c_str());
    std::printf("%-38s %10s %8s %8s %13s %10s\n", "program, how the file is opened", "median ms", "min ms",
        "max ms", "median CPU ms", "VmRSS MiB");
    for (size_t i = 0; i < scenarios.size(); ++i) {
        std::vector<double> times, cpu;
        std::vector<long> rss;
        for (const RunResult& run : results[i]) {
            times.push_back(run.ms);
            cpu.push_back(run.cpuMs);
            rss.push_back(run.rssKb);
        }
        std::printf("%-38s %10.1f %8.1f %8.1f %13.1f %10.1f\n", scenarios[i].label.c_str(), median(times),
            *std::min_element(times.begin(), times.end()), *std::max_element(times.begin(), times.end()),
            median(cpu), static_cast<double>(median(rss)) / 1024.0);
    }
    const double ours = medianMs(results[0]);
    std::printf("\ndice-roller: open in %.0f ms, %s 1 s", ours, ours < 1000 ? "under" : "NOT under");
    if (scenarios.size() < 4) {
        std::printf("\n");
        return;
    }
    const double editorDialog = medianMs(results[1]);
    const double editorOnTheWayIn = medianMs(results[2]) - medianMs(results[3]);
    std::printf("; %s than %s's Open dialog (%.0f ms)\n", ours <= editorDialog ? "no slower" : "SLOWER",
        scenarios[1].label.substr(0, scenarios[1].label.find(' ')).c_str(), editorDialog);
    std::printf("%s started with the file minus started empty: %.0f ms (difference of medians); "
                "dice-roller %s\n",
        scenarios[2].label.substr(0, scenarios[2].label.find(' ')).c_str(), editorOnTheWayIn,
        ours <= editorOnTheWayIn ? "no slower" : "slower");
}

int run(int argc, char** argv)
{
    int runs = 7;
    std::string program = DICE_ROLLER_PATH;
    std::string editor = "featherpad";
    std::string pictures;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--program")
            program = argv[i + 1];
        else if (option == "--editor")
            editor = argv[i + 1];
        else if (option == "--pictures")
            pictures = argv[i + 1];
        else
            fail("unknown option " + option
                + " (known: --runs N, --program PATH, --editor NAME, --pictures FOLDER)");
    }

    const FreshHome folder; // holds the file, outside every run's home
    const fs::path filePath = folder.path / "rolls-10MB.txt";
    const RollFile file = writeRollFile(filePath);
    if (file.lines > notepad::kNotepadCapacity.lines || file.bytes > notepad::maxFileBytes(notepad::kNotepadCapacity))
        fail("the file is larger than the notepad takes");

    std::vector<Scenario> scenarios { { "dice-roller  Open dialog (Alt+F O)", program, {},
        { "alt+f", "o" } } };
    if (const std::optional<std::string> editorPath = findInPath(editor)) {
        scenarios.push_back({ editor + "  Open dialog (Ctrl+O)", *editorPath, {}, { "ctrl+o" } });
        scenarios.push_back({ editor + "  started with the file", *editorPath, { filePath.string() }, {} });
        scenarios.push_back({ editor + "  started empty", *editorPath, {}, {}, false });
    } else {
        std::printf("NOTE: %s is not installed, so there is nothing to compare with.\n"
                    "      Install it with: apt-get install -y %s\n",
            editor.c_str(), editor.c_str());
    }

    // Wide enough for a main window and its Open dialog side by side.
    VirtualDisplay display("2560x1024x24");
    MapWatcher watcher(display.name);
    OpenBench bench(display.name, watcher, filePath.string());
    for (size_t s = 0; s < scenarios.size(); ++s) {
        bench.run(scenarios[s], true);
        if (!pictures.empty())
            writePicture(fs::path(pictures) / ("final-" + std::to_string(s + 1) + ".ppm"),
                scenarios[s].finalPicture, scenarios[s].finalSize);
    }
    std::vector<std::vector<RunResult>> results(scenarios.size());
    for (int i = 0; i < runs; ++i)
        for (size_t s = 0; s < scenarios.size(); ++s)
            results[s].push_back(*bench.run(scenarios[s], false));
    report(scenarios, results, file, runs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_open_file: %s\n", error.what());
        return 1;
    }
}
