/*
 * Gives tab bars a screen-reader interface of their own. The bar is a page tab list, named by its
 * accessible name or else by its current tab's text, and its children are one part per tab, made
 * on demand through AccessibleParts. Each tab keeps only its index and reads its state, text and
 * place from the bar when asked, so it follows the bar as it changes. A separate event filter,
 * installed per bar, tells readers which tab is current after focus enters the bar.
 */
#include "ui/access/AccessibleTabBar.h"

#include "ui/access/AccessibleParts.h"

#include <QAccessibleWidget>
#include <QTabBar>
#include <QTimer>

namespace {

QString withoutAccessKey(QString text)
{
    // Every '&' is removed: "&Dice" reads "Dice".
    return text.remove(QLatin1Char('&'));
}

// One tab: named by its text, selected while its page shows, pressed to show its page.
class AccessibleTab : public AccessiblePart, public QAccessibleActionInterface {
public:
    AccessibleTab(QTabBar* bar, int index)
        : AccessiblePart(bar)
        , index(index)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // A tab offers only its press action; it has no text or value interface of its own.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // A tab holds only its index: once the bar has fewer tabs, for example index 3 in a bar of 3,
    // the tab is invalid and reports empty state, text and rectangle.
    bool isValid() const override { return owner && index < bar()->count(); }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool current = bar()->currentIndex() == index;
        state.selectable = true;
        state.focusable = true;
        state.selected = current;
        // The current tab counts as focused only while the bar itself has the keyboard focus.
        state.focused = current && bar()->hasFocus();
        state.disabled = !bar()->isTabEnabled(index);
        // A tab reads as invisible when it is hidden itself or when the whole bar is.
        state.invisible = !bar()->isTabVisible(index) || !bar()->isVisible();
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return QString();
        if (kind == QAccessible::Name)
            return withoutAccessKey(bar()->tabText(index));
        return kind == QAccessible::Description ? bar()->tabToolTip(index) : QString();
    }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = bar()->tabRect(index);
        // tabRect is in the bar's coordinates; the interface reports screen coordinates.
        return QRect(bar()->mapToGlobal(tab.topLeft()), tab.size());
    }

    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& action) override
    {
        if (isValid() && action == pressAction())
            bar()->setCurrentIndex(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(owner.data()); }

    int index;
};

// The bar: its own name, and its tabs as children.
class AccessibleTabBar : public QAccessibleWidget {
public:
    explicit AccessibleTabBar(QTabBar* bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList)
        , tabs([bar](int index) { return new AccessibleTab(bar, index); })
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        // Only a bar with no accessible name of its own takes its current tab's text.
        if (kind == QAccessible::Name && bar()->accessibleName().isEmpty())
            return withoutAccessKey(bar()->tabText(bar()->currentIndex()));
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return bar()->count(); }
    // The bar's tab count bounds the index, so asking past the last tab gives null.
    QAccessibleInterface* child(int index) const override { return tabs.at(index, childCount()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return tabs.indexOf(child, childCount());
    }
    QAccessibleInterface* focusChild() const override
    {
        // A child's index is its tab's index, so the current tab is the focused child.
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* bar() const { return static_cast<QTabBar*>(widget()); }

    AccessibleParts tabs;
};

QAccessibleInterface* accessibleTabBar(const QString& className, QObject* object)
{
    if (className == QLatin1String("QTabBar"))
        return new AccessibleTabBar(static_cast<QTabBar*>(object));
    return nullptr;
}

// Tells of the current tab after Qt has told of the bar, so that the tab is what a reader
// reads last.
class CurrentTabTeller : public QObject {
public:
    explicit CurrentTabTeller(QTabBar* bar)
        : QObject(bar)
    {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, this, &CurrentTabTeller::tellCurrentTab);
        return QObject::eventFilter(watched, event);
    }

private:
    void tellCurrentTab()
    {
        auto* bar = static_cast<QTabBar*>(parent());
        // By the time the timer fires, the focus may have left the bar, or the bar may have no
        // current tab (index -1).
        if (!bar->hasFocus() || bar->currentIndex() < 0)
            return;
        QAccessibleEvent focus(bar, QAccessible::Focus);
        // The child index is the tab's index, which child() maps to its AccessibleTab.
        focus.setChild(bar->currentIndex());
        QAccessible::updateAccessibility(&focus);
    }
};

} // namespace

void tellCurrentTabOnEntry(QTabBar* bar)
{
    // The teller is the bar's child, so it lives as long as the bar.
    new CurrentTabTeller(bar);
}

void presentTabBarsByName()
{
    QAccessible::installFactory(accessibleTabBar);
}
