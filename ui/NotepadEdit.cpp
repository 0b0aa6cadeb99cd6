#include "ui/NotepadEdit.h"

#include "ui/DiceApplication.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

#include <algorithm>

NotepadEdit::NotepadEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

void NotepadEdit::checkRoomFor(const QTextCursor& cursor, QStringView text) const
{
    const QTextDocument* notes = document();
    const QTextBlock first = notes->findBlock(cursor.selectionStart());
    const QTextBlock last = notes->findBlock(cursor.selectionEnd());
    notepad::NotepadInsertion where;
    where.characters = notes->characterCount() - 1; // not the document's closing separator
    where.lines = notes->blockCount();
    where.removedCharacters = cursor.selectionEnd() - cursor.selectionStart();
    where.removedBreaks = last.blockNumber() - first.blockNumber();
    where.lineBefore = cursor.selectionStart() - first.position();
    where.lineAfter = last.position() + last.length() - 1 - cursor.selectionEnd();
    notepad::checkCapacity(text, where, capacity);
}

bool NotepadEdit::takesIn(QStringView text)
{
    try {
        checkRoomFor(textCursor(), text);
        return true;
    } catch (const notepad::NotepadError& failure) {
        // Reported here: the editor that called us is not built to pass exceptions on.
        DiceApplication::showError(QString::fromUtf8(failure.what()));
        return false;
    }
}

void NotepadEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && !takesIn(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

namespace {

// What a key types into the notepad: a break for Enter, its text for a printable key, else
// nothing (the editor takes control characters for commands).
QString typedText(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    const QString text = event.text();
    const bool printable = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c == u'\t'; });
    return printable ? text : QString();
}

} // namespace

void NotepadEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = typedText(*event);
    if (!typed.isEmpty() && !takesIn(typed)) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
