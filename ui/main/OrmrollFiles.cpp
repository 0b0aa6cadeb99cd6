// The File menu's New, Open, Save and Save as: the notepad and its text file (NotesFile), the
// question before unsaved notes are discarded, and another program's changes to the file.
#include "ui/main/Ormroll.h"

#include "notepad/LinePieces.h"
#include "ui/main/NotesFilePath.h"
#include "ui/notes/NotepadLayout.h"
#include "ui/widgets/DiceApplication.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSessionManager>

namespace {

const QStringList TextFileFilters { QStringLiteral("Text files (*.TXT)"), QStringLiteral("All files (*.*)") };

// The file dialogs. Saving refuses a name in a folder that does not exist, as the dialog's
// own check does not.
class TextFileDialog : public QFileDialog {
public:
    TextFileDialog(QWidget* parent, AcceptMode mode)
        : QFileDialog(parent)
    {
        setAcceptMode(mode);
        setNameFilters(TextFileFilters);
        // "*.TXT" lists "notes.txt" as well.
        setFilter(filter() & ~QDir::CaseSensitive);
        // Open takes any typed name too; a missing file is reported when it is read.
        setFileMode(QFileDialog::AnyFile);
        // "*.*" would hide every name without a dot on this system: "All files" means all.
        if (auto* files = findChild<QFileSystemModel*>()) {
            connect(this, &QFileDialog::filterSelected, files, [files](const QString& filter) {
                if (filter == TextFileFilters.last())
                    files->setNameFilters({ QStringLiteral("*") });
            });
        }
        // The dialog fills the name in again once its folder's list has loaded, and the field
        // loses its selection whenever the focus passes through the list, both of which can
        // come well after the dialog showed: until the user types, the name stays selected.
        if (QLineEdit* name = nameField()) {
            connect(name, &QLineEdit::textEdited, this, [this] { userTyped = true; });
            connect(name, &QLineEdit::textChanged, this, &TextFileDialog::keepNameSelected);
            name->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched == nameField())
            QMetaObject::invokeMethod(this, &TextFileDialog::keepNameSelected, Qt::QueuedConnection);
        return QFileDialog::eventFilter(watched, event);
    }

    // The name field as the dialog shows it next: the path, or empty.
    void presetName(const QString& path)
    {
        selectFile(path);
        if (path.isEmpty()) {
            if (QLineEdit* name = nameField())
                name->clear();
        }
    }

    // Each showing starts clean. Open shows the name last chosen in it, Save as the name its
    // caller preset, never what was typed the time before; the name is selected, so that a
    // name typed now replaces it instead of being glued to its end.
    void setVisible(bool visible) override
    {
        if (visible && acceptMode() == AcceptOpen)
            presetName(chosenPath);
        userTyped = false;
        QFileDialog::setVisible(visible);
        QLineEdit* name = nameField();
        if (visible && name) {
            name->setFocus();
            name->selectAll();
        }
    }

    void done(int result) override
    {
        if (result == Accepted && !selectedFiles().isEmpty())
            chosenPath = selectedFiles().constFirst();
        // The completion list belongs to the name field, not to the dialog: it would stay on
        // screen over the main window.
        if (QLineEdit* name = nameField(); name && name->completer())
            name->completer()->popup()->hide();
        QFileDialog::done(result);
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (acceptMode() == AcceptSave && !chosen.isEmpty()) {
            const QFileInfo file(chosen.constFirst());
            if (!file.isDir() && !file.absoluteDir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                    QStringLiteral("The folder %1 does not exist.")
                        .arg(QDir::toNativeSeparators(file.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    QLineEdit* nameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    void keepNameSelected()
    {
        QLineEdit* name = nameField();
        if (!userTyped && name && name->hasFocus())
            name->selectAll();
    }

    QString chosenPath;
    bool userTyped = false;
};

} // namespace

QString TForm1::notepadText() const
{
    return notepad::notepadText(*Memo1->document());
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
    case QMessageBox::Save:
        return saveNotes();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Refused until the question is answered: a save that fails leaves the window open.
    event->ignore();
    if (mayDiscardNotes())
        event->accept();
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
    FileName.clear();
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

    FileName = path;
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
    static_cast<TextFileDialog*>(SaveTDB)->presetName(FileName);
    if (SaveTDB->exec() != QDialog::Accepted || SaveTDB->selectedFiles().isEmpty())
        return false;
    // The notepad takes the new name only once its file is written.
    const QString path = SaveTDB->selectedFiles().constFirst();
    if (!writeNotes(path))
        return false;
    FileName = path;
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
