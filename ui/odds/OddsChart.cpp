#include "ui/odds/OddsChart.h"

#include "engine/OddsTable.h"
#include "engine/RollOdds.h"
#include "ui/odds/AccessibleOddsChart.h"
#include "ui/odds/LocalFigures.h"
#include "ui/widgets/ReadableColour.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Room around the bars inside the frame, and between the axis and the labels under it.
constexpr int Margin = 6;
// The least contrast with the chart's background: for bars and lines, and for text.
constexpr double GraphicContrast = 3.0;
constexpr double TextContrast = 4.5;
constexpr int TickLength = 3;
constexpr int LabelGap = 8;
// Page Up and Page Down move this many totals through the list.
constexpr int RowsPerPage = 10;
// The mark of a rolled total: a triangle this high and this wide either side of its tip, which
// stands on the top of the bar. It fits into the margin over the tallest bar.
constexpr int MarkHeight = 5;
constexpr int MarkHalfWidth = 4;

} // namespace

std::vector<double> largestChanceInColumns(const std::vector<double>& chances, int columns)
{
    std::vector<double> largest(std::size_t(std::max(columns, 0)), 0.0);
    const auto n = std::int64_t(chances.size());
    for (std::int64_t column = 0; column < columns; ++column) {
        const auto first = std::size_t(column * n / columns);
        const auto end = std::size_t((column + 1) * n / columns);
        if (first < end)
            largest[std::size_t(column)] = *std::max_element(chances.begin() + first, chances.begin() + end);
    }
    return largest;
}

OddsChart::OddsChart(QWidget* parent)
    : QFrame(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::TabFocus);
    // Qt installs a factory once, however often it is given.
    QAccessible::installFactory(accessibleOddsChart);
}

OddsChart::~OddsChart() = default;

void OddsChart::setOdds(std::shared_ptr<const engine::RollDistribution> newOdds)
{
    odds = std::move(newOdds);
    largestChance
        = odds && !odds->Chance.empty() ? *std::max_element(odds->Chance.begin(), odds->Chance.end()) : 0;
    columnsWidth = -1;
    current = targetRow();
    QAccessibleEvent reordered(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
    update();
}

int OddsChart::rowCount() const
{
    return odds ? int(std::min<std::size_t>(odds->Chance.size(), std::numeric_limits<int>::max())) : 0;
}

QString OddsChart::rowText(int row) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    const std::int32_t total = odds->Lowest + row;
    const QString text
        = tr("%1: %2, at least %3")
              .arg(QString::number(total), localFigures(engine::FormatChance(odds->Chance[std::size_t(row)])),
                  localFigures(engine::FormatChance(odds->chanceAtLeast(total))));
    return isRolled(total) ? text + tr(", rolled") : text;
}

void OddsChart::setRolled(std::vector<std::int32_t> totals)
{
    std::sort(totals.begin(), totals.end());
    totals.erase(std::unique(totals.begin(), totals.end()), totals.end());
    if (totals == rolled)
        return;
    rolled = std::move(totals);
    update();
}

bool OddsChart::isRolled(std::int32_t total) const
{
    return std::binary_search(rolled.begin(), rolled.end(), total);
}

QRect OddsChart::markRect(std::int32_t total) const
{
    const QRect plot = plotArea();
    if (!odds || !isRolled(total) || total < odds->Lowest || total > odds->highest() || plot.width() <= 0)
        return {};
    const auto index = std::size_t(std::int64_t(total) - odds->Lowest);
    const std::size_t n = odds->Chance.size();
    const int centre = centreOf(index, plot);
    const bool barPerTotal = n <= std::size_t(plot.width());
    const double chance
        = barPerTotal ? odds->Chance[index] : columnsFor(plot.width())[std::size_t(centre - plot.left())];
    const int barTop = plot.bottom() + 1 - barHeight(chance, barPerTotal, plot);
    return QRect(centre - MarkHalfWidth, barTop - MarkHeight, 2 * MarkHalfWidth + 1, MarkHeight);
}

