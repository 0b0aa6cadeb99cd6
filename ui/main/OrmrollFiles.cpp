// The File menu's New, Open, Save and Save as: the notepad and its text file (NotesFile), the
// question before unsaved notes are discarded, and another program's changes to the file.
#include "ui/main/Ormroll.h"

#include "notepad/LinePieces.h"
#include "ui/main/NotesFilePath.h"
#include "ui/main/TextFileDialog.h"
#include "ui/notes/NotepadLayout.h"
#include "ui/widgets/DiceApplication.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QScrollBar>
#include <QSessionManager>

QString TForm1::notepadText() const
{
    return notepad::notepadText(*Memo1->document());
}

void TForm1::setFileName(const QString& path)
{
    FileName = path;
    notesFile.setFileName(path);
}

void TForm1::showTitle()
{
    // "[*]" shows the mark of unsaved changes while the notepad has them, and nothing else.
    const QString named = FileName.isEmpty() ? QString() : QStringLiteral(" - ") + bareFileName(FileName);
    setWindowTitle(MainWindowTitle + named + QStringLiteral("[*]"));
}

bool TForm1::fillNotepad(const QString& text)
{
    // The text goes into a new document that is shown first, so that only the lines that come
    // into view are ever laid out. A large text goes in in steps, while the window goes on
    // painting; a cancel puts the old document back, and the notepad is as it was.
    std::unique_ptr<QTextDocument> filled = newNotepadDocument(*Memo1);
    QTextDocument* notes = filled.get();
    notes->setUndoRedoEnabled(false);
    std::unique_ptr<QTextDocument> previous = showInNotepad(*Memo1, std::move(filled));
    QTextCursor end(notes);
    if (Memo1->insertInSteps(end, text, QStringLiteral("Opening the file ..."))) {
        notes->setUndoRedoEnabled(true);
        notes->setModified(false);
        return true;
    }
    if (previous) {
        QTextDocument* restored = previous.get();
        showInNotepad(*Memo1, std::move(previous));
        setWindowModified(restored->isModified());
    }
    return false;
}

void TForm1::markSaved()
{
    Memo1->document()->setModified(false);
    // Replacing the whole text clears the document's flag without a word: say it here.
    setWindowModified(false);
}

bool TForm1::mayDiscardNotes()
{
    if (!Memo1->document()->isModified())
        return true;
    switch (notesFile.askToSaveChanges()) {
    case NotesFileQuestions::SaveChanges::Save:
        return saveNotes();
    case NotesFileQuestions::SaveChanges::Discard:
        return true;
    case NotesFileQuestions::SaveChanges::Cancel:
        break;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Refused until the question is answered: a save that fails leaves the window open.
    event->ignore();
    DiceApplication::runGuarded([this, event] {
        if (mayDiscardNotes())
            event->accept();
    });
}

void TForm1::commitNotes(QSessionManager& manager)
{
    if (!manager.allowsInteraction()) {
        // Nobody can be asked: the notes go to their file if they have one and it takes them
        // as it is.
        if (Memo1->document()->isModified() && !FileName.isEmpty()) {
            try {
                writeNotes(FileName, false);
            } catch (const std::exception&) {
            }
        }
        return;
    }
    bool mayEnd = false;
    try {
        mayEnd = mayDiscardNotes();
    } catch (const std::exception& failure) {
        // A failed save keeps the session from ending, and says why.
        DiceApplication::showError(QString::fromUtf8(failure.what()));
    }
    if (!mayEnd)
        manager.cancel();
}

void TForm1::New1Click(QObject*)
{
    if (!mayDiscardNotes())
        return;
    setFileName(QString());
    Memo1->clear();
    notesFile.forget();
    markSaved();
    showTitle();
}

void TForm1::Load1Click(QObject*)
{
    if (!mayDiscardNotes())
        return;
    if (!OpenTextDB)
        OpenTextDB = new TextFileDialog(this, QFileDialog::AcceptOpen);
    if (OpenTextDB->exec() != QDialog::Accepted || OpenTextDB->selectedFiles().isEmpty())
        return;
    const QString path = OpenTextDB->selectedFiles().constFirst();
    if (const std::optional<NotesFile::Source> source = notesFile.askSource(path))
        openNotes(path, *source);
}

void TForm1::openNotes(const QString& path, NotesFile::Source source)
{
    const NotesFile::Opened opened = notesFile.read(path, source);
    const QString& text = opened.notes.text;

    // An equal text is left alone, scroll position and all; the caret goes to the start.
    QScrollBar* scroll = Memo1->verticalScrollBar();
    const int scrolledTo = scroll->value();
    const bool replaced = text != notepadText();
    if (replaced && !fillNotepad(text))
        return;
    Memo1->setTextCursor(QTextCursor(Memo1->document()));
    scroll->setValue(replaced ? 0 : scrolledTo);

    setFileName(path);
    notesFile.remember(opened);
    markSaved();
    // The copy's notes are not in the file yet: they stay unsaved until a save puts them there.
    if (source == NotesFile::Source::RecoveryCopy)
        Memo1->document()->setModified(true);
    showTitle();
}

bool TForm1::writeNotes(const QString& path, bool mayAsk)
{
    if (!notesFile.write(path, notepadText(), mayAsk))
        return false;
    markSaved();
    return true;
}

void TForm1::checkFileOnDisk()
{
    switch (notesFile.changeToTell()) {
    case NotesFile::Change::None:
        break;
    case NotesFile::Change::Gone:
        // The file no longer holds the notes: they count as unsaved, and Save writes them anew.
        Memo1->document()->setModified(true);
        notesFile.tellGone();
        break;
    case NotesFile::Change::Changed:
        if (notesFile.askToReload(Memo1->document()->isModified()) && mayDiscardNotes())
            openNotes(FileName, NotesFile::Source::File);
        break;
    }
}

bool TForm1::saveNotes()
{
    return FileName.isEmpty() ? saveNotesAs() : writeNotes(FileName);
}

bool TForm1::saveNotesAs()
{
    if (!SaveTDB)
        SaveTDB = new TextFileDialog(this, QFileDialog::AcceptSave);
    SaveTDB->presetName(FileName);
    if (SaveTDB->exec() != QDialog::Accepted || SaveTDB->selectedFiles().isEmpty())
        return false;
    // The notepad takes the new name only once its file is written.
    const QString path = SaveTDB->selectedFiles().constFirst();
    if (!writeNotes(path))
        return false;
    setFileName(path);
    showTitle();
    return true;
}

void TForm1::Save1Click(QObject*)
{
    saveNotes();
}

void TForm1::Saveas1Click(QObject*)
{
    saveNotesAs();
}
