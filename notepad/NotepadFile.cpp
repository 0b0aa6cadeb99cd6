#include "notepad/NotepadFile.h"
#include "common/HugePages.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace notepad {

CannotOpenFile::CannotOpenFile(const std::string& path)
    : NotepadError("Cannot open file " + path)
{
}

CannotCreateFile::CannotCreateFile(const std::string& path)
    : NotepadError("Cannot create file " + path)
{
}

StreamWriteError::StreamWriteError()
    : NotepadError("Stream write error")
{
}

TextExceedsCapacity::TextExceedsCapacity(const std::string& limit)
    : NotepadError("Text exceeds memo capacity (at most " + limit + ")")
{
}

namespace {

// Owns a file descriptor so that it is closed on every way out, failures included.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and says whether the close succeeded: a late write error shows up here.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

const char* find(const char* from, const char* end, char wanted)
{
    const void* found = std::memchr(from, wanted, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Turns the file's bytes into the notepad's text in one pass, chunk by chunk as they are read:
// the runs between breaks are copied whole and every break (CR LF, a lone CR, a lone LF) is
// written as CR LF. memchr finds the next CR and the next LF, so text with long lines costs
// little more than a copy.
class BreakNormaliser {
public:
    explicit BreakNormaliser(std::string& text)
        : m_text(text)
    {
    }

    void add(const char* data, std::size_t size)
    {
        const char* run = data;
        const char* const end = data + size;
        if (m_afterCr && run != end) {
            if (*run == '\n')
                ++run; // the LF of a CR LF split between two chunks
            m_afterCr = false;
        }
        const char* nextCr = find(run, end, '\r');
        const char* nextLf = find(run, end, '\n');
        for (;;) {
            const char* const lineEnd = std::min(nextCr, nextLf);
            m_text.append(run, static_cast<std::size_t>(lineEnd - run));
            if (lineEnd == end)
                break;
            m_text.append("\r\n", 2);
            run = lineEnd + 1;
            if (lineEnd == nextCr) {
                if (run == end)
                    m_afterCr = true;
                else if (*run == '\n')
                    ++run;
            }
            if (nextCr < run)
                nextCr = find(run, end, '\r');
            if (nextLf < run)
                nextLf = find(run, end, '\n');
        }
    }

private:
    std::string& m_text;
    bool m_afterCr = false;
};

bool startsWithUtf16Mark(const char* data, std::size_t size)
{
    return size >= 2
        && ((data[0] == '\xff' && data[1] == '\xfe') || (data[0] == '\xfe' && data[1] == '\xff'));
}

// Reads the whole file through one small buffer that stays in the cache, as cat does, so that
// the only large memory touched is what take keeps of it. False when reading fails.
template <typename Take> bool readInChunks(int fd, Take take)
{
    constexpr std::size_t kChunk = 64 * 1024;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.get(), kChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        take(chunk.get(), static_cast<std::size_t>(n));
    }
}

bool readNormalised(int fd, std::int64_t maxBytes, std::string& text)
{
    BreakNormaliser normaliser(text);
    std::int64_t bytes = 0;
    bool utf16 = false;
    return readInChunks(fd, [&](const char* chunk, std::size_t size) {
        if (bytes == 0)
            utf16 = startsWithUtf16Mark(chunk, size);
        bytes += static_cast<std::int64_t>(size);
        // A file that grew since its size was checked counts too.
        if (bytes > maxBytes)
            throw TextExceedsCapacity(std::to_string(maxBytes) + " bytes");
        if (utf16)
            text.append(chunk, size);
        else
            normaliser.add(chunk, size);
    });
}

bool readAll(int fd, std::string& bytes)
{
    return readInChunks(fd, [&bytes](const char* chunk, std::size_t size) { bytes.append(chunk, size); });
}

// Writes every byte at offset, or says it could not.
bool writeAllAt(int fd, const std::string& bytes, off_t offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool isExistingNonRegular(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// For devices and pipes: a rename would put a plain file in their place.
void writeDirectly(const std::string& path, const std::string& text)
{
    // O_NONBLOCK only for the open, so that a pipe nobody reads fails at once rather than
    // waiting for a reader forever; the writes themselves block as usual.
    Descriptor file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.valid())
        throw CannotCreateFile(path);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw CannotCreateFile(path);
    const bool written = writeAll(file.get(), text);
    const bool closed = file.close();
    if (!written || !closed)
        throw StreamWriteError();
}

// The file keeps its inode, so every name, the owner, the group and the mode stay. The new
// bytes go over the old ones from the start and the length is cut only once all are on disk;
// if that fails, the old bytes go back where they were, which needs no new room on the disk.
void writeInPlace(const std::string& path, const std::string& text)
{
    Descriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    std::string old;
    if (!file.valid() || !readAll(file.get(), old))
        throw CannotCreateFile(path);
    const auto written = [&file](const std::string& bytes) {
        return writeAllAt(file.get(), bytes, 0) && ::ftruncate(file.get(), static_cast<off_t>(bytes.size())) == 0
            && ::fsync(file.get()) == 0;
    };
    if (!written(text)) {
        written(old);
        throw StreamWriteError();
    }
    if (!file.close())
        throw StreamWriteError();
}

// The old file stays untouched until every byte of the new one is on disk, then the complete
// copy is renamed over it. The copy gets the old file's owner, group and mode first; false
// when it cannot have them, or cannot be made at all (a folder that takes no new files),
// before anything was written.
bool writeCopy(const std::string& path, const std::string& text, const struct stat* old)
{
    QSaveFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::WriteOnly)) {
        if (old)
            return false;
        throw CannotCreateFile(path);
    }
    if (old) {
        const int fd = file.handle();
        struct stat copy;
        const bool sameOwner = ::fstat(fd, &copy) == 0 && copy.st_uid == old->st_uid && copy.st_gid == old->st_gid;
        // After a change of owner the system drops the set-user and set-group bits: the
        // mode is set again after it.
        if (!sameOwner
            && (::fchown(fd, old->st_uid, old->st_gid) != 0 || ::fchmod(fd, old->st_mode & 07777) != 0)) {
            file.cancelWriting();
            return false;
        }
    }
    // QSaveFile reports neither a short write nor a failed flush by itself at commit().
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.flush()) {
        file.cancelWriting();
        throw StreamWriteError();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            throw CannotCreateFile(path);
        throw StreamWriteError();
    }
    return true;
}

} // namespace

