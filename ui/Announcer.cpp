/*
 * Gives assistive technologies a spoken notification through an invisible QObject that is a child
 * of a window. announce stores the text and then sends NameChanged and ObjectShow events, so a
 * screen reader reads the new name. It also emits announced for the program's own listeners. The
 * first Announcer constructed installs the factory that maps the Announcer class to
 * AccessibleAnnouncer.
 */
#include "ui/Announcer.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace {

// The announcer as assistive technologies see it: a notification named by its text, a child of
// its window that takes no room and no focus.
class AccessibleAnnouncer : public QAccessibleObject {
public:
    explicit AccessibleAnnouncer(Announcer* announcer)
        : QAccessibleObject(announcer)
    {
    }

    QAccessibleInterface* parent() const override
    {
        // Uses the window's interface as parent, which places the notification in that window's
        // accessible tree.
        return QAccessible::queryAccessibleInterface(announcer()->window());
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    // An empty state and an empty rect keep the notification out of focus and off the screen.
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? announcer()->text() : QString();
    }
    QRect rect() const override { return {}; }

private:
    Announcer* announcer() const { return static_cast<Announcer*>(object()); }
};

QAccessibleInterface* accessibleAnnouncer(const QString& className, QObject* object)
{
    if (className == QLatin1String("Announcer"))
        return new AccessibleAnnouncer(static_cast<Announcer*>(object));
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget* window)
    : QObject(window)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleAnnouncer);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

QWidget* Announcer::window() const
{
    // The constructor makes the window the parent, so this cast holds unless the object is
    // reparented.
    return static_cast<QWidget*>(parent());
}

void Announcer::announce(const QString& text)
{
    // Stored before the events, because a screen reader that answers them asks text() for the new
    // name.
    lastText = text;
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    // ObjectShow follows the rename so the notification is announced with its new text.
    QAccessibleEvent appeared(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appeared);
    emit announced(text);
}
