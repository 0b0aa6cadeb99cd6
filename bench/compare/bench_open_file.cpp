// Opening text files of 1, 10 and 50 MB (or any given files), from the user's command until the
// window shows the file, in the dice roller and in FeatherPad (a small Qt text editor), on the
// same private Xvfb in one run.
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
//   bench_open_file [--runs N] [--mb SIZE]... [--file PATH]... [--program PATH] [--editor NAME]
//                   [--pictures FOLDER]
//
// --mb writes a file of notepad lines of SIZE MB to open, --file opens a file of your own; both
// may be given several times, and without either the files are of 1, 10 and 50 MB. --pictures
// writes each final picture to FOLDER as a PPM image, to see what was waited for.
#include "bench/compare/XvfbSession.h"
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

constexpr int SettleMs = 1500; // after the main window maps, before the open starts
constexpr int DialogPauseMs = 400; // lets the dialog take the move, the focus, the typed path
constexpr int PollMs = 4;
constexpr int ShowTimeoutMs = 30000;
constexpr int StableMs = 1500; // the window unchanged this long counts as finally shown
constexpr int IdleWaitMs = 1000; // after the file is shown, before its memory is read
// Pixels that may differ from the final picture: the caret blinks (one pixel wide, a line high).
constexpr int CaretPixels = 200;

// ---- The files ---------------------------------------------------------------------------

// A file to open: its path, its size and its number of lines.
struct OpenedFile {
    fs::path path;
    std::int64_t bytes = 0;
    std::int64_t lines = 0;
};

// Lines a notepad holds after long evenings of rolling: a roll with its dice and total, then
// notes, 40 to 80 bytes a line with CR LF breaks; now and then a name with a non-ASCII letter.
OpenedFile writeRollFile(const fs::path& path, std::int64_t fileBytes)
{
    static const char* const notes[] = { "Brünhild", "attack", "goblin", "save", "vs", "fire", "damage",
        "Orm", "initiative", "round", "hits", "misses", "crit", "heals", "the", "troll", "door", "trap",
        "Sæmund", "luck", "check", "half", "again" };
    std::mt19937 random(5);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    static const int sides[] = { 4, 6, 8, 10, 12, 20, 100 };

    std::string text;
    text.reserve(static_cast<size_t>(fileBytes) + 100);
    OpenedFile file { path };
    while (static_cast<std::int64_t>(text.size()) < fileBytes) {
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

// A file of the user's: its size, and its lines as the notepad counts them (CR LF, a lone CR
// or a lone LF ends a line).
OpenedFile givenFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path.string());
    OpenedFile file { fs::absolute(path) };
    std::vector<char> buffer(1 << 20);
    char previous = 0;
    file.lines = 1;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            const char c = buffer[static_cast<size_t>(i)];
            file.lines += c == '\r' || (c == '\n' && previous != '\r');
            previous = c;
        }
        file.bytes += got;
    }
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
    long peakKb = -1;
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
        result.peakKb = peakResidentKb(process.pid);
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

std::string programName(const Scenario& scenario)
{
    return scenario.label.substr(0, scenario.label.find(' '));
}

// The runs of one scenario, or why it could not be timed.
struct Measured {
    std::vector<RunResult> runs;
    std::string failure;
};

void report(const OpenedFile& file, const std::vector<Scenario>& scenarios,
    const std::vector<Measured>& results, int runs)
{
    std::printf("\nOpen of %s, %.1f MB, %lld lines, until the main window shows it as it stays;\n"
                "CPU: processor time the program used meanwhile; VmRSS: resident memory ~%d ms later,\n"
                "VmHWM: the most it held. %d runs each after one warm-up, fresh HOME per run, load average "
                "now %s\n\n",
        file.path.filename().c_str(), static_cast<double>(file.bytes) / 1e6,
        static_cast<long long>(file.lines), IdleWaitMs, runs, loadAverage().c_str());
    std::printf("%-38s %10s %8s %8s %13s %10s %10s\n", "program, how the file is opened", "median ms",
        "min ms", "max ms", "median CPU ms", "VmRSS MiB", "VmHWM MiB");
    for (size_t i = 0; i < scenarios.size(); ++i) {
        if (!results[i].failure.empty()) {
            std::printf("%-38s not timed: %s\n", scenarios[i].label.c_str(), results[i].failure.c_str());
            continue;
        }
        std::vector<double> times, cpu;
        std::vector<long> rss, peak;
        for (const RunResult& run : results[i].runs) {
            times.push_back(run.ms);
            cpu.push_back(run.cpuMs);
            rss.push_back(run.rssKb);
            peak.push_back(run.peakKb);
        }
        std::printf("%-38s %10.1f %8.1f %8.1f %13.1f %10.1f %10.1f\n", scenarios[i].label.c_str(),
            median(times), *std::min_element(times.begin(), times.end()),
            *std::max_element(times.begin(), times.end()), median(cpu),
            static_cast<double>(median(rss)) / 1024.0, static_cast<double>(median(peak)) / 1024.0);
    }
    if (scenarios.size() < 4 || !results[0].failure.empty() || !results[1].failure.empty())
        return;
    const double ours = medianMs(results[0].runs);
    const double editorDialog = medianMs(results[1].runs);
    std::printf("\ndice-roller's Open dialog takes %.2f times as long as %s's (%.0f ms against %.0f ms)\n",
        ours / editorDialog, programName(scenarios[1]).c_str(), ours, editorDialog);
    if (results[2].failure.empty() && results[3].failure.empty())
        std::printf("%s started with the file minus started empty: %.0f ms (difference of medians)\n",
            programName(scenarios[2]).c_str(), medianMs(results[2].runs) - medianMs(results[3].runs));
}

