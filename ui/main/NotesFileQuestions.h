// What NotesFile asks the user about the notes' file, and what it tells: one function per
// question, each given the file's bare name. The main window shows them as message boxes
// (NotesFileBoxes); a test answers them itself, so NotesFile is tried without a window.
#pragma once

#include <QString>

class NotesFileQuestions {
public:
    enum class SaveChanges { Save, Discard, Cancel };
    enum class OpenWhich { Copy, File, Cancel };
    enum class CopyAfterSave { Delete, Keep, Cancel };

    virtual ~NotesFileQuestions() = default;

    // Before unsaved notes are emptied or replaced; name is empty while they have no file.
    virtual SaveChanges saveChanges(const QString& name) = 0;
    // An interrupted save of the file left a complete copy of what it held before.
    virtual OpenWhich openRecoveryCopy(const QString& name) = 0;
    // The file's Windows-1252 cannot hold the notes' characters.
    virtual bool saveAsUtf8(const QString& name) = 0;
    // A save over the file, which an interrupted save left a copy of.
    virtual CopyAfterSave deleteRecoveryCopyOnSave(const QString& name) = 0;
    // A save finds the file changed by another program since it was read.
    virtual bool saveOverChanges(const QString& name) = 0;
    // Another program moved or deleted the file; the notes are kept.
    virtual void tellGone(const QString& name) = 0;
    // Another program changed the file; notesModified makes keeping the notes the default.
    virtual bool reload(const QString& name, bool notesModified) = 0;
};
