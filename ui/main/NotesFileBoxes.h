// The questions about the notes' file as the main window asks them: message boxes over it,
// captioned with the program's title.
#pragma once

#include "ui/main/NotesFileQuestions.h"

class QWidget;

class NotesFileBoxes : public NotesFileQuestions {
public:
    explicit NotesFileBoxes(QWidget* window)
        : window(window)
    {
    }

    SaveChanges saveChanges(const QString& name) override;
    OpenWhich openRecoveryCopy(const QString& name) override;
    bool saveAsUtf8(const QString& name) override;
    CopyAfterSave deleteRecoveryCopyOnSave(const QString& name) override;
    bool saveOverChanges(const QString& name) override;
    void tellGone(const QString& name) override;
    bool reload(const QString& name, bool notesModified) override;

private:
    QWidget* window;
};
