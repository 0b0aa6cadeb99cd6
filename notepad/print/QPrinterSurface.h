// The print surface of a real printer: a QPainter on a QPrinter.
//
// The painter's origin is the top-left corner of the printable area and lengths are the
// printer's dots. Text is measured on the printer itself, never on the screen, whose
// resolution is far lower. The job carries the document name the printer was given.
#pragma once

#include "notepad/print/PrintSurface.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

class QPrinter;

namespace notepad {

// "Printer selected is not valid": the printer chosen cannot take a job.
class PrinterNotValid : public PrinterError {
public:
    PrinterNotValid();
};

class QPrinterSurface : public PrintSurface {
public:
    // printer is set up by the caller (the print dialog) and must outlive the surface.
    explicit QPrinterSurface(QPrinter& printer);

    void beginJob() override;
    void endJob() override;
    void newPage() override;
    QSize pageSize() const override;
    void setFont(const QFont& font, const QColor& color) override;
    QSize measure(QStringView run) const override;
    int characterHeight() const override;
    int averageCharacterWidth() const override;
    void draw(QStringView run, QPoint topLeft) override;

    // True when the printer refused a new page or the end of the job. Nothing is reported
    // while a job runs; the caller may tell the user afterwards.
    bool failed() const { return m_failed; }

private:
    void applyFont();

    QPrinter& m_printer;
    QPainter m_painter;
    QFont m_font;
    QColor m_color { Qt::black };
    QFontMetrics m_metrics;
    bool m_failed = false;
};

} // namespace notepad