void measureFile(const OpenedFile& file, const std::string& program, const std::string& editor, int runs,
    const std::string& pictures, const std::string& display, MapWatcher& watcher)
{
    if (file.lines > notepad::kNotepadCapacity.lines || file.bytes > notepad::maxFileBytes(notepad::kNotepadCapacity))
        std::printf("\nNOTE: %s is beyond the notepad's capacity; dice-roller may refuse it.\n",
            file.path.filename().c_str());
    std::vector<Scenario> scenarios { { "dice-roller  Open dialog (Alt+F O)", program, {},
        { "alt+f", "o" } } };
    if (const std::optional<std::string> editorPath = findInPath(editor)) {
        scenarios.push_back({ editor + "  Open dialog (Ctrl+O)", *editorPath, {}, { "ctrl+o" } });
        scenarios.push_back({ editor + "  started with the file", *editorPath, { file.path.string() }, {} });
        scenarios.push_back({ editor + "  started empty", *editorPath, {}, {}, false });
    }

    OpenBench bench(display, watcher, file.path.string());
    std::vector<Measured> results(scenarios.size());
    for (size_t s = 0; s < scenarios.size(); ++s) {
        try {
            bench.run(scenarios[s], true);
        } catch (const std::exception& error) {
            results[s].failure = error.what();
            continue;
        }
        if (!pictures.empty())
            writePicture(
                fs::path(pictures) / (file.path.stem().string() + "-" + std::to_string(s + 1) + ".ppm"),
                scenarios[s].finalPicture, scenarios[s].finalSize);
    }
    for (int i = 0; i < runs; ++i) {
        for (size_t s = 0; s < scenarios.size(); ++s) {
            if (!results[s].failure.empty())
                continue;
            try {
                results[s].runs.push_back(*bench.run(scenarios[s], false));
            } catch (const std::exception& error) {
                results[s].failure = error.what();
            }
        }
    }
    report(file, scenarios, results, runs);
}

int run(int argc, char** argv)
{
    int runs = 5;
    std::string program = DICE_ROLLER_PATH;
    std::string editor = "featherpad";
    std::string pictures;
    std::vector<double> sizesMb;
    std::vector<fs::path> givenFiles;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--runs")
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--mb")
            sizesMb.push_back(std::max(0.001, std::atof(argv[i + 1])));
        else if (option == "--file")
            givenFiles.emplace_back(argv[i + 1]);
        else if (option == "--program")
            program = argv[i + 1];
        else if (option == "--editor")
            editor = argv[i + 1];
        else if (option == "--pictures")
            pictures = argv[i + 1];
        else
            fail("unknown option " + option
                + " (known: --runs N, --mb SIZE, --file PATH, --program PATH, --editor NAME, --pictures "
                  "FOLDER)");
    }
    if (sizesMb.empty() && givenFiles.empty())
        sizesMb = { 1, 10, 50 };

    const FreshHome folder; // holds the written files, outside every run's home
    std::vector<OpenedFile> files;
    for (const double mb : sizesMb) {
        char name[64];
        std::snprintf(name, sizeof name, "rolls-%gMB.txt", mb);
        files.push_back(writeRollFile(folder.path / name, static_cast<std::int64_t>(mb * 1e6)));
    }
    for (const fs::path& path : givenFiles)
        files.push_back(givenFile(path));
    if (!findInPath(editor))
        std::printf("NOTE: %s is not installed, so there is nothing to compare with.\n"
                    "      Install it with: apt-get install -y %s (tools/build.sh bench does)\n",
            editor.c_str(), editor.c_str());

    // Wide enough for a main window and its Open dialog side by side.
    VirtualDisplay display("2560x1024x24");
    MapWatcher watcher(display.name);
    for (const OpenedFile& file : files)
        measureFile(file, program, editor, runs, pictures, display.name, watcher);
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
