#include "notepad/LineWrap.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace notepad {

namespace {

// Where Qt's word wrap may end a word: before a line break opportunity, and before a space
// that allows a break (not a no-break space).
class BreakOpportunities {
public:
    // What a series of questions has found so far. The answers are exact for positions that
    // only move forward; for a position before an earlier one they may lie further on than
    // the truth. Either way, the text between two such places is scanned once per series,
    // however many screen lines it makes.
    struct Series {
        qsizetype boundary = -1;
        qsizetype space = -1;
    };

    explicit BreakOpportunities(const QString& text)
        : text(text)
        , finder(QTextBoundaryFinder::Line, text)
    {
    }

    // The first such place after position, or the text's end.
    qsizetype after(qsizetype position, Series& series)
    {
        if (series.boundary <= position) {
            finder.setPosition(position);
            series.boundary = finder.toNextBoundary();
            if (series.boundary < 0)
                series.boundary = text.size();
        }
        if (series.space <= position) {
            series.space = position + 1;
            while (series.space < text.size() && !isBreakableSpace(text.at(series.space)))
                ++series.space;
        }
        return std::min(series.boundary, series.space);
    }

private:
    static bool isBreakableSpace(QChar c) { return c.isSpace() && c.decompositionTag() != QChar::NoBreak; }

    const QString text;
    QTextBoundaryFinder finder;
};

// Lays out one screen line. Qt's word wrap costs the length of the line and of the word that
// overflows it, which is all of a stretch without break opportunities; breaking anywhere
// costs the length of the line only.
//
// Where the text ahead has break opportunities close together (judged against the line before,
// as lines are mostly alike) the line is wrapped by word at once. Otherwise it is first broken
// anywhere, and laid out again by word only when a word can end within what fits, or just
// after it; if none can, the word that starts the line does not fit, and Qt's word wrap would
// break it anywhere too, at the same place. A line much longer than the one before may still
// be wrapped by word across a long stretch, but then the next line starts at that stretch and
// is broken anywhere: every stretch is measured a bounded number of times.
class LineWrapper {
public:
    LineWrapper(QTextLayout& layout, const QString& text, qreal lineWidth)
        : layout(layout)
        , option(layout.textOption())
        , textLength(text.size())
        , lineWidth(lineWidth)
        , breaks(text)
    {
    }

    void wrap(QTextLine& line)
    {
        const qsizetype start = line.textStart();
        const qsizetype reach = 2 * previousLength + 16;
        if (previousLength > 0 && breaks.after(start + reach, ahead) - start <= 2 * reach) {
            layOut(line, QTextOption::WrapAtWordBoundaryOrAnywhere);
        } else {
            layOut(line, QTextOption::WrapAnywhere);
            const qsizetype end = start + line.textLength();
            if (end < textLength && breaks.after(start, lineStarts) <= end)
                layOut(line, QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
        previousLength = line.textLength();
    }

private:
    void layOut(QTextLine& line, QTextOption::WrapMode mode)
    {
        option.setWrapMode(mode);
        layout.setTextOption(option);
        line.setLineWidth(lineWidth);
    }

    QTextLayout& layout;
    QTextOption option;
    qsizetype textLength;
    qreal lineWidth;
    BreakOpportunities breaks;
    BreakOpportunities::Series lineStarts; // asked at each line's start, moving forward
    BreakOpportunities::Series ahead; // asked further on, back and forth
    qsizetype previousLength = 0;
};

} // namespace

qreal wrapLines(QTextLayout& layout, const QString& text, qreal lineWidth, qreal left)
{
    const QTextOption option = layout.textOption();
    const bool byWord = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    LineWrapper wrapper(layout, byWord ? text : QString(), lineWidth);

    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        if (byWord)
            wrapper.wrap(line);
        else
            line.setLineWidth(lineWidth);
        line.setPosition(QPointF(left, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
    }
    layout.setTextOption(option);
    layout.endLayout();
    return height;
}

} // namespace notepad