std::string ReadNotepadFile(const std::string& path)
{
    return ReadNotepadFile(path, kNotepadCapacity);
}

std::string ReadNotepadFile(const std::string& path, NotepadCapacity capacity)
{
    // Only regular files: a folder cannot be read, and a device such as /dev/zero never ends.
    // Checked before opening too, since opening some devices already does something.
    if (isExistingNonRegular(path))
        throw CannotOpenFile(path);
    // O_NONBLOCK: a named pipe put in place meanwhile must not hang the open.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        throw CannotOpenFile(path);
    const std::int64_t maxBytes = maxFileBytes(capacity);
    if (info.st_size > maxBytes)
        throw TextExceedsCapacity(std::to_string(maxBytes) + " bytes");

    std::string text;
    // Room for the common cases; a file of many LF-only short lines grows the text as it goes.
    const auto size = static_cast<std::size_t>(info.st_size);
    text.reserve(size + size / 8);
    common::adviseHugePages(text.data(), text.capacity());
    if (!readNormalised(file.get(), maxBytes, text))
        throw CannotOpenFile(path);
    return text;
}

void WriteNotepadFile(const std::string& path, const std::string& text)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        writeCopy(path, text, nullptr);
    else if (!S_ISREG(info.st_mode))
        writeDirectly(path, text);
    else if (info.st_nlink > 1 || !writeCopy(path, text, &info))
        writeInPlace(path, text);
}

std::string BareFileName(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\:/");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // Counted in characters: a UTF-8 continuation byte belongs to the character before it.
    constexpr int kMaxCharacters = 255;
    int characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kMaxCharacters) {
            name.resize(i);
            break;
        }
    }
    return name;
}

} // namespace notepad
