#include "ui/main/NotesFile.h"

#include "notepad/NotepadCapacity.h"
#include "notepad/NotepadFile.h"
#include "notepad/RecoveryCopy.h"
#include "ui/main/BusyCursor.h"
#include "ui/main/NotesFilePath.h"
#include "ui/widgets/DiceApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

NotesFile::NotesFile(QWidget* window)
    : window(window)
{
}

void NotesFile::setFileName(const QString& path)
{
    fileName = path;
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
    if (!notepad::findRecoveryCopy(localPath(path)))
        return Source::File;
    // The copy is there only while a save of the file in place has not finished: the file may
    // be half written, and the copy is the last complete version.
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral(
            "A save of %1 did not finish: the file may be incomplete. A complete copy from before that "
            "save was kept. Open the copy?")
            .arg(bareFileName(path)),
        QMessageBox::Cancel, window);
    QPushButton* openCopy = box.addButton(QStringLiteral("Open the copy"), QMessageBox::AcceptRole);
    QPushButton* openFile = box.addButton(QStringLiteral("Open the file"), QMessageBox::AcceptRole);
    box.setDefaultButton(openCopy);
    box.exec();
    if (box.clickedButton() == openCopy)
        return Source::RecoveryCopy;
    if (box.clickedButton() == openFile)
        return Source::File;
    return std::nullopt;
}

NotesFile::Opened NotesFile::read(const QString& path, Source source) const
{
    const std::string file = localPath(path);
    Opened opened;
    opened.source = source;
    const BusyCursor busy(window);
    std::string bytes;
    notepad::FileIdentity identity;
    notepad::LineBreak lineBreak = notepad::LineBreak::CrLf;
    if (source == Source::File) {
        bytes = notepad::ReadNotepadFile(file, identity, lineBreak);
        opened.onDisk = identity;
    } else {
        const std::optional<std::string> copy = notepad::findRecoveryCopy(file);
        if (!copy) // removed since the question
            throw notepad::CannotOpenFile(notepad::recoveryCopyBeside(file));
        bytes = notepad::ReadNotepadFile(*copy, identity, lineBreak);
        // The copy's notes are not in the file yet: they stay unsaved until a save puts them
        // there, over the file as it is now.
        opened.onDisk = notepad::fileIdentity(file);
    }
    opened.notes = notepad::decodeNotepadFile(bytes, lineBreak);
    bytes = {};
    notepad::checkCapacity(opened.notes.text, notepad::kNotepadCapacity);
    return opened;
}

void NotesFile::remember(const Opened& opened)
{
    source = opened.source;
    format = opened.notes.format;
    onDisk = opened.onDisk;
    toldAbout.reset();
}

void NotesFile::forget()
{
    source = Source::File;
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

std::optional<notepad::EarlierCopy> NotesFile::recoveryCopyAfterSave(const QString& path, bool mayAsk)
{
    if (!notepad::findRecoveryCopy(localPath(path)))
        return notepad::EarlierCopy::Keep;
    // The notes are the copy's, so the save puts the copy's complete version into the file.
    if (path == fileName && source == Source::RecoveryCopy)
        return notepad::EarlierCopy::Remove;
    // Otherwise the copy may be the only complete version of what the file held: it goes only
    // when the user says so, and by default it stays.
    if (!mayAsk)
        return notepad::EarlierCopy::Keep;
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral("Save %1 and delete the complete copy kept from before the interrupted save?")
            .arg(bareFileName(path)),
        QMessageBox::Cancel, window);
    QPushButton* remove = box.addButton(QStringLiteral("Save and delete the copy"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Save and keep the copy"), QMessageBox::AcceptRole);
    box.setDefaultButton(keep);
    box.exec();
    if (box.clickedButton() == remove)
        return notepad::EarlierCopy::Remove;
    if (box.clickedButton() == keep)
        return notepad::EarlierCopy::Keep;
    return std::nullopt;
}

bool NotesFile::writeUnlessChanged(const QString& path, const std::string& bytes, bool mayAsk)
{
    const std::optional<notepad::EarlierCopy> earlierCopy = recoveryCopyAfterSave(path, mayAsk);
    if (!earlierCopy)
        return false;
    const DiskState expected = path == fileName ? onDisk : DiskState();
    notepad::SavedFile saved = writeFile(path, bytes, expected, *earlierCopy);
    if (saved.result == notepad::SaveResult::ChangedOnDisk) {
        // Nobody to ask (a log-off): another program's changes are not overwritten.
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
        saved = writeFile(path, bytes, std::nullopt, *earlierCopy);
    }
    onDisk = saved.identity;
    toldAbout.reset();
    // The file holds the notes now.
    source = Source::File;
    return true;
}

notepad::SavedFile NotesFile::writeFile(const QString& path, const std::string& bytes,
    const DiskState& expected, notepad::EarlierCopy earlierCopy) const
{
    // The save may wait for another copy of the program to finish its own.
    const BusyCursor busy(window);
    return notepad::WriteNotepadFile(localPath(path), bytes, expected, earlierCopy);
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
