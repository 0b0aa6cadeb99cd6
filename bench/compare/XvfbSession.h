// Desktop programs started one run at a time on a private X server, for the benchmarks that
// time them from the outside: the server, a connection that sees top-level windows being
// mapped, and the environment of a fresh account for every run.
//
// There is no window manager on the server, so nothing but the program itself decides when
// and where its windows appear, and any client may move them or give them the focus.
#pragma once

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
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

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline constexpr int MapTimeoutMs = 20000;
inline constexpr int EndTimeoutMs = 3000;

[[noreturn]] inline void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

inline double msBetween(Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Waits until fd is readable or the time is up; true when readable.
inline bool waitReadable(int fd, int timeoutMs)
{
    pollfd entry { fd, POLLIN, 0 };
    int ready;
    do
        ready = poll(&entry, 1, timeoutMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

inline std::optional<std::string> findInPath(const std::string& name)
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
    explicit VirtualDisplay(const std::string& screen = "1280x800x24")
    {
        int ready[2];
        if (pipe(ready) != 0)
            fail("pipe failed");
        pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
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
        link = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(link))
            fail("cannot connect to display " + display);
        root = xcb_setup_roots_iterator(xcb_get_setup(link)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_request_check(link, xcb_change_window_attributes_checked(link, root, XCB_CW_EVENT_MASK, &mask));
        netWmName = atom("_NET_WM_NAME");
        utf8String = atom("UTF8_STRING");
    }
    ~MapWatcher() { xcb_disconnect(link); }
    MapWatcher(const MapWatcher&) = delete;
    MapWatcher& operator=(const MapWatcher&) = delete;

    xcb_connection_t* connection() const { return link; }

    // Drops whatever earlier runs left in the queue.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(link))
            std::free(event);
    }

    // Waits for the next top-level window that is not a pop-up to be mapped, or for the
    // program to end (pidfd readable); the window, or nothing.
    std::optional<xcb_window_t> waitForMap(int pidfd)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(MapTimeoutMs);
        pollfd fds[2] = { { xcb_get_file_descriptor(link), POLLIN, 0 }, { pidfd, POLLIN, 0 } };
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(link)) {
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
            if (left <= 0 || xcb_connection_has_error(link))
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
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            link, xcb_intern_atom(link, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName), nullptr);
        xcb_atom_t result = XCB_ATOM_NONE;
        if (reply)
            result = reply->atom;
        std::free(reply);
        return result;
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply
            = xcb_get_property_reply(link, xcb_get_property(link, 0, window, name, type, 0, 1024), nullptr);
        std::string text;
        if (reply)
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        return text;
    }

    xcb_connection_t* link;
    xcb_window_t root;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;
};

// An empty home folder for one run, removed with it, so that no setting or cache of an
// earlier run (a saved window size, a recent-files list) changes the next one.
class FreshHome {
public:
    FreshHome()
    {
        std::string pattern = (fs::temp_directory_path() / "bench_home_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            fail("cannot create a temporary home folder");
        path = pattern;
        fs::create_directories(path / "runtime");
        fs::permissions(path / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }
    ~FreshHome()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

    fs::path path;
};

// The environment of a first start on a fresh account: an empty home and XDG folders, no
// session bus or session manager of the developer's desktop, the X platform of Qt, and a
// UTF-8 locale unless the caller runs with a locale of its own.
inline std::vector<std::string> freshEnvironment(const fs::path& home, const std::string& display)
{
    std::vector<std::string> environment { "DISPLAY=" + display, "HOME=" + home.string(),
        "XDG_CONFIG_HOME=" + (home / ".config").string(), "XDG_CACHE_HOME=" + (home / ".cache").string(),
        "XDG_DATA_HOME=" + (home / ".local/share").string(),
        "XDG_RUNTIME_DIR=" + (home / "runtime").string() };
    for (const char* kept : { "PATH", "LANG", "LC_ALL", "LANGUAGE" })
        if (const char* value = std::getenv(kept))
            environment.push_back(std::string(kept) + "=" + value);
    if (!std::getenv("LANG") && !std::getenv("LC_ALL"))
        environment.push_back("LANG=C.UTF-8");
    return environment;
}

// A program started by launch(): its id, and a pidfd that becomes readable when it ends.
struct Process {
    pid_t pid = -1;
    int pidfd = -1;
};

// fork/exec of program with arguments in environment, its working folder set to folder.
inline Process launch(const std::string& program, const std::vector<std::string>& arguments,
    std::vector<std::string> environment, const fs::path& folder)
{
    std::vector<std::string> argumentCopy { program };
    argumentCopy.insert(argumentCopy.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& argument : argumentCopy)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    Process process;
    process.pid = fork();
    if (process.pid == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    if (process.pid < 0)
        fail("fork failed");
    process.pidfd = static_cast<int>(syscall(SYS_pidfd_open, process.pid, 0));
    return process;
}

// Ends the program with SIGTERM, or SIGKILL when it does not end in time.
inline void endProcess(Process& process)
{
    if (process.pid <= 0)
        return;
    kill(process.pid, SIGTERM);
    if (!waitReadable(process.pidfd, EndTimeoutMs))
        kill(process.pid, SIGKILL);
    waitpid(process.pid, nullptr, 0);
    close(process.pidfd);
    process = Process {};
}

// A field of /proc/PID/status in kB, or -1 when the process is gone.
inline long statusKb(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    return -1;
}

// kB of resident memory, or -1 when the process is gone.
inline long residentKb(pid_t pid)
{
    return statusKb(pid, "VmRSS:");
}

// The most resident memory the process has held so far.
inline long peakResidentKb(pid_t pid)
{
    return statusKb(pid, "VmHWM:");
}

// ms of processor time the process has used so far, all its threads together (the
// scheduler's own count, in ns, unlike the 10 ms ticks of /proc/PID/stat); -1 when gone.
inline double cpuMs(pid_t pid)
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

// The first three fields of /proc/loadavg: other work on the machine inflates wall-clock times.
inline std::string loadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

template <typename T> T median(std::vector<T> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace bench
