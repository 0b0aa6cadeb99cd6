// The plain rule for how much of a run fits into the room left on a printed line: the whole
// rest of the run, then one character less at a time, measuring every piece. The printing
// layout's search must find what this finds; the tests compare the two, and the benchmark
// times them.
#pragma once

#include "notepad/print/PrintSurface.h"
#include "notepad/print/RunFitter.h"

#include <QList>
#include <QStringView>
#include <QTextBoundaryFinder>

// Fits the signature of notepad::PrinterTextStream::Fitting.
inline notepad::RunPiece longestFittingOneByOne(
    const notepad::PrintSurface& surface, QStringView run, qsizetype begin, int room)
{
    if (room < 0)
        return { begin, begin, QSize(0, 0) };
    const QSize whole = surface.measure(run.sliced(begin));
    if (whole.width() <= room)
        return { begin, run.size(), whole };
    // The ends of the characters after begin, as a reader sees them; the last is the run's end.
    QList<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
    finder.setPosition(begin);
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
        ends.append(end);
    for (qsizetype index = ends.size() - 2; index >= 0; --index) {
        const QSize size = surface.measure(run.sliced(begin, ends[index] - begin));
        if (size.width() <= room)
            return { begin, ends[index], size };
    }
    return { begin, begin, QSize(0, 0) };
}
