// What the printing layout needs of a printer, and nothing more: the printable area, text
// measuring in one font, drawing a run of text at a point, and page and job control.
//
// PrinterTextStream lays text out against this interface only, so the layout runs the same
// on a real printer (QPrinterSurface) and on a stand-in with simple metrics in the tests.
// All lengths are in the printer's device units, measured from the top-left corner of the
// printable area.
#pragma once

#include "notepad/NotepadError.h"

#include <QPoint>
#include <QSize>
#include <QStringView>

class QColor;
class QFont;

namespace notepad {

class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Begins the job and its first page. Throws PrinterError when the printer cannot be opened.
    virtual void beginJob() = 0;
    // Finishes the last page and ends the job.
    virtual void endJob() = 0;
    // Finishes the current page and begins the next.
    virtual void newPage() = 0;

    // The size of the printable area; known once the job has begun.
    virtual QSize pageSize() const = 0;

    // The font (and its colour) for all later measuring and drawing.
    virtual void setFont(const QFont& font, const QColor& color) = 0;
    // Width and height of run in the current font; (0, 0) for an empty run.
    virtual QSize measure(QStringView run) const = 0;
    virtual int characterHeight() const = 0;
    virtual int averageCharacterWidth() const = 0;

    // Draws run with its top-left corner at topLeft.
    virtual void draw(QStringView run, QPoint topLeft) = 0;
};

} // namespace notepad
