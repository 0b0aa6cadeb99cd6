/*
 * Presents the notepad to assistive technologies. presentNotepadsByLine installs a factory that
 * gives each NotepadEdit an AccessibleNotepad, and that object answers text, caret, selection,
 * position and edit queries from the widget's QTextDocument. Offsets are document positions, and
 * cursorOver and clamped keep every offset asked for between 0 and characterCount. A break between
 * two blocks is reported as a newline, or as a word joiner where the next block continues the same
 * line, so the text reads line by line. Line boundaries follow the wrapped lines on screen, and
 * edits go through the same capacity check and insertion as typing.
 */
#include "ui/notes/AccessibleNotepad.h"

#include "notepad/LinePieces.h"
#include "ui/notes/NotepadEdit.h"

#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace {

class AccessibleNotepad : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit AccessibleNotepad(NotepadEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
    {
    }

    // The text and editable-text interfaces are both this object; any other interface type is left
    // to the widget base.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        // The Value is the whole text, with its block breaks converted as for any range.
        if (kind == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(kind);
    }

    QString text(int start, int end) const override
    {
        QTextCursor range = cursorOver(start, end);
        QString text = range.selectedText();
        // Each break between two blocks: a line break, or the join of two pieces of a line.
        QTextBlock block = range.document()->findBlock(range.selectionStart());
        for (qsizetype at = text.indexOf(QChar::ParagraphSeparator); at >= 0;
             at = text.indexOf(QChar::ParagraphSeparator, at + 1)) {
            // Moves forward to the block whose closing separator sits at this break's position;
            // breaks come in order, so block never needs to go back.
            while (block.isValid() && block.position() + block.length() - 1 < range.selectionStart() + at)
                block = block.next();
            const bool join = block.isValid() && notepad::continuesLine(block.next());
            text[at] = join ? QChar(0x2060) : QChar(u'\n');
        }
        return text;
    }
    // One less than the document's count, which includes a final paragraph separator that is not
    // text.
    int characterCount() const override { return edit()->document()->characterCount() - 1; }
    // One run of no attributes over the whole text: the notepad has one font and colour.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        // Word, sentence and character boundaries use Qt's default search, which reads through
        // text() and characterCount.
        if (boundary != QAccessible::LineBoundary) {
            // Qt's word and sentence search never ends at the end of the text.
            if (clamped(offset) == characterCount()) {
                *start = *end = characterCount();
                return QString();
            }
            return QAccessibleTextInterface::textAtOffset(clamped(offset), boundary, start, end);
        }
        // A displayed line, as the notepad wraps it.
        QTextCursor line = cursorOver(offset, offset);
        // StartOfLine and EndOfLine move over the wrapped layout line, not the whole block.
        line.movePosition(QTextCursor::StartOfLine);
        line.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
        // With the break that ends it, as Qt gives a line.
        if (line.atBlockEnd() && !line.atEnd())
            line.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        *start = line.selectionStart();
        *end = line.selectionEnd();
        // Read back through text(), so breaks inside the range are converted like any other range.
        return text(*start, *end);
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return QAccessibleTextInterface::textBeforeOffset(clamped(offset), boundary, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        return QAccessibleTextInterface::textAfterOffset(clamped(offset), boundary, start, end);
    }

    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override { edit()->setTextCursor(cursorOver(position, position)); }
    // The notepad has a single selection, numbered 0, or none.
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor caret = edit()->textCursor();
        // Any other index, or no selection, reports the empty range 0 to 0.
        const bool selected = index == 0 && caret.hasSelection();
        *start = selected ? caret.selectionStart() : 0;
        *end = selected ? caret.selectionEnd() : 0;
    }
    // Adding a selection replaces the one there is, since only one can exist.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setTextCursor(cursorOver(start, end));
    }
    void removeSelection(int index) override
    {
        if (index != 0)
            return;
        QTextCursor caret = edit()->textCursor();
        caret.clearSelection();
        edit()->setTextCursor(caret);
    }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = edit()->viewport()->mapFromGlobal(point);
        // A point outside the viewport gives -1.
        if (!edit()->viewport()->rect().contains(inside))
            return -1;
        return edit()->cursorForPosition(inside).position();
    }
    void scrollToSubstring(int start, int end) override
    {
        edit()->setTextCursor(cursorOver(start, end));
        edit()->ensureCursorVisible();
    }

    // Edits as typing makes them: refused over the notepad's capacity.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Equal start and end insert; an empty text deletes the range; a read-only notepad ignores all
    // three.
    void replaceText(int start, int end, const QString& text) override
    {
        if (edit()->isReadOnly())
            return;
        QTextCursor range = cursorOver(start, end);
        edit()->checkRoomFor(range, text);
        notepad::insertNotepadText(range, text);
    }

private:
    NotepadEdit* edit() const { return static_cast<NotepadEdit*>(widget()); }
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
    // The document's text from start to end, each kept inside the text.
    QTextCursor cursorOver(int start, int end) const
    {
        // The anchor is set first, so an end before the start gives a backwards range;
        // selectionStart and selectionEnd still come out in order.
        QTextCursor range(edit()->document());
        range.setPosition(clamped(start));
        range.setPosition(clamped(end), QTextCursor::KeepAnchor);
        return range;
    }
};

// Negative offsets and offset characterCount, which is past the last character, give an empty
// rectangle.
QRect AccessibleNotepad::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    const QTextBlock block = edit()->document()->findBlock(offset);
    // The block's place in the viewport; asking for it lays the block out if it was not yet.
    const QRectF blockPlace = edit()->placeInViewport(block);
    const int inBlock = offset - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(inBlock);
    // An offset in no line of the block's layout also gives an empty rectangle.
    if (!line.isValid())
        return {};
    const qreal left = line.cursorToX(inBlock);
    // The right edge is the next character's x, or, for a line's last character, the end of its
    // text; min, abs and a width of at least 1 cover right-to-left text.
    const qreal right = inBlock + 1 < line.textStart() + line.textLength()
        ? line.cursorToX(inBlock + 1)
        : line.x() + line.naturalTextWidth();
    const QRectF character(blockPlace.left() + std::min(left, right), blockPlace.top() + line.y(),
        std::max(1.0, std::abs(right - left)), line.height());
    const QRect shown = character.toAlignedRect();
    // Viewport coordinates turned into screen coordinates, as the interface reports them.
    return QRect(edit()->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

// Only the exact class name NotepadEdit gets this interface; null lets Qt make its usual one for
// every other object.
QAccessibleInterface* accessibleNotepad(const QString& className, QObject* object)
{
    if (className == QLatin1String("NotepadEdit"))
        return new AccessibleNotepad(static_cast<NotepadEdit*>(object));
    return nullptr;
}

} // namespace

// Once installed, Qt asks the factory for each object it presents to assistive technologies.
void presentNotepadsByLine()
{
    QAccessible::installFactory(accessibleNotepad);
}
