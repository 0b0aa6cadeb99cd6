// Finds how much of a run of text fits into the room left on a printed line.
//
// A run is broken only between characters as a reader sees them, never inside a surrogate
// pair or between a letter and its accents. Measuring is the costly step (a printer shapes
// the whole piece each time), so the search measures a handful of pieces instead of taking
// one character off at a time: a 4096-character line would otherwise be measured thousands
// of times for every printed line it fills.
#pragma once

#include <QList>
#include <QSize>
#include <QStringView>

namespace notepad {

class PrintSurface;

// The characters [begin, end) of a run and their measured size.
struct RunPiece {
    qsizetype begin = 0;
    qsizetype end = 0;
    QSize size { 0, 0 };

    bool isEmpty() const { return begin == end; }
};

class RunFitter {
public:
    // The run's text must outlive the fitter.
    RunFitter(const PrintSurface& surface, QStringView run);

    // The longest piece of the run from begin whose width is at most room, or an empty piece
    // when not even one character fits. Measures the whole rest first; when that is too wide,
    // starts from the length its average character width predicts and closes in from there.
    // Where widths grow with length (as they do without kerning) the answer is that of the
    // plain rule, the whole rest and then one character less at a time; in any case the piece
    // fits and one character more would not.
    RunPiece longestFitting(qsizetype begin, int room);

    // The first character from begin, measured: printed alone when nothing fits a whole line.
    RunPiece firstCharacter(qsizetype begin);

private:
    const QList<qsizetype>& characterEnds();
    qsizetype firstEndAfter(qsizetype begin);
    RunPiece measure(qsizetype begin, qsizetype end) const;

    const PrintSurface& m_surface;
    QStringView m_run;
    // Filled on first need: a run that fits whole is never split into characters.
    QList<qsizetype> m_ends;
};

} // namespace notepad
