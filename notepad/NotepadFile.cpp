#include "notepad/NotepadFile.h"
#include "common/HugePages.h"
#include "notepad/DiskFile.h"
#include "notepad/RecoveryCopy.h"

#include <QDateTime>
#include <QDir>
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

FileBusy::FileBusy(const std::string& path)
    : NotepadError("The file " + BareFileName(path)
        + " is being saved by another copy of the program; try again in a moment")
{
}

TextExceedsCapacity::TextExceedsCapacity(const std::string& limit)
    : NotepadError("Text exceeds memo capacity (at most " + limit + ")")
{
}

namespace {

const char* find(const char* from, const char* end, char wanted)
{
    const void* found = std::memchr(from, wanted, static_cast<std::size_t>(end - from));
    return found ? static_cast<const char*>(found) : end;
}

// Turns the file's bytes into the notepad's text in one pass, chunk by chunk as they are read:
// the runs between breaks are copied whole and every break (CR LF, a lone CR, a lone LF) is
// written as CR LF, and the kinds of break met are noted. memchr finds the next CR and the
// next LF, so text with long lines costs little more than a copy.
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
            // A CR at the end of the last chunk: its LF, if any, starts this one.
            m_kinds.add(*run == '\n' ? LineBreak::CrLf : LineBreak::Cr);
            if (*run == '\n')
                ++run;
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
            if (lineEnd == nextLf) {
                m_kinds.add(LineBreak::Lf);
            } else if (run == end) {
                m_afterCr = true;
            } else if (*run == '\n') {
                m_kinds.add(LineBreak::CrLf);
                ++run;
            } else {
                m_kinds.add(LineBreak::Cr);
            }
            if (nextCr < run)
                nextCr = find(run, end, '\r');
            if (nextLf < run)
                nextLf = find(run, end, '\n');
        }
    }

    // The file's line break, once every chunk is added.
    LineBreak fileLineBreak()
    {
        if (std::exchange(m_afterCr, false))
            m_kinds.add(LineBreak::Cr);
        return m_kinds.fileLineBreak();
    }

private:
    std::string& m_text;
    bool m_afterCr = false;
    LineBreakKinds m_kinds;
};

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

// Above this size a file is counted before it is kept, so that one holding more than the
// notepad takes is refused without ever being held in memory. Below it, counting while keeping
// costs at most this much memory before a refusal, and saves reading the file twice.
constexpr std::int64_t kCountBeforeKeeping = 32 * 1024 * 1024;

bool readNormalised(int fd, NotepadCapacity capacity, std::string& text, LineBreak& lineBreak)
{
    BreakNormaliser normaliser(text);
    FileCapacityCheck check(capacity);
    const bool read = readInChunks(fd, [&](const char* chunk, std::size_t size) {
        // A file that grew since its size was checked counts too.
        check.add(chunk, size);
        if (check.startsWithUtf16Mark())
            text.append(chunk, size);
        else
            normaliser.add(chunk, size);
    });
    lineBreak = normaliser.fileLineBreak();
    return read;
}

bool fitsCapacity(int fd, NotepadCapacity capacity)
{
    FileCapacityCheck check(capacity);
    return readInChunks(fd, [&check](const char* chunk, std::size_t size) { check.add(chunk, size); })
        && ::lseek(fd, 0, SEEK_SET) == 0;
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
    const bool written = writeAll(file.get(), text.data(), text.size());
    const bool closed = file.close();
    if (!written || !closed)
        throw StreamWriteError();
}

// Puts bytes at the start of the open file, cuts it to their length and flushes it.
bool overwrite(int fd, const char* data, std::size_t size)
{
    return writeAllAt(fd, data, size, 0) && ::ftruncate(fd, static_cast<off_t>(size)) == 0 && ::fsync(fd) == 0;
}

