// The bar chart of the odds window: one bar for every possible total of a roll, from the lowest
// to the highest, as high as its chance. Bars of totals that reach the target are drawn in the
// highlight colour, the others in a quiet grey, both from the palette and kept readable on its
// base; the lowest and the highest total (and the target, where there is room) are written under
// the axis, and a small triangle over a bar marks a total that the last roll gave. A roll with
// more totals than the chart has pixel columns shows in each column the largest chance among the
// totals that fall into it.
//
// For the keyboard and screen readers the chart is also a list of its totals (Tab to it, then the
// arrow keys, Home and End); nothing of that shows on the chart.
#pragma once

#include <QColor>
#include <QFrame>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
struct RollDistribution;
}

class OddsChart : public QFrame {
    Q_OBJECT
public:
    explicit OddsChart(QWidget* parent = nullptr);
    ~OddsChart() override;

    // The odds to draw, shared with the window that computed them; null draws an empty chart.
    void setOdds(std::shared_ptr<const engine::RollDistribution> odds);
    void setTarget(std::int32_t target);
    std::int32_t target() const { return targetTotal; }
    // The totals a roll gave, in any order and repeated as rolled; marked until the next call.
    void setRolled(std::vector<std::int32_t> totals);
    // The marked totals, each once, from the lowest.
    const std::vector<std::int32_t>& rolledTotals() const { return rolled; }
    // Where the mark over the bar of a total stands; empty for a total not rolled or not on the
    // chart.
    QRect markRect(std::int32_t total) const;

    // The totals as a list: how many there are, the one under the keyboard, a total's words
    // ("7: 16.6667%, at least 58.3333%", then ", rolled" for a marked total) and where its bar
    // stands in the chart.
    int rowCount() const;
    int currentRow() const { return current; }
    QString rowText(int row) const;
    QRect barRect(int row) const;

    // The colour of the bar of total: at or above the target, or below it.
    QColor barColour(std::int64_t total) const;
    QColor belowTargetColour() const;
    QColor atTargetColour() const;
    // The lowest and highest totals under the axis.
    QColor labelColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QRect plotArea() const;
    void drawBars(QPainter& painter, const QRect& plot);
    void drawLabels(QPainter& painter, const QRect& plot);
    void drawMarks(QPainter& painter);
    bool isRolled(std::int32_t total) const;
    // The horizontal middle of the bar or column that holds the total at index.
    int centreOf(std::size_t index, const QRect& plot) const;
    const std::vector<double>& columnsFor(int width) const;
    // The height in pixels of a bar or column of chance; a possible total never vanishes when
    // keepVisible.
    int barHeight(double chance, bool keepVisible, const QRect& plot) const;
    // The list of totals starts at the target's, for every new roll and target.
    int targetRow() const;
    void setCurrentRow(int row);
    void tellCurrentRow();

    std::shared_ptr<const engine::RollDistribution> odds;
    double largestChance = 0;
    std::int32_t targetTotal = 0;
    std::vector<std::int32_t> rolled;
    // The largest chance of each pixel column, kept for the width they were made for.
    mutable std::vector<double> columns;
    mutable int columnsWidth = -1;
    int current = 0;
};

// The largest chance among the chances that fall into each of columns equal columns (column c
// holds the chances from c * n / columns up to (c + 1) * n / columns, n the number of chances).
// Meant for more chances than columns; every column then holds at least one.
std::vector<double> largestChanceInColumns(const std::vector<double>& chances, int columns);
