// The Edit menu: cut, copy, paste, delete and select all, always on the notepad.
#include "ui/main/Ormroll.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void TForm1::watchClipboard()
{
    // Asking another program's clipboard is a round trip on X11: keep the answer current
    // as the clipboard changes instead of asking when the menu opens.
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto refresh = [this, clipboard] {
        const QMimeData* data = clipboard->mimeData();
        clipboardHasText = data && data->hasFormat(QStringLiteral("text/plain"));
    };
    connect(clipboard, &QClipboard::dataChanged, this, refresh);
    refresh();
}

void TForm1::EnableEditItems()
{
    Paste1->setEnabled(clipboardHasText);
    const bool hasSelection = Memo1->textCursor().hasSelection();
    Cut1->setEnabled(hasSelection);
    Copy1->setEnabled(hasSelection);
    Delete1->setEnabled(hasSelection);
}

void TForm1::Cut1Click(QObject*)
{
    Memo1->cut();
}

void TForm1::Copy1Click(QObject*)
{
    Memo1->copy();
}

void TForm1::Paste1Click(QObject*)
{
    Memo1->paste();
}

void TForm1::Delete1Click(QObject*)
{
    Memo1->textCursor().removeSelectedText();
}

void TForm1::SelectAll1Click(QObject*)
{
    Memo1->selectAll();
}
