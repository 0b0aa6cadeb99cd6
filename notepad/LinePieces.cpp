#include "notepad/LinePieces.h"

#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace notepad {

namespace {

// The block format property of the continuation mark.
constexpr int ContinuesLine = QTextFormat::UserProperty;
// Set on a document once a line has gone into it in pieces: documents that never held a piece,
// as good as all of them, are read out without looking at their blocks.
constexpr char HeldPieces[] = "notepadHeldPieces";

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// Where the line that starts at from ends: at its break, or at the text's end.
qsizetype lineEnd(QStringView text, qsizetype from)
{
    const auto end = std::find_if(text.begin() + from, text.end(), isBreak);
    return end - text.begin();
}

qsizetype breakLength(QStringView text, qsizetype at)
{
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

// Where a piece of line that starts at from and takes at most room characters ends: after the
// last break opportunity in the last quarter of that room, or else where the room ends, but
// never between the two halves of a surrogate pair.
qsizetype pieceEnd(QStringView line, qsizetype from, qsizetype room)
{
    qsizetype end = from + room;
    if (end >= line.size())
        return line.size();
    if (room >= 4) {
        // The character after the room tells whether a break may come before it.
        const qsizetype earliest = end - room / 4;
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, line.sliced(earliest, end + 1 - earliest));
        breaks.toEnd();
        const qsizetype opportunity = breaks.toPreviousBoundary();
        if (opportunity > 0)
            return earliest + opportunity;
    }
    if (end > from && line[end - 1].isHighSurrogate() && line[end].isLowSurrogate())
        --end;
    return end;
}

QTextBlockFormat withMark(QTextBlockFormat format, bool continues)
{
    if (continues)
        format.setProperty(ContinuesLine, true);
    else
        format.clearProperty(ContinuesLine);
    return format;
}

// Inserts text, whose lines are all short enough. Qt gives a block made by a break the
// format of the block before, so the first break after a piece starts a line explicitly.
void insertLines(QTextCursor& cursor, QStringView text)
{
    if (text.isEmpty())
        return;
    if (continuesLine(cursor.block())) {
        const qsizetype firstBreak = lineEnd(text, 0);
        if (firstBreak == text.size()) {
            cursor.insertText(text.toString());
            return;
        }
        cursor.insertText(text.first(firstBreak).toString());
        cursor.insertBlock(withMark(cursor.blockFormat(), false));
        text = text.sliced(firstBreak + breakLength(text, firstBreak));
    }
    cursor.insertText(text.toString());
}

// Inserts a line without breaks in pieces, the first of them taking at most room characters.
void insertPieces(QTextCursor& cursor, QStringView line, qsizetype room)
{
    const QTextBlockFormat piece = withMark(cursor.blockFormat(), true);
    cursor.document()->setProperty(HeldPieces, true);
    for (qsizetype from = 0;;) {
        const qsizetype end = pieceEnd(line, from, room);
        cursor.insertText(line.sliced(from, end - from).toString());
        if (end == line.size())
            return;
        cursor.insertBlock(piece);
        from = end;
        room = kLinePiece;
    }
}

// Calls found(offset) for each break between two pieces that lies between positions from
// and to, with its offset from from.
template <typename Found>
void forEachPieceBreak(const QTextDocument& document, int from, int to, Found found)
{
    if (!document.property(HeldPieces).toBool())
        return;
    for (QTextBlock block = document.findBlock(from).next(); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (continuesLine(block) && block.position() - 1 >= from)
            found(block.position() - 1 - from);
    }
}

// raw is the document's text from position from on, as Qt holds it: its block breaks become
// line breaks ("\n"), but for those between the pieces of a line, which go.
QString joinPieces(QString raw, const QTextDocument& document, int from)
{
    std::vector<qsizetype> pieceBreaks;
    forEachPieceBreak(document, from, from + int(raw.size()), [&](qsizetype at) { pieceBreaks.push_back(at); });
    raw.replace(QChar::ParagraphSeparator, u'\n');
    if (pieceBreaks.empty())
        return raw;
    // Moves the text between the breaks together, in one pass.
    QChar* text = raw.data();
    QChar* kept = text + pieceBreaks.front();
    for (std::size_t i = 0; i < pieceBreaks.size(); ++i) {
        const qsizetype next = i + 1 < pieceBreaks.size() ? pieceBreaks[i + 1] : raw.size();
        kept = std::copy(text + pieceBreaks[i] + 1, text + next, kept);
    }
    raw.truncate(kept - text);
    return raw;
}

} // namespace

bool continuesLine(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(ContinuesLine);
}

void insertNotepadText(QTextCursor& cursor, QStringView text)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // What is already in the cursor's block counts against its first line's room.
    qsizetype room = std::max<qsizetype>(0, kLinePiece - (cursor.block().length() - 1));
    qsizetype inserted = 0;
    for (qsizetype start = 0;;) {
        const qsizetype end = lineEnd(text, start);
        if (end - start > room) {
            insertLines(cursor, text.sliced(inserted, start - inserted));
            insertPieces(cursor, text.sliced(start, end - start), room);
            inserted = end;
        }
        if (end == text.size())
            break;
        start = end + breakLength(text, end);
        room = kLinePiece;
    }
    insertLines(cursor, text.sliced(inserted));
    cursor.endEditBlock();
}

QString notepadText(const QTextDocument& document)
{
    return joinPieces(document.toRawText(), document, 0);
}

QString notepadText(const QTextCursor& selection)
{
    return joinPieces(selection.selectedText(), *selection.document(), selection.selectionStart());
}

qsizetype fillStepEnd(QStringView text, qsizetype from)
{
    constexpr qsizetype StepCharacters = 1'000'000;
    constexpr qsizetype StepLines = 8'192;
    const qsizetype most = std::min(text.size(), from + StepCharacters);
    qsizetype lines = 0;
    for (qsizetype at = from; at < most; ++at) {
        if (text[at] == u'\n' && ++lines == StepLines)
            return at + 1;
    }
    return most;
}

qsizetype pieceBreaks(const QTextDocument& document, int from, int to)
{
    qsizetype count = 0;
    forEachPieceBreak(document, from, to, [&](qsizetype) { ++count; });
    return count;
}

} // namespace notepad
