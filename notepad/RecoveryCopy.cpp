#include "notepad/RecoveryCopy.h"

#include "notepad/DiskFile.h"
#include "notepad/NotepadError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace notepad {

namespace {

const std::string kSuffix = ".dice-roller-backup";

QString decoded(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

std::string encoded(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// $XDG_STATE_HOME, else ~/.local/state, as the XDG base directories have it.
QString stateFolder()
{
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const QString base = !state.isEmpty() && QDir::isAbsolutePath(QFile::decodeName(state))
        ? QFile::decodeName(state)
        : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/dice-roller/recovery");
}

bool isRegularFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A folder of the state folder, readable by the user alone: the copies hold their notes.
bool makePrivateFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

// The path with every symbolic link resolved, so that each name leading to one file names
// its copy alike; the path itself while it leads nowhere.
std::string resolved(const std::string& path)
{
    const QString canonical = QFileInfo(decoded(path)).canonicalFilePath();
    return canonical.isEmpty() ? path : encoded(canonical);
}

// The index that leads from a file to its copy: a symbolic link for each copy, named after the
// file's device and inode, pointing at the copy.
std::string indexFolder()
{
    return encoded(stateFolder() + QStringLiteral("/files"));
}

std::string indexEntry(const FileIdentity& file)
{
    return indexFolder() + encoded(QStringLiteral("/%1-%2").arg(file.device).arg(file.inode));
}

std::optional<std::string> indexedCopy(const std::optional<FileIdentity>& file)
{
    if (!file)
        return std::nullopt;
    std::error_code error;
    const std::filesystem::path copy = std::filesystem::read_symlink(indexEntry(*file), error);
    if (error)
        return std::nullopt;
    return copy.string();
}

// Enters the copy of the file open at fd in the index. Best effort: where the state folder
// takes nothing, the copy is still found under the name of the file it was made of.
void indexCopy(int fd, const std::string& copy)
{
    const std::optional<FileIdentity> file = fileIdentity(fd);
    if (!file)
        return;
    const std::string entry = indexEntry(*file);
    if (!makePrivateFolder(decoded(indexFolder())))
        return;
    ::unlink(entry.c_str()); // left by a copy removed by hand
    // Not flushed on its own: the flush of the file's new bytes that follows takes it to disk
    // along with it where both share a disk, and a lost entry still leaves the copy found
    // through the name it was saved by.
    ::symlink(copy.c_str(), entry.c_str());
}

// Every place a copy of path may be, the likeliest first: the index by the file itself, then
// the names of the file path leads to, then those of path as given (where a copy made through
// a symbolic link's own name lies).
std::vector<std::string> copyPlaces(const std::string& path)
{
    std::vector<std::string> places;
    if (std::optional<std::string> indexed = indexedCopy(fileIdentity(path)))
        places.push_back(std::move(*indexed));
    const std::string target = resolved(path);
    for (const std::string& name : { target, path }) {
        places.push_back(recoveryCopyBeside(name));
        places.push_back(recoveryCopyInStateFolder(name));
        if (name == path)
            break;
    }
    return places;
}

// Writes the copy at copyPath through a file that takes its name only once complete; false
// when the folder takes no new file there.
bool writeCopyAt(const QString& copyPath, int fd, mode_t mode)
{
    QSaveFile copy(copyPath);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    const int out = copy.handle();
    // Readable by those who may read the file, and no one else.
    const bool written = ::fchmod(out, mode & 0666) == 0 && copyFileBytes(fd, out).has_value()
        && ::fsync(out) == 0;
    if (!written) {
        copy.cancelWriting();
        throw StreamWriteError();
    }
    if (!copy.commit())
        throw StreamWriteError();
    syncFolderOf(encoded(copyPath));
    return true;
}

} // namespace

std::string recoveryCopyBeside(const std::string& path)
{
    const QFileInfo file(decoded(path));
    return encoded(file.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + file.fileName())
        + kSuffix;
}

std::string recoveryCopyInStateFolder(const std::string& path)
{
    // The name alone could belong to many files: a short digest of the whole path tells them
    // apart, and the name (cut short) tells the user which file it was.
    const QFileInfo file(decoded(path));
    const QByteArray digest
        = QCryptographicHash::hash(QFile::encodeName(file.absoluteFilePath()), QCryptographicHash::Sha256)
              .toHex()
              .left(16);
    const QString name = file.fileName().left(100) + QLatin1Char('.') + QString::fromLatin1(digest);
    return encoded(stateFolder() + QLatin1Char('/') + name) + kSuffix;
}

std::optional<std::string> findRecoveryCopy(const std::string& path)
{
    for (const std::string& copy : copyPlaces(path)) {
        if (isRegularFile(copy))
            return copy;
    }
    return std::nullopt;
}

std::string makeRecoveryCopy(int fd, const std::string& path)
{
    struct stat info;
    const mode_t mode = ::fstat(fd, &info) == 0 ? info.st_mode : 0600;
    const std::string file = resolved(path);
    const std::string beside = recoveryCopyBeside(file);
    if (writeCopyAt(decoded(beside), fd, mode)) {
        indexCopy(fd, beside);
        return beside;
    }
    const std::string inState = recoveryCopyInStateFolder(file);
    makePrivateFolder(QFileInfo(decoded(inState)).absolutePath());
    if (writeCopyAt(decoded(inState), fd, mode)) {
        indexCopy(fd, inState);
        return inState;
    }
    throw CannotCreateFile(inState);
}

void removeRecoveryCopy(const std::string& copy)
{
    if (::unlink(copy.c_str()) == 0)
        syncFolderOf(copy);
    // Its index entries go too, whichever file they name: that file may be gone or replaced.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(indexFolder(), error)) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == copy)
            std::filesystem::remove(entry.path(), unreadable);
    }
}

void removeRecoveryCopies(const std::string& path)
{
    for (const std::string& copy : copyPlaces(path))
        removeRecoveryCopy(copy);
}

} // namespace notepad
