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
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef DICE_ROLLER_PATH
#define DICE_ROLLER_PATH "dice-roller"
#endif

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int MapTimeoutMs = 20000;
constexpr int IdleWaitMs = 1000;
constexpr int EndTimeoutMs = 3000;

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

int openPidfd(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Waits until fd is readable or the time is up; true when readable.
bool waitReadable(int fd, int timeoutMs)
{
    pollfd entry { fd, POLLIN, 0 };
    int ready;
    do
        ready = poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

std::optional<std::string> findInPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// A private X server for the whole measurement, ended with the program.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        int ready[2];
        if (pipe(ready) != 0)
            fail("pipe failed");
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
                "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string number;
        char c;
        while (waitReadable(ready[0], 10000) && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (number.empty()) {
            stop();
            fail("Xvfb did not start (is the package xvfb installed?)");
        }
        name = ":" + number;
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    std::string name;

private:
    void stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    pid_t pid = -1;
};

// Our own connection to the display, listening for windows mapped on the root window.
class MapWatcher {
public:
    explicit MapWatcher(const std::string& display)
    {
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            fail("cannot connect to display " + display);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(
            connection, xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
        netWmName = atom("_NET_WM_NAME");
        utf8String = atom("UTF8_STRING");
    }
    ~MapWatcher() { xcb_disconnect(connection); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    // Drops whatever earlier runs left in the queue.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            std::free(event);
    }

    // Waits for the first top-level window that is not a pop-up to be mapped, or for the
    // program to end (pidfd readable); the window, or nothing.
    std::optional<xcb_window_t> waitForMap(int pidfd)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(MapTimeoutMs);
        pollfd fds[2] = { { xcb_get_file_descriptor(connection), POLLIN, 0 }, { pidfd, POLLIN, 0 } };
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                std::optional<xcb_window_t> mapped;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (!map->override_redirect)
                        mapped = map->window;
                }
                std::free(event);
                if (mapped)
                    return mapped;
            }
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(connection))
                return std::nullopt;
            if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR)
                return std::nullopt;
            if (fds[1].revents & POLLIN)
                return std::nullopt;
        }
    }

    std::string title(xcb_window_t window)
    {
        std::string text = property(window, netWmName, utf8String);
        return text.empty() ? property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : text;
    }

private:
    xcb_atom_t atom(const char* atomName)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName), nullptr);
        xcb_atom_t result = XCB_ATOM_NONE;
        if (reply)
            result = reply->atom;
        std::free(reply);
        return result;
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), nullptr);
        std::string text;
        if (reply)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return text;
    }

    xcb_connection_t* connection;
    xcb_window_t root;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
};

// kB of resident memory, or -1 when the process is gone.
long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// ms of processor time the process has used so far, all its threads together (the
// scheduler's own count, in ns, unlike the 10 ms ticks of /proc/PID/stat); -1 when gone.
double cpuMs(pid_t pid)
{
    std::error_code error;
    double ns = 0;
    for (const fs::directory_entry& task :
        fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu)
            ns += onCpu;
    }
    return error ? -1 : ns / 1e6;
}

// The environment of a first start on a fresh account: an empty home and XDG folders, no
// session bus or session manager of the developer's desktop, the X platform of Qt.
std::vector<std::string> freshEnvironment(const fs::path& home, const std::string& display)
{
    std::vector<std::string> environment { "DISPLAY=" + display, "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(), "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string() };
    for (const char* kept : { "PATH", "LANG", "LC_ALL", "LANGUAGE" })
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    return environment;
}

// The first three fields of /proc/loadavg: other work on the machine inflates wall-clock times.
std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

struct RunResult {
    double startupMs = 0;
    double cpuMs = 0;
    long rssKb = -1;
    std::string title;
};

void endProcess(pid_t pid, int pidfd)
{
    kill(pid, SIGTERM);
    if (!waitReadable(pidfd, EndTimeoutMs))
        kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

RunResult runOnce(const std::string& program, const std::string& display, MapWatcher& watcher)
{
    std::string pattern = (fs::temp_directory_path() / "bench_startup_home_XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        fail("cannot create a temporary home folder");
    const fs::path home = pattern;
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);

    std::vector<std::string> environment = freshEnvironment(home, display);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    watcher.drain();
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(home.c_str()) != 0)
            _exit(126);
        execle(program.c_str(), program.c_str(), static_cast<char*>(nullptr), envp.data());
        _exit(127);
    }
    const int pidfd = openPidfd(pid);
    const std::optional<xcb_window_t> window = watcher.waitForMap(pidfd);
    const auto shown = Clock::now();

    RunResult result;
    if (window) {
        result.startupMs = std::chrono::duration<double, std::milli>(shown - start).count();
        result.cpuMs = cpuMs(pid);
        result.title = watcher.title(*window);
        waitReadable(pidfd, IdleWaitMs); // sleeps, unless the program ends early
        result.rssKb = residentKb(pid);
    }
    endProcess(pid, pidfd);
    close(pidfd);
    fs::remove_all(home);
    if (!window)
        fail(program + " showed no window within " + std::to_string(MapTimeoutMs / 1000) + " s");
    return result;
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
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
