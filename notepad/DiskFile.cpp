#include "notepad/DiskFile.h"

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace notepad {

namespace {

FileIdentity identityOf(const struct stat& info)
{
    return { info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec };
}

// Calls writeSome(bytes done so far) until size bytes are written; false when a call fails.
template <typename WriteSome> bool writeEvery(std::size_t size, WriteSome writeSome)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = writeSome(done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

std::optional<FileIdentity> fileIdentity(int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return identityOf(info);
}

Descriptor::Descriptor(int fd)
    : m_fd(fd)
{
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Descriptor::close()
{
    const int fd = std::exchange(m_fd, -1);
    return ::close(fd) == 0;
}

bool waitForLock(int fd, LockKind kind)
{
    // A save of the largest notes takes a few seconds; a holder that keeps the lock longer is
    // stuck, and the user is better told than kept waiting.
    using namespace std::chrono_literals;
    constexpr auto kPatience = 10s;
    constexpr auto kPoll = 20ms;
    const int operation = (kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (::flock(fd, operation) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // A file system without locks cannot share them either: nothing to wait for.
        if (errno != EWOULDBLOCK)
            return errno == ENOLCK || errno == EOPNOTSUPP;
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
}

void syncFolderOf(const std::string& path)
{
    Descriptor folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid())
        ::fsync(folder.get());
}

std::optional<std::int64_t> copyFileBytes(int from, int to)
{
    // The kernel copies without a trip through memory where it can (and shares the blocks on
    // file systems that allow it); elsewhere the bytes go through one buffer.
    off_t in = 0;
    off_t out = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(from, &in, to, &out, std::size_t(1) << 30, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return in;
        if (n < 0)
            break;
    }
    if (in != 0 || (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL))
        return std::nullopt;
    constexpr std::size_t kChunk = 1024 * 1024;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(from, buffer.get(), kChunk, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return at;
        if (!writeAllAt(to, buffer.get(), static_cast<std::size_t>(n), at))
            return std::nullopt;
        at += n;
    }
}

bool writeAllAt(int fd, const char* data, std::size_t size, off_t offset)
{
    return writeEvery(size, [&](std::size_t done) {
        return ::pwrite(fd, data + done, size - done, offset + static_cast<off_t>(done));
    });
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    return writeEvery(size, [&](std::size_t done) { return ::write(fd, data + done, size - done); });
}

} // namespace notepad
