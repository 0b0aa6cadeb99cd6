#include "ui/notes/NotepadEdit.h"

#include "notepad/LinePieces.h"
#include "ui/notes/NotepadLayout.h"
#include "ui/widgets/DiceApplication.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QTextBlock>

#include <algorithm>

namespace {

// Texts from this many characters on go in in steps (notepad::fillStepEnd).
constexpr qsizetype LargeText = 5'000'000;

} // namespace

NotepadEdit::NotepadEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
}

namespace {

// The characters of block's line before position, in block and the pieces before it.
qsizetype lineBefore(QTextBlock block, int position)
{
    qsizetype length = position - block.position();
    while (notepad::continuesLine(block)) {
        block = block.previous();
        length += block.length() - 1;
    }
    return length;
}

// The characters of block's line after position, in block and the pieces after it.
qsizetype lineAfter(QTextBlock block, int position)
{
    qsizetype length = block.position() + block.length() - 1 - position;
    for (block = block.next(); block.isValid() && notepad::continuesLine(block); block = block.next())
        length += block.length() - 1;
    return length;
}

} // namespace

void NotepadEdit::checkRoomFor(const QTextCursor& cursor, QStringView text) const
{
    const QTextDocument* notes = document();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const QTextBlock first = notes->findBlock(from);
    const QTextBlock last = notes->findBlock(to);
    notepad::NotepadInsertion where;
    where.characters = notes->characterCount() - 1; // not the document's closing separator
    where.lines = notes->blockCount();
    where.removedCharacters = to - from;
    where.removedBreaks = last.blockNumber() - first.blockNumber();
    where.lineBefore = lineBefore(first, from);
    where.lineAfter = lineAfter(last, to);
    try {
        notepad::checkCapacity(text, where, capacity);
    } catch (const notepad::TextExceedsCapacity&) {
        // Counted as line breaks, the joins between the pieces of a line can only make the
        // notepad look fuller than it is. Walking the whole notepad to count them is worth it
        // only when the answer may change.
        const qsizetype joins = notepad::pieceBreaks(*notes, 0, where.characters);
        const qsizetype joinsReplaced = notepad::pieceBreaks(*notes, from, to);
        if (joins == 0)
            throw;
        where.characters -= joins;
        where.lines -= joins;
        where.removedCharacters -= joinsReplaced;
        where.removedBreaks -= joinsReplaced;
        notepad::checkCapacity(text, where, capacity);
    }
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
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    if (takesIn(text))
        insertAtCaret(text);
}

QMimeData* NotepadEdit::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(notepad::notepadText(textCursor()));
    return data;
}

void NotepadEdit::insertAtCaret(QStringView text)
{
    QTextCursor caret = textCursor();
    insertInSteps(caret, text, QStringLiteral("Pasting ..."));
    setTextCursor(caret);
    ensureCursorVisible();
}

bool NotepadEdit::insertInSteps(QTextCursor& cursor, QStringView text, const QString& label)
{
    if (text.size() < LargeText) {
        notepad::insertNotepadText(cursor, text);
        return true;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    constexpr int Steps = 1000;
    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, Steps, window());
    progress.setWindowTitle(DiceApplication::title());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Each step is an edit of its own, so that the editor shows it, but the later ones join
    // the first in the history: one undo takes the whole text out again.
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype to = notepad::fillStepEnd(text, from);
        if (from > 0)
            cursor.joinPreviousEditBlock();
        notepad::insertNotepadText(cursor, text.sliced(from, to - from));
        if (from > 0)
            cursor.endEditBlock();
        from = to;
        progress.setValue(int(from * Steps / text.size()));
        if (progress.wasCanceled()) {
            if (cursor.document()->isUndoRedoEnabled())
                cursor.document()->undo(&cursor);
            return false;
        }
    }
    return true;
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
    // A new line always starts a line, also in a piece of a long one.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        insertAtCaret(u"\n");
        event->accept();
        return;
    }
    if (deleteAcrossPieceJoin(event) || stepOverPieceJoin(event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool NotepadEdit::stepOverPieceJoin(QKeyEvent* event)
{
    const bool select = event->matches(QKeySequence::SelectNextChar) || event->matches(QKeySequence::SelectPreviousChar);
    const bool forward = event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar);
    const bool backward = event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar);
    QTextCursor caret = textCursor();
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    // The end of a piece and the start of the next are one place in the line: the caret
    // passes over both and the character after them at once.
    if (forward && caret.atBlockEnd() && notepad::continuesLine(caret.block().next()))
        caret.movePosition(QTextCursor::NextCharacter, mode, 2);
    else if (backward && caret.atBlockStart() && notepad::continuesLine(caret.block()))
        caret.movePosition(QTextCursor::PreviousCharacter, mode, 2);
    else
        return false;
    setTextCursor(caret);
    ensureCursorVisible();
    return true;
}

bool NotepadEdit::deleteAcrossPieceJoin(QKeyEvent* event)
{
    QTextCursor caret = textCursor();
    if (caret.hasSelection())
        return false;
    const QTextBlock block = caret.block();
    const bool backspace = event->key() == Qt::Key_Backspace && (event->modifiers() & ~Qt::ShiftModifier) == 0;
    if (backspace && caret.atBlockStart() && notepad::continuesLine(block) && block.previous().length() > 1) {
        caret.movePosition(QTextCursor::PreviousCharacter);
        caret.deletePreviousChar();
    } else if (event->matches(QKeySequence::Delete) && caret.atBlockEnd() && notepad::continuesLine(block.next())
        && block.next().length() > 1) {
        caret.movePosition(QTextCursor::NextCharacter);
        caret.deleteChar();
    } else {
        return false;
    }
    setTextCursor(caret);
    ensureCursorVisible();
    return true;
}

void NotepadEdit::resizeEvent(QResizeEvent* event)
{
    // For a new width Qt lays every line of the document out anew at once, and gives each
    // line a layout object on the way: seconds and a gigabyte for millions of lines. The
    // notepad's layout wraps a line for the new width when it is next needed instead, so the
    // editor is told of the new height only.
    const bool widthChanged = event->oldSize().width() != event->size().width();
    if (widthChanged && qobject_cast<NotepadLayout*>(document()->documentLayout())) {
        QResizeEvent heightOnly(event->size(), QSize(event->size().width(), event->oldSize().height()));
        QPlainTextEdit::resizeEvent(&heightOnly);
        viewport()->update();
        return;
    }
    QPlainTextEdit::resizeEvent(event);
}
