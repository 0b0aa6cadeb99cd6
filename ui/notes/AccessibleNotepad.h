// The notepad as screen readers read it: Qt's interface for a plain text editor, with the place of
// every character on its own line and every offset a reader asks for kept inside the text.
//
// Qt 6.4 places each character as if its paragraph were the first of the notepad (the editor lays
// its paragraphs out without their place in the document), so every line reported the extents of
// the first and flat review read the whole notepad as one line; and it handed a reader's offset
// past the end to QTextCursor, which warns. The text is read by offsets into the document: a
// line break is "\n", and the join of two pieces of one long line (notepad/LinePieces.h) a word
// joiner, which takes a place and says nothing.
#pragma once

// Gives every notepad made from now on this interface; a second call changes nothing. Call it
// before the first notepad is made: Qt keeps the interface it made first for the life of the
// widget.
void presentNotepadsByLine();
