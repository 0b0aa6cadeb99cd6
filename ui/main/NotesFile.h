// The notepad's file as the main window keeps track of it: how the file holds its characters,
// what it was like when the notes were last read from it or written to it, and the questions
// the user is asked about it. Reading, writing and asking happen here; the main window's File
// handlers only gather what they need, call, and show the notes.
//
// A save never overwrites another program's changes without a question, and never removes the
// copy an interrupted save left unless the notes came from it or the user says so; a change
// made by another program is told about once, when the window comes to the front
// (changeToTell).
#pragma once

#include "notepad/DiskFile.h"
#include "notepad/NotepadFile.h"
#include "notepad/NotepadText.h"
#include "ui/main/NotesFileQuestions.h"

#include <QString>

#include <optional>
#include <string>

class QWidget;

class NotesFile {
public:
    // Where the notes come from when a file is opened.
    enum class Source { File, RecoveryCopy };

    // What a file opened holds; the notes take it only once they show it (remember).
    struct Opened {
        notepad::NotepadText notes;
        Source source = Source::File;
        std::optional<notepad::FileIdentity> onDisk;
    };

    // What another program did to the notes' file since they were read or written last.
    enum class Change { None, Gone, Changed };

    // window: busy while the file is read or written (may be null). questions: who answers.
    NotesFile(QWidget* window, NotesFileQuestions& questions);

    // The notes' file from now on (empty while they have none): the one whose state is
    // compared and told about. The main window names it in TForm1::setFileName.
    void setFileName(const QString& path);

    // "Save changes to ...?" before unsaved notes are emptied or replaced.
    NotesFileQuestions::SaveChanges askToSaveChanges() const;

    // Asks which to open when an interrupted save left a copy of path; nothing when cancelled.
    std::optional<Source> askSource(const QString& path);
    // Reads, decodes and checks the notes of path (or of the copy an interrupted save left of
    // it). Throws the notepad's errors; remembers nothing yet.
    Opened read(const QString& path, Source source) const;
    // The notes now hold opened, read from the main window's file.
    void remember(const Opened& opened);
    // The notes have no file any more.
    void forget();

    // Writes text to path in the file's format, asking first when the format cannot hold it
    // (saved as UTF-8 if the user agrees), whether to delete a copy an interrupted save left
    // (unless the notes came from it), and when another program changed the file since; false
    // when the user kept things as they were, or when nobody may be asked (mayAsk false) and the
    // format or another program's change stands in the way (a copy then stays). Throws when
    // writing fails.
    bool write(const QString& path, const QString& text, bool mayAsk = true);

    // A change to the notes' file not told about yet; told about from now on.
    Change changeToTell();
    // Tells that the file was moved or deleted: the notes are kept.
    void tellGone() const;
    // Asks whether to reload the changed file; keeping the notes is the default while they
    // have unsaved changes.
    bool askToReload(bool notesModified) const;

private:
    using DiskState = std::optional<notepad::FileIdentity>;

    // What the save of path does with a copy an interrupted save left; nothing when the user
    // keeps things as they were.
    std::optional<notepad::EarlierCopy> recoveryCopyAfterSave(const QString& path, bool mayAsk);
    bool writeUnlessChanged(const QString& path, const std::string& bytes, bool mayAsk);
    notepad::SavedFile writeFile(const QString& path, const std::string& bytes, const DiskState& expected,
        notepad::EarlierCopy earlierCopy) const;

    QWidget* window;
    NotesFileQuestions& questions;
    QString fileName;
    // How the file holds its characters, kept for saving it back the same way.
    notepad::FileFormat format;
    // The file as it was when opened or saved last (nothing while the notes have none, or it
    // was not there), and the state of it the user was last told about.
    DiskState onDisk;
    std::optional<DiskState> toldAbout;
    // Where the notes were read from: a save of notes read from the recovery copy removes it.
    Source source = Source::File;
};
