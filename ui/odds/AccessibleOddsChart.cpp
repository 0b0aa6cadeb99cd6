/*
 * Gives the odds chart to screen readers as a list whose items are made on demand. The factory
 * wraps an OddsChart in AccessibleOddsList, which takes its child count from the chart's rows and
 * passes each index to AccessibleParts, whose function builds an AccessibleOddsItem. Each item
 * asks the chart for its row text, bar and current row whenever it is read, and gives empty
 * answers once owner is null.
 */
#include "ui/odds/AccessibleOddsChart.h"

#include "ui/access/AccessibleParts.h"
#include "ui/odds/OddsChart.h"

#include <QAccessibleWidget>

namespace {

// One total of the chart. It holds only its index: the text is read from the chart each time.
class AccessibleOddsItem : public AccessiblePart {
public:
    AccessibleOddsItem(OddsChart* chart, int index)
        : AccessiblePart(chart)
        , index(index)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && owner ? chart()->rowText(index) : QString();
    }
    QRect rect() const override
    {
        if (!owner)
            return {};
        const QRect bar = chart()->barRect(index);
        // An empty bar is returned unmapped, so a total with no bar reports no place on screen.
        return bar.isEmpty() ? bar : QRect(chart()->mapToGlobal(bar.topLeft()), bar.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // Only the chart's current row is selected, and it is focused only while the chart itself
        // has focus.
        const bool current = owner && chart()->currentRow() == index;
        state.selected = current;
        state.focused = current && chart()->hasFocus();
        return state;
    }

private:
    OddsChart* chart() const { return static_cast<OddsChart*>(owner.data()); }

    int index;
};

// The chart: a list of its totals.
class AccessibleOddsList : public QAccessibleWidget {
public:
    explicit AccessibleOddsList(OddsChart* chart)
        : QAccessibleWidget(chart, QAccessible::List)
        , items([chart](int index) { return new AccessibleOddsItem(chart, index); })
    {
    }

    int childCount() const override { return chart()->rowCount(); }
    QAccessibleInterface* child(int index) const override { return items.at(index, childCount()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return items.indexOf(child, childCount());
    }
    QAccessibleInterface* focusChild() const override
    {
        // With the focus elsewhere, no item claims it, though one row stays current.
        return chart()->hasFocus() ? child(chart()->currentRow()) : nullptr;
    }

private:
    OddsChart* chart() const { return static_cast<OddsChart*>(widget()); }

    AccessibleParts items;
};

} // namespace

QAccessibleInterface* accessibleOddsChart(const QString& className, QObject* object)
{
    if (className == QLatin1String("OddsChart"))
        return new AccessibleOddsList(static_cast<OddsChart*>(object));
    return nullptr;
}
