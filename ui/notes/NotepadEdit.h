// The notepad's editor: a plain text editor that takes in no more text than it can save and
// open again, and whose every line break is one the file keeps. Long lines are held in pieces
// (notepad/LinePieces.h) that the editor joins again wherever its text goes out.
#pragma once

#include "notepad/NotepadCapacity.h"

#include <QPlainTextEdit>
#include <QStringView>

class NotepadEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit NotepadEdit(QWidget* parent = nullptr);

    // Throws notepad::TextExceedsCapacity when text, put in place of the cursor's selection,
    // would take the notepad over its capacity; the notepad is not touched.
    void checkRoomFor(const QTextCursor& cursor, QStringView text) const;

    // Puts text in place of cursor's selection, as one edit. A text of a few megabytes goes in
    // in steps under a busy cursor and, after half a second, a progress box that says label,
    // so that the window goes on painting. Cancel there undoes what went in (where the
    // document keeps its history) and returns false.
    bool insertInSteps(QTextCursor& cursor, QStringView text, const QString& label);

    // Where block lies in the viewport, laid out if it was not yet (for the screen readers'
    // interface, which places single characters).
    QRectF placeInViewport(const QTextBlock& block) const
    {
        return blockBoundingGeometry(block).translated(contentOffset());
    }

    // The notepad's own capacity unless told otherwise (tests try the limits on small ones).
    void setCapacity(notepad::NotepadCapacity limits) { capacity = limits; }

protected:
    // Pastes and drops over the capacity are refused with the error box.
    void insertFromMimeData(const QMimeData* source) override;
    // Copies and drags carry the selection as plain text, its lines whole.
    QMimeData* createMimeDataFromSelection() const override;
    // Typing over the capacity is refused the same way. Shift+Enter breaks the line as Enter
    // does: the editor's own line separator would be saved as a character that other programs
    // do not take for a break. Backspace and Delete at the join of two pieces of a line delete
    // the character beside it, and the arrow keys pass over the join, as anywhere else in the
    // line.
    void keyPressEvent(QKeyEvent* event) override;
    // A new width leaves the lines out of view to be wrapped when they come into view.
    void resizeEvent(QResizeEvent* event) override;

private:
    // False, after the error box, when text at the caret would take the notepad over its
    // capacity.
    bool takesIn(QStringView text);
    // Puts text in place of the selection, as one edit, and shows where it ends; a large text
    // goes in in steps (insertInSteps).
    void insertAtCaret(QStringView text);
    // Deletes the character beside the caret when only the join of two pieces of a line lies
    // between; false when there is no such join.
    bool deleteAcrossPieceJoin(QKeyEvent* event);
    // Moves the caret over a join and the character beyond it for Left and Right (with Shift
    // too) at a join; false when there is no join to pass.
    bool stepOverPieceJoin(QKeyEvent* event);

    notepad::NotepadCapacity capacity = notepad::kNotepadCapacity;
};