QRect OddsChart::barRect(int row) const
{
    const QRect plot = plotArea();
    if (row < 0 || row >= rowCount() || plot.width() <= 0)
        return {};
    const auto n = std::int64_t(rowCount());
    if (n > plot.width())
        return QRect(centreOf(std::size_t(row), plot), plot.top(), 1, plot.height());
    const int left = plot.left() + int(row * plot.width() / n);
    const int right = plot.left() + int((row + 1) * plot.width() / n);
    return QRect(left, plot.top(), right - left, plot.height());
}

void OddsChart::keyPressEvent(QKeyEvent* event)
{
    const int last = rowCount() - 1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        setCurrentRow(current - 1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        setCurrentRow(current + 1);
        break;
    case Qt::Key_PageUp:
        setCurrentRow(current - RowsPerPage);
        break;
    case Qt::Key_PageDown:
        setCurrentRow(current + RowsPerPage);
        break;
    case Qt::Key_Home:
        setCurrentRow(0);
        break;
    case Qt::Key_End:
        setCurrentRow(last);
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

void OddsChart::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    // Qt tells screen readers that the chart has the focus only after this event: told now, the
    // current row would lose the focus to the list at once, and go unread.
    QMetaObject::invokeMethod(this, &OddsChart::tellCurrentRow, Qt::QueuedConnection);
}

void OddsChart::setCurrentRow(int row)
{
    const int clamped = std::clamp(row, 0, std::max(rowCount() - 1, 0));
    if (clamped == current)
        return;
    current = clamped;
    tellCurrentRow();
}

void OddsChart::tellCurrentRow()
{
    // Told late, after a Tab that only passed through: the focus is elsewhere by now.
    if (rowCount() == 0 || !hasFocus())
        return;
    QAccessibleEvent focused(this, QAccessible::Focus);
    focused.setChild(current);
    QAccessible::updateAccessibility(&focused);
}

void OddsChart::setTarget(std::int32_t target)
{
    if (target == targetTotal)
        return;
    targetTotal = target;
    current = targetRow();
    update();
}

int OddsChart::targetRow() const
{
    const std::int64_t row = std::int64_t(targetTotal) - (odds ? odds->Lowest : 0);
    return int(std::clamp<std::int64_t>(row, 0, std::max(rowCount() - 1, 0)));
}

QColor OddsChart::barColour(std::int64_t total) const
{
    return total >= targetTotal ? atTargetColour() : belowTargetColour();
}

// The palette's colours, made to stand out from its base where a desktop's colour scheme leaves
// them too close to it (a dark scheme's mid grey on its dark base, say). The target's colour
// also writes the target's label, so it is held to the contrast of text.
QColor OddsChart::belowTargetColour() const
{
    return readableOn(palette().color(QPalette::Mid), palette().color(QPalette::Base), GraphicContrast);
}

QColor OddsChart::atTargetColour() const
{
    return readableOn(palette().color(QPalette::Highlight), palette().color(QPalette::Base), TextContrast);
}

QColor OddsChart::labelColour() const
{
    return readableOn(palette().color(QPalette::Text), palette().color(QPalette::Base), TextContrast);
}

QRect OddsChart::plotArea() const
{
    const int labelHeight = fontMetrics().height();
    return contentsRect().adjusted(
        Margin, Margin, -Margin, -(Margin + TickLength + LabelGap / 2 + labelHeight));
}

const std::vector<double>& OddsChart::columnsFor(int width) const
{
    if (columnsWidth != width) {
        columns = largestChanceInColumns(odds->Chance, width);
        columnsWidth = width;
    }
    return columns;
}

void OddsChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    drawFrame(&painter);

    const QRect plot = plotArea();
    painter.setPen(
        readableOn(palette().color(QPalette::Dark), palette().color(QPalette::Base), GraphicContrast));
    painter.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    if (!odds || odds->Chance.empty() || plot.width() <= 0 || plot.height() <= 0)
        return;
    drawBars(painter, plot);
    drawLabels(painter, plot);
    drawMarks(painter);
}

