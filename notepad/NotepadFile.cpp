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

TextExceedsCapacity::TextExceedsCapacity()
    : NotepadError("Text exceeds memo capacity")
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
// written as CR LF, up to the first zero byte. memchr finds the next CR and the next LF, so
// text with long lines costs little more than a copy.
class BreakNormaliser {
public:
    explicit BreakNormaliser(std::string& text)
        : m_text(text)
    {
    }

    // False once a zero byte has ended the text: the rest of the file does not matter.
    bool add(const char* data, std::size_t size)
    {
        const char* run = data;
        const char* const chunkEnd = data + size;
        const char* const end = find(run, chunkEnd, '\0');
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
            m_lineLength += lineEnd - run;
            if (lineEnd == end)
                break;
            m_text.append("\r\n", 2);
            ++m_lineCount;
            m_longestLine = std::max(m_longestLine, m_lineLength);
            m_lineLength = 0;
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
        return end == chunkEnd;
    }

    std::int64_t lineCount() const { return m_lineCount; }
    std::int64_t longestLine() const { return std::max(m_longestLine, m_lineLength); }

private:
    std::string& m_text;
    std::int64_t m_lineCount = 1;
    std::int64_t m_lineLength = 0; // of the last line so far, which may go on in the next chunk
    std::int64_t m_longestLine = 0;
    bool m_afterCr = false;
};

bool exceeds(const BreakNormaliser& text, std::int64_t bytes, NotepadCapacity capacity)
{
    return bytes > capacity.bytes || text.lineCount() > capacity.lines
        || text.longestLine() > capacity.lineLength;
}

// Reads the whole file through one small buffer that stays in the cache, as cat does, so that
// the only large memory touched is the text itself. False when reading fails.
bool readNormalised(int fd, NotepadCapacity capacity, std::string& text)
{
    constexpr std::size_t kChunk = 64 * 1024;
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    BreakNormaliser normaliser(text);
    std::int64_t bytes = 0;
    for (;;) {
        const ssize_t n = ::read(fd, chunk.get(), kChunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes += n;
        // A file that grew since its size was checked counts too.
        if (exceeds(normaliser, bytes, capacity))
            throw TextExceedsCapacity();
        if (n == 0 || !normaliser.add(chunk.get(), static_cast<std::size_t>(n)))
            break;
    }
    if (exceeds(normaliser, bytes, capacity))
        throw TextExceedsCapacity();
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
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

// The old file stays untouched until every byte of the new one is on disk. Where the folder
// takes no new files but the file itself is writable, QSaveFile writes the file in place.
void writeAtomically(const std::string& path, const std::string& text)
{
    QSaveFile file(QFile::decodeName(path.c_str()));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        throw CannotCreateFile(path);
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
    if (info.st_size > capacity.bytes)
        throw TextExceedsCapacity();

    std::string text;
    // Room for the common cases; a file of many LF-only short lines grows the text as it goes.
    const auto size = static_cast<std::size_t>(info.st_size);
    text.reserve(size + size / 8);
    common::adviseHugePages(text.data(), text.capacity());
    if (!readNormalised(file.get(), capacity, text))
        throw CannotOpenFile(path);
    return text;
}

void WriteNotepadFile(const std::string& path, const std::string& text)
{
    if (isExistingNonRegular(path))
        writeDirectly(path, text);
    else
        writeAtomically(path, text);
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
