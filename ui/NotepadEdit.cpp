#include "ui/NotepadEdit.h"

#include "notepad/NotepadCapacity.h"
#include "ui/DiceApplication.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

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
    notepad::checkCapacity(text, where, notepad::kNotepadCapacity);
}

void NotepadEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        try {
            checkRoomFor(textCursor(), source->text());
        } catch (const notepad::NotepadError& failure) {
            // Reported here: the editor that called us is not built to pass exceptions on.
            DiceApplication::showError(QString::fromUtf8(failure.what()));
            return;
        }
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void NotepadEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QPlainTextEdit::keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
