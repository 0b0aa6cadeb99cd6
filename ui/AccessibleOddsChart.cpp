/*
 * Presents an OddsChart to screen readers as a list whose items are its totals.
 * accessibleOddsChart is a factory for Qt's accessibility lookup and returns an AccessibleOddsList
 * for the chart class. The list creates each AccessibleOddsItem when it is first asked for,
 * registers it with Qt's cache, keeps its id by row, and deletes all of them when it is destroyed.
 * Items read their name, rectangle and selection from the chart on every call, so they follow the
 * chart's rows without being rebuilt.
 */
#include "ui/AccessibleOddsChart.h"

#include "engine/OddsTable.h"
#include "engine/RollOdds.h"
#include "ui/OddsChart.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

class AccessibleOddsList;

// One total of the chart. It holds only its index: the text is read from the chart each time.
class AccessibleOddsItem : public QAccessibleInterface {
public:
    AccessibleOddsItem(OddsChart* chart, int index)
        : chart(chart)
        , index(index)
    {
    }

    // The QPointer turns null once the chart is destroyed, which makes the item invalid and
    // empties its text and rectangle.
    bool isValid() const override { return chart; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return chart ? chart->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(chart); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && chart ? chart->rowText(index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!chart)
            return {};
        const QRect bar = chart->barRect(index);
        // Bar rectangles are in chart coordinates: a non-empty one is moved to screen coordinates,
        // and an empty one is returned as it is.
        return bar.isEmpty() ? bar : QRect(chart->mapToGlobal(bar.topLeft()), bar.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // Only the current row is selected, and it counts as focused only while the chart itself
        // has the focus.
        const bool current = chart && chart->currentRow() == index;
        state.selected = current;
        state.focused = current && chart->hasFocus();
        return state;
    }

private:
    QPointer<OddsChart> chart;
    int index;
};

// The chart: a list of its totals. Items are registered with Qt's accessibility cache as they
// are first asked for, and removed with the list.
class AccessibleOddsList : public QAccessibleWidget {
public:
    explicit AccessibleOddsList(OddsChart* chart)
        : QAccessibleWidget(chart, QAccessible::List)
    {
    }
    ~AccessibleOddsList() override
    {
        // Every item this list registered is removed from Qt's cache along with the list.
        for (QAccessible::Id id : std::as_const(items))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return chart()->rowCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto found = items.constFind(index);
        if (found != items.cend())
            return QAccessible::accessibleInterface(*found);
        auto* item = new AccessibleOddsItem(chart(), index);
        // The id is kept so that later requests for the same row return the same object and the
        // destructor can delete it.
        items.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = items.cbegin(); it != items.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        return chart()->hasFocus() ? child(chart()->currentRow()) : nullptr;
    }

private:
    OddsChart* chart() const { return static_cast<OddsChart*>(widget()); }

    mutable QHash<int, QAccessible::Id> items;
};

} // namespace

QAccessibleInterface* accessibleOddsChart(const QString& className, QObject* object)
{
    if (className == QLatin1String("OddsChart"))
        return new AccessibleOddsList(static_cast<OddsChart*>(object));
    return nullptr;
}
