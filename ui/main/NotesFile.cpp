#include "ui/main/NotesFile.h"

#include "notepad/NotepadCapacity.h"
#include "notepad/NotepadFile.h"
#include "notepad/RecoveryCopy.h"
#include "ui/main/BusyCursor.h"
#include "ui/main/NotesFilePath.h"

#include <QApplication>

#include <utility>

NotesFile::NotesFile(QWidget* window, NotesFileQuestions& questions)
    : window(window)
    , questions(questions)
{
}

void NotesFile::setFileName(const QString& path)
{
    fileName = path;
}

NotesFileQuestions::SaveChanges NotesFile::askToSaveChanges() const
{
    return questions.saveChanges(fileName.isEmpty() ? QString() : bareFileName(fileName));
}

std::optional<NotesFile::Source> NotesFile::askSource(const QString& path)
{
    if (!notepad::findRecoveryCopy(localPath(path)))
        return Source::File;
    switch (questions.openRecoveryCopy(bareFileName(path))) {
    case NotesFileQuestions::OpenWhich::Copy:
        return Source::RecoveryCopy;
    case NotesFileQuestions::OpenWhich::File:
        return Source::File;
    case NotesFileQuestions::OpenWhich::Cancel:
        break;
    }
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
        if (!questions.saveAsUtf8(bareFileName(path)))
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
    switch (questions.deleteRecoveryCopyOnSave(bareFileName(path))) {
    case NotesFileQuestions::CopyAfterSave::Delete:
        return notepad::EarlierCopy::Remove;
    case NotesFileQuestions::CopyAfterSave::Keep:
        return notepad::EarlierCopy::Keep;
    case NotesFileQuestions::CopyAfterSave::Cancel:
        break;
    }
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
        if (!questions.saveOverChanges(bareFileName(path)))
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
    questions.tellGone(bareFileName(fileName));
}

bool NotesFile::askToReload(bool notesModified) const
{
    return questions.reload(bareFileName(fileName), notesModified);
}
