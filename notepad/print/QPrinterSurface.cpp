/*
 * Measures and draws text for PrinterTextStream on a QPrinter through one QPainter. It keeps the
 * font, the colour and metrics taken on the printer, so measuring works even before the job
 * starts. beginJob sets the margins and opens the painter. A refused new page or job end is only
 * recorded in m_failed.
 */
#include "notepad/print/QPrinterSurface.h"

#include <QPageLayout>
#include <QPrinter>
#include <cmath>

namespace notepad {

PrinterNotValid::PrinterNotValid()
    : PrinterError("Printer selected is not valid")
{
}

QPrinterSurface::QPrinterSurface(QPrinter& printer)
    : m_printer(printer)
    , m_metrics(m_font, &printer)
{
}

void QPrinterSurface::beginJob()
{
    // From the corner of the printable area: the printer's own least margins, not the ones
    // QPrinter starts with.
    m_printer.setFullPage(false);
    const QPageLayout layout = m_printer.pageLayout();
    m_printer.setPageMargins(layout.minimumMargins(), layout.units());
    if (!m_painter.begin(&m_printer))
        throw PrinterNotValid();
    // This is cleared for each job, so failed() tells only about this one.
    m_failed = false;
    applyFont();
}

void QPrinterSurface::endJob()
{
    if (!m_painter.end())
        m_failed = true;
}

void QPrinterSurface::newPage()
{
    if (!m_printer.newPage())
        m_failed = true;
}

QSize QPrinterSurface::pageSize() const
{
    const QRectF area = m_printer.pageRect(QPrinter::DevicePixel);
    // Flooring keeps laid-out text inside the printable area.
    return { int(std::floor(area.width())), int(std::floor(area.height())) };
}

void QPrinterSurface::setFont(const QFont& font, const QColor& color)
{
    m_font = font;
    m_color = color;
    // Metrics taken on the printer give widths in printer dots, the same units as pageSize.
    m_metrics = QFontMetrics(m_font, &m_printer);
    applyFont();
}

void QPrinterSurface::applyFont()
{
    // Before beginJob the painter is inactive, and beginJob applies the font then.
    if (!m_painter.isActive())
        return;
    m_painter.setFont(m_font);
    m_painter.setPen(m_color);
}

QSize QPrinterSurface::measure(QStringView run) const
{
    if (run.isEmpty())
        return QSize(0, 0);
    return { m_metrics.horizontalAdvance(run.toString()), m_metrics.height() };
}

int QPrinterSurface::characterHeight() const
{
    return m_metrics.height();
}

int QPrinterSurface::averageCharacterWidth() const
{
    return m_metrics.averageCharWidth();
}

void QPrinterSurface::draw(QStringView run, QPoint topLeft)
{
    // drawText places the baseline at its point, so adding the ascent puts the text's top at
    // topLeft.
    m_painter.drawText(QPoint(topLeft.x(), topLeft.y() + m_metrics.ascent()), run.toString());
}

} // namespace notepad
