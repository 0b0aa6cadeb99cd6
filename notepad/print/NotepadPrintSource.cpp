#include "notepad/print/NotepadPrintSource.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace notepad {

namespace {
// A displayed line as printed: without the soft line break that may end it, at most
// MaxPrintedLineLength characters, and never half of a surrogate pair.
QString printedLine(const QString& blockText, int start, int length)
{
    QStringView line = QStringView(blockText).sliced(start, length);
    if (line.endsWith(QChar::LineSeparator))
        line.chop(1);
    if (line.size() > MaxPrintedLineLength) {
        line.truncate(MaxPrintedLineLength);
        if (line.back().isHighSurrogate())
            line.chop(1);
    }
    return line.toString();
}
} // namespace

QStringList displayedLines(const QTextDocument& document)
{
    QStringList lines;
    QAbstractTextDocumentLayout* documentLayout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        documentLayout->blockBoundingRect(block); // lays the block out if it is not yet
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        if (layout->lineCount() == 0) {
            lines.append(printedLine(text, 0, text.size()));
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(printedLine(text, line.textStart(), line.textLength()));
        }
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QFont printerFont(const QFont& notepadFont, qreal screenDpiY)
{
    QFont font(notepadFont);
    const qreal points = notepadFont.pointSizeF() > 0 ? notepadFont.pointSizeF()
                                                      : notepadFont.pixelSize() * 72.0 / screenDpiY;
    font.setPointSize(std::max(1, qRound(points)));
    return font;
}

} // namespace notepad
