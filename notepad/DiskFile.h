// The pieces of the file system that the notepad's file code shares: an owned descriptor, a
// file's identity, the lock that keeps two saves of one file apart, and flushing a folder.
//
// Every function here speaks of the local file system through paths in its own encoding.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <sys/types.h>

namespace notepad {

// What tells one state of a file from another: which file (device and inode), and its size and
// modification time to the nanosecond. Another program's write, or a save that put a new file
// in its place, changes it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path (symbolic links followed); nothing when there is none.
std::optional<FileIdentity> fileIdentity(const std::string& path);
std::optional<FileIdentity> fileIdentity(int fd);

// Owns a file descriptor so that it is closed on every way out, failures included.
class Descriptor {
public:
    explicit Descriptor(int fd = -1);
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and says whether the close succeeded: a late write error shows up here.
    bool close();

private:
    int m_fd;
};

// Takes the program's advisory lock (flock) on an open file; it holds until the descriptor is
// closed. Saves take it exclusive and reads shared, so that two copies of the program never
// write one file at once, nor read it half written. Other programs do not take it. Waits up to
// a few seconds for another holder to finish; false when it did not.
enum class LockKind { Shared, Exclusive };
bool waitForLock(int fd, LockKind kind);

// Flushes the folder that holds path, so that a new, renamed or removed name in it is on disk.
// A folder that cannot be flushed (some file systems refuse) is no error: nothing better can
// be done there.
void syncFolderOf(const std::string& path);

// Copies every byte of from, from its start, over the start of to; the number copied, or
// nothing when reading or writing failed. Neither descriptor's own offset moves.
std::optional<std::int64_t> copyFileBytes(int from, int to);

// Every byte at offset, or false.
bool writeAllAt(int fd, const char* data, std::size_t size, off_t offset);
bool writeAll(int fd, const char* data, std::size_t size);

} // namespace notepad
