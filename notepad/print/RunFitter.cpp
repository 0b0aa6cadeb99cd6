#include "notepad/print/RunFitter.h"

#include "notepad/print/PrintSurface.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace notepad {

RunFitter::RunFitter(const PrintSurface& surface, QStringView run)
    : m_surface(surface)
    , m_run(run)
{
}

const QList<qsizetype>& RunFitter::characterEnds()
{
    if (m_ends.isEmpty() && !m_run.isEmpty()) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, m_run);
        for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary())
            m_ends.append(end);
    }
    return m_ends;
}

// Index in characterEnds() of the end of the character that starts at begin.
qsizetype RunFitter::firstEndAfter(qsizetype begin)
{
    const QList<qsizetype>& ends = characterEnds();
    return std::upper_bound(ends.cbegin(), ends.cend(), begin) - ends.cbegin();
}

RunPiece RunFitter::measure(qsizetype begin, qsizetype end) const
{
    return { begin, end, m_surface.measure(m_run.sliced(begin, end - begin)) };
}

RunPiece RunFitter::longestFitting(qsizetype begin, int room)
{
    if (room < 0)
        return { begin, begin, QSize(0, 0) };
    const RunPiece whole = measure(begin, m_run.size());
    if (whole.size.width() <= room)
        return whole;

    // Invariant: the piece ending at index lo fits (lo == first - 1 stands for the empty
    // piece), the one ending at hi does not. hi starts at the run's end, just measured.
    const QList<qsizetype>& ends = characterEnds();
    const qsizetype first = firstEndAfter(begin);
    qsizetype lo = first - 1;
    qsizetype hi = ends.size() - 1;
    RunPiece fitting { begin, begin, QSize(0, 0) }; // always the piece ending at lo
    auto fits = [&](qsizetype index) {
        const RunPiece piece = measure(begin, ends[index]);
        if (piece.size.width() > room)
            return false;
        fitting = piece;
        return true;
    };
    if (hi - lo <= 1)
        return fitting;

    // The rest's own average width predicts the length well for most text.
    const qsizetype predicted = begin + qint64(room) * (m_run.size() - begin) / whole.size.width();
    const qsizetype guess = std::upper_bound(ends.cbegin(), ends.cend(), predicted) - ends.cbegin() - 1;
    const qsizetype start = std::clamp(guess, lo + 1, hi - 1);

    // Widen the step from the guess until the answer is bracketed, then halve.
    if (fits(start)) {
        lo = start;
        for (qsizetype step = 1; lo + step < hi; step *= 2) {
            if (!fits(lo + step)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
    } else {
        hi = start;
        for (qsizetype step = 1; hi - step > lo; step *= 2) {
            if (fits(hi - step)) {
                lo = hi - step;
                break;
            }
            hi -= step;
        }
    }
    while (hi - lo > 1) {
        const qsizetype middle = lo + (hi - lo) / 2;
        if (fits(middle))
            lo = middle;
        else
            hi = middle;
    }
    return fitting;
}

RunPiece RunFitter::firstCharacter(qsizetype begin)
{
    return measure(begin, characterEnds()[firstEndAfter(begin)]);
}

} // namespace notepad
