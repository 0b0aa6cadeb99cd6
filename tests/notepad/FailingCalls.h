// System calls made to fail on purpose, for the error paths of the file code that a real file
// system takes only by bad luck (a disk error while looking a name up, a close that reports a
// late error). The test program puts its own stat() and close() in front of the C library's;
// they pass every call through except those a FailingCall names. Since it defines those two
// calls for the whole program, one source file of a test program includes it.
#pragma once

#include <cerrno>
#include <climits>
#include <optional>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

enum class FailingCallKind { Stat, Close };

// While it lives, every stat() of path, or close() of a descriptor open on path, fails with
// error (a close still closes, as on Linux).
class FailingCall {
public:
    FailingCall(FailingCallKind kind, const std::string& path, int error);
    ~FailingCall();
    FailingCall(const FailingCall&) = delete;
    FailingCall& operator=(const FailingCall&) = delete;
};

namespace failing_calls {

struct Failure {
    FailingCallKind kind;
    std::string path;
    int error;
};

inline std::optional<Failure> failure;

template <typename Function> Function libraryCall(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

inline bool failsFor(FailingCallKind kind, const char* path)
{
    return failure && failure->kind == kind && failure->path == path;
}

inline std::string pathOfDescriptor(int fd)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t size = ::readlink(link.c_str(), path, sizeof path);
    return size > 0 ? std::string(path, static_cast<std::size_t>(size)) : std::string();
}

} // namespace failing_calls

inline FailingCall::FailingCall(FailingCallKind kind, const std::string& path, int error)
{
    failing_calls::failure = failing_calls::Failure { kind, path, error };
}

inline FailingCall::~FailingCall()
{
    failing_calls::failure.reset();
}

extern "C" int stat(const char* __restrict path, struct stat* __restrict info) noexcept
{
    using namespace failing_calls;
    static const auto next = libraryCall<int (*)(const char*, struct stat*)>("stat");
    if (failsFor(FailingCallKind::Stat, path)) {
        errno = failure->error;
        return -1;
    }
    return next(path, info);
}

extern "C" int close(int fd)
{
    using namespace failing_calls;
    static const auto next = libraryCall<int (*)(int)>("close");
    const bool fails
        = failure && failure->kind == FailingCallKind::Close && pathOfDescriptor(fd) == failure->path;
    const int result = next(fd);
    if (!fails)
        return result;
    errno = failure->error;
    return -1;
}
