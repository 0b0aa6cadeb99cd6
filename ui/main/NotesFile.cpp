#include "ui/main/NotesFile.h"

#include "notepad/NotepadCapacity.h"
#include "notepad/NotepadFile.h"
#include "notepad/RecoveryCopy.h"
#include "ui/main/NotesFilePath.h"
#include "ui/widgets/DiceApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace {

// A file's last modification, for telling which of two is newer; a missing file is the oldest.
std::pair<std::int64_t, std::int64_t> modifiedAt(const std::string& path)
{
    const std::optional<notepad::FileIdentity> identity = notepad::fileIdentity(path);
    if (!identity)
        return {};
    return { identity->modifiedSeconds, identity->modifiedNanoseconds };
}

} // namespace

NotesFile::NotesFile(QWidget* window, const QString& fileName)
    : window(window)
    , fileName(fileName)
{
}

int NotesFile::askToSaveChanges() const
{
    const QString question = fileName.isEmpty()
        ? QStringLiteral("Save changes to the notes?")
        : QStringLiteral("Save changes to %1?").arg(bareFileName(fileName));
    QMessageBox box(QMessageBox::Question, DiceApplication::title(), question,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setDefaultButton(QMessageBox::Save);
    return box.exec();
}

std::optional<NotesFile::Source> NotesFile::askSource(const QString& path)
{
    const std::string file = localPath(path);
    const std::optional<std::string> copy = notepad::findRecoveryCopy(file);
    if (!copy)
        return Source::File;
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral("A copy of %1 from a save that did not finish was found. Open the copy?")
            .arg(bareFileName(path)),
        QMessageBox::Cancel, window);
    QPushButton* openCopy = box.addButton(QStringLiteral("Open the copy"), QMessageBox::AcceptRole);
    QPushButton* openFile = box.addButton(QStringLiteral("Open the file"), QMessageBox::AcceptRole);
    // The copy never stands in for a file written after it: then the file is the default.
    box.setDefaultButton(modifiedAt(file) > modifiedAt(*copy) ? openFile : openCopy);
    box.exec();
    if (box.clickedButton() != openCopy && box.clickedButton() != openFile)
        return std::nullopt;
    recoveryCopyAnswered = path;
    return box.clickedButton() == openCopy ? Source::RecoveryCopy : Source::File;
}

NotesFile::Opened NotesFile::read(const QString& path, Source source) const
{
    const std::string file = localPath(path);
    Opened opened;
    opened.source = source;
    std::string bytes;
    if (source == Source::File) {
        notepad::FileIdentity identity;
        bytes = notepad::ReadNotepadFile(file, identity);
        opened.onDisk = identity;
    } else {
        const std::optional<std::string> copy = notepad::findRecoveryCopy(file);
        if (!copy) // removed since the question
            throw notepad::CannotOpenFile(notepad::recoveryCopyBeside(file));
        bytes = notepad::ReadNotepadFile(*copy);
        // The copy's notes are not in the file yet: they stay unsaved until a save puts them
        // there, over the file as it is now.
        opened.onDisk = notepad::fileIdentity(file);
    }
    opened.notes = notepad::decodeNotepadFile(bytes);
    bytes = {};
    notepad::checkCapacity(opened.notes.text, notepad::kNotepadCapacity);
    return opened;
}

void NotesFile::remember(const Opened& opened)
{
    format = opened.notes.format;
    onDisk = opened.onDisk;
    toldAbout.reset();
}

void NotesFile::forget()
{
    format = {};
    onDisk.reset();
    toldAbout.reset();
}

bool NotesFile::write(const QString& path, const QString& text, bool mayAsk)
{
    notepad::FileFormat savedFormat = format;
    std::optional<std::string> bytes = notepad::encodeNotepadText(text, savedFormat);
    if (!bytes && !mayAsk)
        return false;
    if (!bytes) {
        // Only Windows-1252 lacks characters: the user chooses UTF-8 or keeps the file as it is.
        const QString question = QStringLiteral("%1 cannot be saved as Windows-1252. Save it as UTF-8?")
                                     .arg(bareFileName(path));
        if (QMessageBox::question(window, DiceApplication::title(), question, QMessageBox::Yes | QMessageBox::Cancel,
                QMessageBox::Yes)
            != QMessageBox::Yes)
            return false;
        savedFormat.encoding = notepad::Encoding::Utf8;
        bytes = notepad::encodeNotepadText(text, savedFormat);
    }
    if (!writeUnlessChanged(path, *bytes, mayAsk))
        return false;
    format = savedFormat;
    return true;
}

bool NotesFile::mayReplaceRecoveryCopy(const QString& path)
{
    if (path == recoveryCopyAnswered || !notepad::findRecoveryCopy(localPath(path)))
        return true;
    const QString question
        = QStringLiteral("A copy of %1 from a save that did not finish was found. Save over the file and remove the copy?")
              .arg(bareFileName(path));
    const auto answer = QMessageBox::question(
        window, DiceApplication::title(), question, QMessageBox::Save | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Save;
}

bool NotesFile::writeUnlessChanged(const QString& path, const std::string& bytes, bool mayAsk)
{
    // Nobody to ask (a log-off): a copy of an interrupted save is not removed, and another
    // program's changes are not overwritten.
    if (!(mayAsk ? mayReplaceRecoveryCopy(path) : !notepad::findRecoveryCopy(localPath(path))))
        return false;
    const DiskState expected = path == fileName ? onDisk : DiskState();
    DiskState saved;
    try {
        saved = notepad::WriteNotepadFile(localPath(path), bytes, expected);
    } catch (const notepad::FileChangedOnDisk&) {
        if (!mayAsk)
            return false;
        // Asked here, the change is not told about again when the window comes to the front.
        toldAbout = notepad::fileIdentity(localPath(path));
        QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
            QStringLiteral("%1 was changed by another program after it was opened. Save over those changes?")
                .arg(bareFileName(path)),
            QMessageBox::Save | QMessageBox::Cancel, window);
        box.setDefaultButton(QMessageBox::Cancel);
        if (box.exec() != QMessageBox::Save)
            return false;
        saved = notepad::WriteNotepadFile(localPath(path), bytes);
    }
    onDisk = saved;
    toldAbout.reset();
    recoveryCopyAnswered.clear();
    return true;
}

NotesFile::Change NotesFile::changeToTell()
{
    // Asked once the window is in front and nothing else is being asked.
    if (fileName.isEmpty() || QApplication::activeModalWidget())
        return Change::None;
    const DiskState now = notepad::fileIdentity(localPath(fileName));
    if (now == onDisk || (toldAbout && *toldAbout == now))
        return Change::None;
    toldAbout = now;
    return now ? Change::Changed : Change::Gone;
}

void NotesFile::tellGone() const
{
    QMessageBox::information(window, DiceApplication::title(),
        QStringLiteral("%1 was moved or deleted by another program. The notes are kept; Save writes them to it again.")
            .arg(bareFileName(fileName)));
}

bool NotesFile::askToReload(bool notesModified) const
{
    QMessageBox box(QMessageBox::Question, DiceApplication::title(),
        QStringLiteral("%1 was changed by another program. Reload it?").arg(bareFileName(fileName)),
        QMessageBox::NoButton, window);
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep the notes"), QMessageBox::RejectRole);
    box.setDefaultButton(notesModified ? keep : reload);
    box.exec();
    return box.clickedButton() == reload;
}
