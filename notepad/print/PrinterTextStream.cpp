/*
 * Lays text out on printer pages through a PrintSurface, keeping a pen position (m_x, m_y), the
 * height of the current line and a pending run of ordinary characters. write splits text at
 * control characters, drawPendingRun breaks each run into pieces that fit the rest of the line
 * (with RunFitter or the given Fitting), and act then moves the pen. open must come first, since
 * it reads the page size, and close draws the last run.
 */
#include "notepad/print/PrinterTextStream.h"

#include "notepad/print/PrintSurface.h"
#include "notepad/print/RunFitter.h"

#include <algorithm>

namespace notepad {

namespace {
constexpr char16_t Tab = 9;
constexpr char16_t LineFeed = 10;
constexpr char16_t FormFeed = 12;
constexpr char16_t CarriageReturn = 13;

bool isControl(char16_t c)
{
    return c == Tab || c == LineFeed || c == FormFeed || c == CarriageReturn;
}
} // namespace

PrinterTextStream::PrinterTextStream(PrintSurface& surface, Fitting fitting)
    : m_surface(surface)
    , m_fitting(fitting)
{
}

void PrinterTextStream::open()
{
    m_surface.beginJob();
    const QSize page = m_surface.pageSize();
    m_pageWidth = page.width();
    m_pageHeight = page.height();
    m_x = m_y = m_lineHeight = 0;
    m_pending.clear();
    m_open = true;
}

void PrinterTextStream::setFont(const QFont& font, const QColor& color)
{
    drawPendingRun(); // what was written before is in the old font
    m_surface.setFont(font, color);
}

void PrinterTextStream::write(QStringView text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isControl(c))
            continue;
        // The control character itself is never drawn. Text before it joins what earlier calls
        // left pending, so a run split across calls is drawn as one.
        m_pending.append(text.sliced(runStart, i - runStart));
        runStart = i + 1;
        drawPendingRun();
        act(c);
    }
    m_pending.append(text.sliced(runStart));
}

void PrinterTextStream::close()
{
    drawPendingRun();
    m_surface.endJob();
    m_open = false;
}

void PrinterTextStream::act(char16_t control)
{
    switch (control) {
    case Tab:
        moveToTabStop();
        break;
    case LineFeed:
        newLine();
        break;
    case FormFeed:
        newPage();
        break;
    default: // a carriage return only draws the run
        break;
    }
}

void PrinterTextStream::drawPendingRun()
{
    if (m_pending.isEmpty())
        return;
    RunFitter fitter(m_surface, m_pending);
    qsizetype begin = 0;
    while (begin < m_pending.size()) {
        const int room = m_pageWidth - m_x;
        // room is zero or negative after a tab near the right edge, and the fitter then gives an
        // empty piece.
        RunPiece piece
            = m_fitting ? m_fitting(m_surface, m_pending, begin, room) : fitter.longestFitting(begin, room);
        if (piece.isEmpty()) {
            // Past the left edge, a new line frees the whole width. At x 0 a retry would find the
            // same empty piece forever.
            if (m_x > 0) {
                newLine();
                continue;
            }
            // Wider than the whole page: print it alone rather than never.
            piece = fitter.firstCharacter(begin);
        }
        drawPiece(piece);
        begin = piece.end;
        // Text left over means the line is full. Otherwise the pen moves past the piece, for
        // example from 30 to 100 for a piece 70 wide.
        if (begin < m_pending.size())
            newLine();
        else
            m_x += piece.size.width();
    }
    m_pending.clear();
}

void PrinterTextStream::drawPiece(const RunPiece& piece)
{
    const int height = piece.size.height();
    // After empty lines a line may begin right at the bottom edge; its text would be cut off.
    if (m_lineHeight == 0 && m_y > 0 && m_y + height > m_pageHeight) {
        const int indent = m_x;
        newPage();
        m_x = indent;
    }
    if (height > m_lineHeight)
        m_lineHeight = height + 2;
    m_surface.draw(QStringView(m_pending).sliced(piece.begin, piece.end - piece.begin), { m_x, m_y });
}

void PrinterTextStream::moveToTabStop()
{
    const int stop = std::max(1, 8 * m_surface.averageCharacterWidth());
    // The first multiple of stop that is at least X + 2.
    m_x = m_x + stop - ((m_x + stop + 1) % stop) + 1;
    if (m_x > m_pageWidth)
        newLine();
}

void PrinterTextStream::newLine()
{
    m_x = 0;
    // An empty line has no drawn height, so the font's character height advances it.
    m_y += m_lineHeight > 0 ? m_lineHeight : m_surface.characterHeight();
    if (m_y > m_pageHeight - 2 * m_lineHeight)
        newPage();
    // This is reset only after the page check, which needs the finished line's height.
    m_lineHeight = 0;
}

void PrinterTextStream::newPage()
{
    m_x = m_y = 0;
    m_surface.newPage();
}

void printLines(PrintSurface& surface, const QFont& font, const QColor& color, const QStringList& lines)
{
    PrinterTextStream stream(surface);
    stream.open();
    stream.setFont(font, color);
    for (const QString& line : lines) {
        stream.write(line);
        // The carriage return draws the line's pending run, and the line feed then starts the next
        // line.
        stream.write(u"\r\n");
    }
    stream.close();
}

} // namespace notepad
