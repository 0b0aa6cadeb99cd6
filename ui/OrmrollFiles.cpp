// The File menu's New, Open, Save and Save as: the notepad and its text file.
#include "ui/Ormroll.h"

#include "notepad/NotepadFile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QScrollBar>

namespace {

const QString Title = QStringLiteral("Orm's Dice Roller");
const QStringList TextFileFilters { QStringLiteral("Text files (*.TXT)"), QStringLiteral("All files (*.*)") };

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QFileDialog* textFileDialog(QWidget* parent, QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(mode);
    dialog->setNameFilters(TextFileFilters);
    // "*.TXT" lists "notes.txt" as well.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    // Open takes any typed name too; a missing file is reported when it is read.
    dialog->setFileMode(QFileDialog::AnyFile);
    // "*.*" would hide every name without a dot on this system: "All files" means all.
    if (auto* files = dialog->findChild<QFileSystemModel*>()) {
        QObject::connect(dialog, &QFileDialog::filterSelected, files, [files](const QString& filter) {
            if (filter == TextFileFilters.last())
                files->setNameFilters({ QStringLiteral("*") });
        });
    }
    return dialog;
}

} // namespace

QString TForm1::notepadText() const
{
    // toPlainText() would turn a no-break space into a plain one.
    QString text = Memo1->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

void TForm1::showFileNameInTitle()
{
    const std::string bare = notepad::BareFileName(localPath(FileName));
    setWindowTitle(Title + QStringLiteral(" - ") + QFile::decodeName(QByteArray::fromStdString(bare)));
}

void TForm1::New1Click(QObject*)
{
    FileName.clear();
    Memo1->clear();
    notepadEncoding = notepad::Encoding::Utf8;
    setWindowTitle(Title);
}

void TForm1::Load1Click(QObject*)
{
    if (!OpenTextDB)
        OpenTextDB = textFileDialog(this, QFileDialog::AcceptOpen);
    if (OpenTextDB->exec() != QDialog::Accepted || OpenTextDB->selectedFiles().isEmpty())
        return;
    const QString path = OpenTextDB->selectedFiles().constFirst();
    const notepad::NotepadText file = notepad::decodeNotepadFile(notepad::ReadNotepadFile(localPath(path)));

    // An equal text is left alone, scroll position and all; the caret goes to the start.
    QScrollBar* scroll = Memo1->verticalScrollBar();
    const int scrolledTo = scroll->value();
    const bool replaced = file.text != notepadText();
    if (replaced) {
        // Straight into the document: the editor's own setPlainText would then give every
        // character its format once more, a fifth of the time a large file takes.
        Memo1->document()->setPlainText(file.text);
        Memo1->document()->setModified(false);
    }
    Memo1->setTextCursor(QTextCursor(Memo1->document()));
    scroll->setValue(replaced ? 0 : scrolledTo);

    notepadEncoding = file.encoding;
    FileName = path;
    showFileNameInTitle();
}

void TForm1::Save1Click(QObject* Sender)
{
    if (FileName.isEmpty()) {
        Saveas1Click(Sender);
        return;
    }
    notepad::Encoding encoding = notepadEncoding;
    const std::string bytes = notepad::encodeNotepadText(notepadText(), encoding);
    notepad::WriteNotepadFile(localPath(FileName), bytes);
    notepadEncoding = encoding;
}

void TForm1::Saveas1Click(QObject* Sender)
{
    if (!SaveTDB)
        SaveTDB = textFileDialog(this, QFileDialog::AcceptSave);
    SaveTDB->selectFile(FileName);
    if (SaveTDB->exec() != QDialog::Accepted || SaveTDB->selectedFiles().isEmpty())
        return;
    FileName = SaveTDB->selectedFiles().constFirst();
    Save1Click(Sender);
    showFileNameInTitle();
}
