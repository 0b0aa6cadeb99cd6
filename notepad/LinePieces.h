// Long lines held in pieces.
//
// Qt lays a paragraph of a text document out as a whole: the time and memory it takes to
// shape, wrap, edit and draw a paragraph grow with its length, whichever screen line is shown.
// A line of ten million characters took minutes and gigabytes. The notepad therefore holds a
// line longer than kLinePiece characters in several blocks of the document, the pieces of the
// line. Every block after the first carries the continuation mark: its break before it is no
// line break of the text. The text read out of the notepad joins the pieces again, so files,
// the clipboard and drops see the line as one.
//
// On screen and on paper a piece starts a screen line of its own, as a word-wrapped line does;
// a piece ends after a break opportunity where one lies near its end.
#pragma once

#include <QString>
#include <QStringView>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace notepad {

inline constexpr qsizetype kLinePiece = 32 * 1024;

// Whether block is a piece of the line of the block before it, rather than a line's start.
bool continuesLine(const QTextBlock& block);

// Inserts text in place of cursor's selection as one edit, as a paste does: LF, CR LF, a lone
// CR and U+2029 start new lines, and lines that grow longer than kLinePiece go in in pieces.
// The cursor ends after the text.
void insertNotepadText(QTextCursor& cursor, QStringView text);

// The document's text, or the selection's, with a line break ("\n") between two lines and
// nothing between the pieces of a line.
QString notepadText(const QTextDocument& document);
QString notepadText(const QTextCursor& selection);

// A large text goes into the notepad in steps, so that the window can paint between them: the
// step that starts at from ends after at most 1 000 000 characters and 8 192 lines, which
// take Qt under a tenth of a second.
qsizetype fillStepEnd(QStringView text, qsizetype from);

// How many block breaks between from and to are only breaks between the pieces of a line.
qsizetype pieceBreaks(const QTextDocument& document, int from, int to);

} // namespace notepad