// Puts the copy's bytes back over the file; true when the file holds them again.
bool restoreFromCopy(int fd, const std::string& copy)
{
    Descriptor saved(::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!saved.valid())
        return false;
    const std::optional<std::int64_t> size = copyFileBytes(saved.get(), fd);
    return size && ::ftruncate(fd, static_cast<off_t>(*size)) == 0 && ::fsync(fd) == 0;
}

// The file keeps its inode, so every name, the owner, the group and the mode stay. Its old
// bytes go into a recovery copy on disk first; only then do the new bytes go over them, and the
// copy goes once they are flushed. If writing fails (a full disk), the old bytes come back from
// the copy, which needs no new room on the disk; if even that fails, the copy stays for the
// user. A copy an interrupted save left (earlier) stands in for the new one: the file may be
// half written, so it is not copied, and the earlier copy stays.
void writeInPlace(const std::string& path, const std::string& text, const std::optional<std::string>& earlier)
{
    Descriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!file.valid())
        throw CannotCreateFile(path);
    const std::string copy = earlier ? *earlier : makeRecoveryCopy(file.get(), path);
    if (!overwrite(file.get(), text.data(), text.size())) {
        if (restoreFromCopy(file.get(), copy) && !earlier)
            removeRecoveryCopy(copy);
        throw StreamWriteError();
    }
    // The new bytes are flushed: a close that fails now cannot take them back, and the save
    // went through.
    file.close();
    if (!earlier)
        removeRecoveryCopy(copy);
}

// The old file stays untouched until every byte of the new one is on disk, then the complete
// copy is renamed over it and the folder flushed, so that the rename survives a power cut too.
// The copy gets the old file's owner, group and mode first; false when it cannot have them, or
// cannot be made at all (a folder that takes no new files), before anything was written.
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
    if (file.write(text.data(), size) != size || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting();
        throw StreamWriteError();
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            throw CannotCreateFile(path);
        throw StreamWriteError();
    }
    syncFolderOf(path);
    return true;
}

// Whether name is what QSaveFile calls the temporary name of fileName's new file: the name, a
// dot and six random letters. A user's own "notes.txt.backup" or "notes.txt.Backup" has the
// same shape, so only letters in mixed case, not a capitalised word, count as random, unless
// the name is the program's own (strictly, the recovery copy's).
bool isTemporaryOf(const QString& name, const QString& fileName, bool strictly)
{
    constexpr int kRandomPart = 6;
    if (name.size() != fileName.size() + 1 + kRandomPart || !name.startsWith(fileName + QLatin1Char('.')))
        return false;
    const QStringView random = QStringView(name).last(kRandomPart);
    const auto isUpper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    const auto isLower = [](QChar c) { return c >= u'a' && c <= u'z'; };
    if (!std::all_of(random.begin(), random.end(), [&](QChar c) { return isUpper(c) || isLower(c); }))
        return false;
    const auto uppers = std::count_if(random.begin(), random.end(), isUpper);
    const bool word = uppers == 0 || uppers == kRandomPart || (uppers == 1 && isUpper(random.front()));
    return strictly || !word;
}

// Removes the temporary files that saves of path killed half way left beside the file: its
// own and its recovery copy's. Only those older than this save's lock (with room for the
// coarse clock of file times): a save that holds the lock makes its own after that.
void removeStaleTemporaries(const std::string& path, const QDateTime& lockedAt)
{
    const QString canonical = QFileInfo(QFile::decodeName(path.c_str())).canonicalFilePath();
    if (canonical.isEmpty())
        return; // gone again: no folder to look in
    const QFileInfo file(canonical);
    const std::string copyPath = recoveryCopyBeside(QFile::encodeName(canonical).toStdString());
    const QString copy = QFileInfo(QFile::decodeName(copyPath.c_str())).fileName();
    const QDateTime staleBefore = lockedAt.addSecs(-2);
    QDir folder = file.absoluteDir();
    const QFileInfoList entries
        = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if ((isTemporaryOf(name, file.fileName(), false) || isTemporaryOf(name, copy, true))
            && entry.lastModified() < staleBefore)
            folder.remove(name);
    }
}

