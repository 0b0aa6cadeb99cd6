#include "notepad/RecoveryCopy.h"

#include "notepad/DiskFile.h"
#include "notepad/NotepadError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>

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
    for (const std::string& copy : { recoveryCopyBeside(path), recoveryCopyInStateFolder(path) }) {
        if (isRegularFile(copy))
            return copy;
    }
    return std::nullopt;
}

std::string makeRecoveryCopy(int fd, const std::string& path)
{
    struct stat info;
    const mode_t mode = ::fstat(fd, &info) == 0 ? info.st_mode : 0600;
    const std::string beside = recoveryCopyBeside(path);
    if (writeCopyAt(decoded(beside), fd, mode))
        return beside;
    const std::string inState = recoveryCopyInStateFolder(path);
    const QString folder = QFileInfo(decoded(inState)).absolutePath();
    if (QDir().mkpath(folder))
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (writeCopyAt(decoded(inState), fd, mode))
        return inState;
    throw CannotCreateFile(inState);
}

void removeRecoveryCopy(const std::string& copy)
{
    if (::unlink(copy.c_str()) == 0)
        syncFolderOf(copy);
}

void removeRecoveryCopies(const std::string& path)
{
    removeRecoveryCopy(recoveryCopyBeside(path));
    removeRecoveryCopy(recoveryCopyInStateFolder(path));
}

} // namespace notepad
