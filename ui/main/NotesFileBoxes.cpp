/*
 * Asks each of NotesFileQuestions' questions in a modal message box over the given window,
 * captioned with DiceApplication::title(), and turns the user's choice into the interface's
 * answer. Each call waits in exec() until the box is dismissed. Leaving a box without a choice
 * gives the cancelling answer, or false.
 */
#include "ui/main/NotesFileBoxes.h"

#include "ui/widgets/DiceApplication.h"

#include <QMessageBox>
#include <QPushButton>

NotesFileQuestions::SaveChanges NotesFileBoxes::saveChanges(const QString& name)
{
    // An empty name means the notes have no file yet, so the question names no file.
    const QString question = name.isEmpty() ? QStringLiteral("Save changes to the notes?")
                                            : QStringLiteral("Save changes to %1?").arg(name);
    QMessageBox box(QMessageBox::Question, DiceApplication::title(), question,
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, window);
    box.setDefaultButton(QMessageBox::Save);
    // exec() returns the standard button pressed; Escape or closing the box gives neither Save nor
    // Discard, so it lands on Cancel.
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChanges::Save;
    case QMessageBox::Discard:
        return SaveChanges::Discard;
    default:
        return SaveChanges::Cancel;
    }
}

NotesFileQuestions::OpenWhich NotesFileBoxes::openRecoveryCopy(const QString& name)
{
    // The copy is there only while a save of the file in place has not finished: the file may
    // be half written, and the copy is the last complete version.
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral(
            "A save of %1 did not finish: the file may be incomplete. A complete copy from before that "
            "save was kept. Open the copy?")
            .arg(name),
        QMessageBox::Cancel, window);
    // For added buttons exec() gives no usable answer, so the choice is read from clickedButton()
    // after the box closes.
    QPushButton* openCopy = box.addButton(QStringLiteral("Open the copy"), QMessageBox::AcceptRole);
    QPushButton* openFile = box.addButton(QStringLiteral("Open the file"), QMessageBox::AcceptRole);
    box.setDefaultButton(openCopy);
    box.exec();
    if (box.clickedButton() == openCopy)
        return OpenWhich::Copy;
    if (box.clickedButton() == openFile)
        return OpenWhich::File;
    // The Cancel button, Escape or closing the box all reach this line.
    return OpenWhich::Cancel;
}

bool NotesFileBoxes::saveAsUtf8(const QString& name)
{
    const QString question
        = QStringLiteral("%1 cannot be saved as Windows-1252. Save it as UTF-8?").arg(name);
    // Anything but Yes, Escape included, refuses UTF-8, and the caller gets false.
    return QMessageBox::question(window, DiceApplication::title(), question,
               QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes)
        == QMessageBox::Yes;
}

NotesFileQuestions::CopyAfterSave NotesFileBoxes::deleteRecoveryCopyOnSave(const QString& name)
{
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral("Save %1 and delete the complete copy kept from before the interrupted save?")
            .arg(name),
        QMessageBox::Cancel, window);
    QPushButton* remove = box.addButton(QStringLiteral("Save and delete the copy"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Save and keep the copy"), QMessageBox::AcceptRole);
    // Keeping is the default, so Enter alone never deletes the only complete copy.
    box.setDefaultButton(keep);
    box.exec();
    if (box.clickedButton() == remove)
        return CopyAfterSave::Delete;
    if (box.clickedButton() == keep)
        return CopyAfterSave::Keep;
    return CopyAfterSave::Cancel;
}

bool NotesFileBoxes::saveOverChanges(const QString& name)
{
    QMessageBox box(QMessageBox::Warning, DiceApplication::title(),
        QStringLiteral("%1 was changed by another program after it was opened. Save over those changes?")
            .arg(name),
        QMessageBox::Save | QMessageBox::Cancel, window);
    // Cancel is the default, so Enter alone never overwrites the other program's changes.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Save;
}

void NotesFileBoxes::tellGone(const QString& name)
{
    QMessageBox::information(window, DiceApplication::title(),
        QStringLiteral(
            "%1 was moved or deleted by another program. The notes are kept; Save writes them to it again.")
            .arg(name));
}

bool NotesFileBoxes::reload(const QString& name, bool notesModified)
{
    QMessageBox box(QMessageBox::Question, DiceApplication::title(),
        QStringLiteral("%1 was changed by another program. Reload it?").arg(name), QMessageBox::NoButton,
        window);
    // NoButton leaves only these two buttons; keep has RejectRole, so Escape or closing the box
    // counts as keep and returns false.
    QPushButton* reload = box.addButton(QStringLiteral("Reload"), QMessageBox::AcceptRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep the notes"), QMessageBox::RejectRole);
    // With unsaved notes Enter keeps them (false); with no unsaved notes Enter reloads (true).
    box.setDefaultButton(notesModified ? keep : reload);
    box.exec();
    return box.clickedButton() == reload;
}