// Opens the regular file at path and takes the save lock on it. A save that renamed a new file
// over it meanwhile leaves the lock on a file that no longer has the name: then the file that
// has it now is opened and locked instead.
Descriptor lockForSaving(const std::string& path)
{
    // Each try follows one finished save of another copy of the program: a handful is plenty.
    for (int attempt = 0; attempt < 10; ++attempt) {
        Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (!file.valid())
            return file; // unreadable, or gone: nothing to lock, nothing to keep apart
        if (!waitForLock(file.get(), LockKind::Exclusive))
            throw FileBusy(path);
        const std::optional<FileIdentity> locked = fileIdentity(file.get());
        const std::optional<FileIdentity> named = fileIdentity(path);
        if (!locked || !named || (locked->device == named->device && locked->inode == named->inode))
            return file;
    }
    throw FileBusy(path);
}

SaveResult writeRegularFile(const std::string& path, const std::string& text,
    const std::optional<FileIdentity>& expected, EarlierCopy earlierCopy)
{
    const Descriptor lock = lockForSaving(path);
    const QDateTime lockedAt = QDateTime::currentDateTimeUtc();
    const std::optional<std::string> earlier = findRecoveryCopy(path);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        // Only a file that is not there is written anew: a name that cannot be looked up may
        // still stand for a file with other names, which a new file would split off.
        if (errno != ENOENT)
            throw CannotCreateFile(path);
        writeCopy(path, text, nullptr); // removed while the lock was awaited
    } else {
        if (expected && fileIdentity(path) != expected)
            return SaveResult::ChangedOnDisk;
        if (info.st_nlink > 1 || !writeCopy(path, text, &info))
            writeInPlace(path, text, earlier);
    }
    removeStaleTemporaries(path, lockedAt);
    if (earlier && earlierCopy == EarlierCopy::Remove)
        removeRecoveryCopy(*earlier);
    return SaveResult::Saved;
}

} // namespace

std::string ReadNotepadFile(const std::string& path)
{
    return ReadNotepadFile(path, kNotepadCapacity);
}

std::string ReadNotepadFile(const std::string& path, FileIdentity& identity, LineBreak& lineBreak)
{
    return ReadNotepadFile(path, kNotepadCapacity, &identity, &lineBreak);
}

std::string ReadNotepadFile(
    const std::string& path, NotepadCapacity capacity, FileIdentity* identity, LineBreak* lineBreak)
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
    // A save of the program's own in progress finishes first.
    if (!waitForLock(file.get(), LockKind::Shared))
        throw FileBusy(path);
    if (identity)
        *identity = fileIdentity(file.get()).value_or(FileIdentity {});
    if (info.st_size > kCountBeforeKeeping && !fitsCapacity(file.get(), capacity))
        throw CannotOpenFile(path);

    std::string text;
    // Room for the common cases; a file of many LF-only short lines grows the text as it goes.
    const auto size = static_cast<std::size_t>(info.st_size);
    text.reserve(size + size / 8);
    common::adviseHugePages(text.data(), text.capacity());
    LineBreak fileLineBreak = LineBreak::CrLf;
    if (!readNormalised(file.get(), capacity, text, fileLineBreak))
        throw CannotOpenFile(path);
    if (lineBreak)
        *lineBreak = fileLineBreak;
    return text;
}

SavedFile WriteNotepadFile(const std::string& path, const std::string& text,
    const std::optional<FileIdentity>& expected, EarlierCopy earlierCopy)
{
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        writeDirectly(path, text);
    } else if (writeRegularFile(path, text, expected, earlierCopy) == SaveResult::ChangedOnDisk) {
        return { SaveResult::ChangedOnDisk, std::nullopt };
    }
    return { SaveResult::Saved, fileIdentity(path) };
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
