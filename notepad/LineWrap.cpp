#include "notepad/LineWrap.h"

#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace notepad {

namespace {

// Where Qt's word wrap may end a word: before a line break opportunity, and before a space
// that allows a break (not a no-break space). Asked for positions that only move forward, it
// scans the text between two such places once, however many screen lines it makes.
class BreakOpportunities {
public:
    explicit BreakOpportunities(const QString& text)
        : text(text)
        , finder(QTextBoundaryFinder::Line, text)
    {
    }

    // The first such place after position, or the text's end.
    qsizetype after(qsizetype position)
    {
        if (nextBoundary <= position) {
            finder.setPosition(position);
            nextBoundary = finder.toNextBoundary();
            if (nextBoundary < 0)
                nextBoundary = text.size();
        }
        if (nextSpace <= position) {
            nextSpace = position + 1;
            while (nextSpace < text.size() && !isBreakableSpace(text.at(nextSpace)))
                ++nextSpace;
        }
        return std::min(nextBoundary, nextSpace);
    }

private:
    static bool isBreakableSpace(QChar c) { return c.isSpace() && c.decompositionTag() != QChar::NoBreak; }

    const QString& text;
    QTextBoundaryFinder finder;
    qsizetype nextBoundary = -1;
    qsizetype nextSpace = -1;
};

// Lays out one screen line. Breaking anywhere costs the length of the line; Qt's word wrap
// costs the length of the word that overflows, which is all of a stretch without break
// opportunities. So the line is first broken anywhere, and laid out again by word only when
// a word can end within what fits, or just after it. Otherwise the word that starts the line
// does not fit, and Qt's word wrap would break it anywhere too, at the same place.
void wrapLine(QTextLayout& layout, QTextLine& line, qreal lineWidth, BreakOpportunities& breaks)
{
    QTextOption option = layout.textOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    line.setLineWidth(lineWidth);

    const qsizetype end = line.textStart() + line.textLength();
    if (end < layout.text().size() && breaks.after(line.textStart()) <= end) {
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        line.setLineWidth(lineWidth);
    }
}

} // namespace

qreal wrapLines(QTextLayout& layout, qreal lineWidth, qreal left)
{
    const QTextOption option = layout.textOption();
    const bool byWord = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;
    const QString text = byWord ? layout.text() : QString();
    BreakOpportunities breaks(text);

    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        if (byWord)
            wrapLine(layout, line, lineWidth, breaks);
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
