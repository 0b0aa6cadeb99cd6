/*
 * Presents each QTabBar to assistive technologies as a page tab list whose children are one
 * interface per tab. Once presentTabBarsByName has installed the factory, Qt asks accessibleTabBar
 * for an interface, and AccessibleTabBar builds tab interfaces lazily in child(). Each tab
 * interface is registered with Qt's accessibility cache, and its id is kept by index so that
 * repeated queries return the same object. A tab reads everything live from the bar through a
 * guarded pointer and its index, and the bar's destructor deletes every registered tab.
 */
#include "ui/AccessibleTabBar.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>

namespace {

// Removes every '&', so a label written "&Save" is named "Save".
QString withoutAccessKey(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// One tab: named by its text, selected while its page shows, pressed to show its page.
class AccessibleTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index)
        : bar(bar)
        , index(index)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Pressing is the tab's only extra interface; every other interface type gets null.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    // The QPointer becomes null when the bar is destroyed, and tabs removed later push an index
    // past count(); either case makes the tab report empty state, text and rect.
    bool isValid() const override { return bar && index < bar->count(); }
    // A tab is not a QObject of its own; Qt identifies it by the id it was registered under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar ? bar->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool current = bar->currentIndex() == index;
        state.selectable = true;
        state.focusable = true;
        state.selected = current;
        // Focus is reported only for the current tab, and only while the bar itself holds keyboard
        // focus.
        state.focused = current && bar->hasFocus();
        state.disabled = !bar->isTabEnabled(index);
        // A tab counts as hidden if it is hidden itself or if the whole bar is hidden.
        state.invisible = !bar->isTabVisible(index) || !bar->isVisible();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return QString();
        if (kind == QAccessible::Name)
            return withoutAccessKey(bar->tabText(index));
        // Tooltips serve as descriptions; kinds other than Name and Description are empty.
        return kind == QAccessible::Description ? bar->tabToolTip(index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = bar->tabRect(index);
        // tabRect is in the bar's coordinates, so only the corner is mapped: a tab at (40,0) in a
        // bar placed at global (100,200) reports (140,200) with the same size.
        return QRect(bar->mapToGlobal(tab.topLeft()), tab.size());
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        // Setting the current index is what a click does, so the bar emits its usual change
        // signal.
        if (isValid() && action == pressAction())
            bar->setCurrentIndex(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> bar;
    int index;
};

// The bar: its own name, and its tabs as children, registered with Qt's accessibility cache as
// they are first asked for and removed with the bar.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }
    ~AccessibleTabBar() override
    {
        // Deleting the cached tabs here keeps Qt's cache from holding tabs that outlive the bar.
        for (QAccessible::Id id : std::as_const(tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text kind) const override
    {
        // With no accessible name set, the bar takes the current tab's name; an empty bar has
        // index -1, which gives empty text.
        if (kind == QAccessible::Name && bar()->accessibleName().isEmpty())
            return withoutAccessKey(bar()->tabText(bar()->currentIndex()));
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return bar()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // A tab already asked for is returned from the cache, so its id stays stable between
        // queries.
        if (auto found = tabs.constFind(index); found != tabs.cend())
            return QAccessible::accessibleInterface(*found);
        auto* tab = new AccessibleTab(bar(), index);
        // Registration hands the tab to Qt's cache, which owns it from here; only its id is kept.
        tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (auto it = tabs.cbegin(); it != tabs.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key() < childCount() ? it.key() : -1;
        }
        return -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        // A current index of -1 makes child() return null, so an empty focused bar has no focus
        // child.
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    // mutable because the const child() fills it on demand.
    mutable QHash<int, QAccessible::Id> tabs;
};

QAccessibleInterface* accessibleTabBar(const QString& className, QObject* object)
{
    if (className == QLatin1String("QTabBar"))
        return new AccessibleTabBar(static_cast<QTabBar*>(object));
    return nullptr;
}

} // namespace

void presentTabBarsByName()
{
    // The function-local static runs the lambda only on the first call, so the factory is
    // installed once.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTabBar);
        return true;
    }();
    Q_UNUSED(installed);
}
