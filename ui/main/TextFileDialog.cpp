#include "ui/main/TextFileDialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Each filter shows its description with the pattern a user knows ("Text files (*.TXT)"), and lists
// by the pattern after it. The desktop's own dialogs (GTK's, or a portal's) match a pattern with
// its letter case, so "*.TXT" is spelled for every case; and "*.*" there hides names without a dot,
// so "All files" lists by "*".
const QStringList TextFileFilters { QStringLiteral("Text files (*.TXT) (*.[Tt][Xx][Tt])"),
    QStringLiteral("All files (*.*) (*)") };

} // namespace

TextFileDialog::TextFileDialog(QWidget* parent, AcceptMode mode)
    : QFileDialog(parent)
{
    setAcceptMode(mode);
    // The descriptions without the patterns they list by.
    setOption(HideNameFilterDetails);
    setNameFilters(TextFileFilters);
    // Open takes any typed name too; a missing file is reported when it is read.
    setFileMode(QFileDialog::AnyFile);
    // The dialog fills the name in again once its folder's list has loaded, and the field
    // loses its selection whenever the focus passes through the list, both of which can
    // come well after the dialog showed: until the user types, the name stays selected.
    if (QLineEdit* name = nameField()) {
        connect(name, &QLineEdit::textEdited, this, [this] { userTyped = true; });
        connect(name, &QLineEdit::textChanged, this, &TextFileDialog::keepNameSelected);
        name->installEventFilter(this);
    }
}

void TextFileDialog::presetName(const QString& path)
{
    selectFile(path);
    if (path.isEmpty()) {
        if (QLineEdit* name = nameField())
            name->clear();
    }
}

bool TextFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == nameField())
        QMetaObject::invokeMethod(this, &TextFileDialog::keepNameSelected, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}

void TextFileDialog::setVisible(bool visible)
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

void TextFileDialog::done(int result)
{
    if (result == Accepted && !selectedFiles().isEmpty())
        chosenPath = selectedFiles().constFirst();
    // The completion list belongs to the name field, not to the dialog: it would stay on
    // screen over the main window.
    if (QLineEdit* name = nameField(); name && name->completer())
        name->completer()->popup()->hide();
    QFileDialog::done(result);
}

void TextFileDialog::accept()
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

QLineEdit* TextFileDialog::nameField() const
{
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void TextFileDialog::keepNameSelected()
{
    QLineEdit* name = nameField();
    if (!userTyped && name && name->hasFocus())
        name->selectAll();
}