// A possible total never vanishes when the bars are wide enough to tell them apart.
int OddsChart::barHeight(double chance, bool keepVisible, const QRect& plot) const
{
    const int height = largestChance > 0 ? int(std::lround(chance / largestChance * plot.height())) : 0;
    return std::max(height, keepVisible && chance > 0 ? 1 : 0);
}

void OddsChart::drawMarks(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(labelColour());
    for (const std::int32_t total : rolled) {
        const QRect mark = markRect(total);
        if (mark.isEmpty())
            continue;
        // Pointing down at the bar.
        const QPoint tip(mark.center().x(), mark.bottom());
        painter.drawPolygon(QPolygon({ mark.topLeft(), mark.topRight(), tip }));
    }
}

void OddsChart::drawBars(QPainter& painter, const QRect& plot)
{
    const auto n = std::int64_t(odds->Chance.size());
    const int width = plot.width();
    // Each colour made readable once, not once a bar: that takes a search.
    const QColor atTarget = atTargetColour(), belowTarget = belowTargetColour();
    const auto barColour = [&](std::int64_t total) { return total >= targetTotal ? atTarget : belowTarget; };
    if (n <= width) {
        for (std::int64_t i = 0; i < n; ++i) {
            const int left = plot.left() + int(i * width / n);
            const int right = plot.left() + int((i + 1) * width / n);
            const int gap = right - left >= 4 ? 1 : 0;
            const int height = barHeight(odds->Chance[std::size_t(i)], true, plot);
            painter.fillRect(left, plot.bottom() + 1 - height, right - left - gap, height,
                barColour(std::int64_t(odds->Lowest) + i));
        }
        return;
    }
    const std::vector<double>& largest = columnsFor(width);
    for (int column = 0; column < width; ++column) {
        const std::int64_t lastIndex = (std::int64_t(column) + 1) * n / width - 1;
        const int height = barHeight(largest[std::size_t(column)], false, plot);
        painter.fillRect(plot.left() + column, plot.bottom() + 1 - height, 1, height,
            barColour(std::int64_t(odds->Lowest) + lastIndex));
    }
}

int OddsChart::centreOf(std::size_t index, const QRect& plot) const
{
    const auto n = std::int64_t(odds->Chance.size());
    const std::int64_t width = plot.width();
    const auto i = std::int64_t(index);
    if (n <= width)
        return plot.left() + int((i * width / n + (i + 1) * width / n) / 2);
    return plot.left() + int(((i + 1) * width - 1) / n);
}

void OddsChart::drawLabels(QPainter& painter, const QRect& plot)
{
    const QFontMetrics metrics = fontMetrics();
    const int axis = plot.bottom() + 1;
    const int textTop = axis + TickLength + LabelGap / 2;
    // A label centred under its bar, kept inside the chart; empty when it would touch a label
    // already written.
    QList<QRect> written;
    const auto label = [&](std::size_t index, const QColor& colour) {
        const QString text = QString::number(std::int64_t(odds->Lowest) + std::int64_t(index));
        const int centre = centreOf(index, plot);
        const int textWidth = metrics.horizontalAdvance(text);
        const QRect inside = contentsRect();
        const int left = std::clamp(
            centre - textWidth / 2, inside.left() + Margin / 2, inside.right() + 1 - Margin / 2 - textWidth);
        const QRect place(left, textTop, textWidth, metrics.height());
        for (const QRect& other : written) {
            if (place.adjusted(-LabelGap, 0, LabelGap, 0).intersects(other))
                return;
        }
        written.append(place);
        painter.setPen(colour);
        painter.drawLine(centre, axis, centre, axis + TickLength);
        painter.drawText(place, Qt::AlignCenter, text);
    };
    const QColor text = labelColour();
    label(0, text);
    label(odds->Chance.size() - 1, text);
    const std::int64_t target = std::int64_t(targetTotal) - odds->Lowest;
    if (target > 0 && target < std::int64_t(odds->Chance.size()))
        label(std::size_t(target), atTargetColour());
}
