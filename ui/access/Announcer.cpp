#include "ui/access/Announcer.h"

#include "ui/access/AccessibleParts.h"

#include <QAccessibleObject>

namespace {

// The label that holds the announcement. It keeps no text of its own: it reads the announcer's.
class AnnouncementLabel : public AccessiblePart {
public:
    explicit AnnouncementLabel(Announcer* announcer)
        : AccessiblePart(announcer)
    {
    }

    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && owner ? static_cast<Announcer*>(owner.data())->text() : QString();
    }
    QRect rect() const override { return {}; }
};

// The announcer as assistive technologies see it: an unnamed notification with one label, a
// child of its window that takes no room and no focus. It is never drawn, yet it does not
// report itself invisible: Orca reads only what is showing.
class AccessibleAnnouncer : public QAccessibleObject {
public:
    explicit AccessibleAnnouncer(Announcer* announcer)
        : QAccessibleObject(announcer)
        , labelId(QAccessible::registerAccessibleInterface(new AnnouncementLabel(announcer)))
    {
    }
    ~AccessibleAnnouncer() override { QAccessible::deleteAccessibleInterface(labelId); }

    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(announcer()->window());
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::accessibleInterface(labelId) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == this->child(0) ? 0 : -1;
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QString text(QAccessible::Text) const override { return QString(); }
    QRect rect() const override { return {}; }

private:
    Announcer* announcer() const { return static_cast<Announcer*>(object()); }

    QAccessible::Id labelId;
};

QAccessibleInterface* accessibleAnnouncer(const QString& className, QObject* object)
{
    if (className == QLatin1String("Announcer"))
        return new AccessibleAnnouncer(static_cast<Announcer*>(object));
    return nullptr;
}

// Qt keeps the first interface it makes for a widget, and may make one while the widget is being
// built: the factory must be there before the first announcer's widget is.
QWidget* withAnnouncersPresented(QWidget* window)
{
    // Qt installs a factory once, however often it is given.
    QAccessible::installFactory(accessibleAnnouncer);
    return window;
}

} // namespace

Announcer::Announcer(QWidget* window)
    : QWidget(withAnnouncersPresented(window))
{
    // A child widget that is not hidden by hand would show with its window.
    hide();
}

void Announcer::announce(const QString& text)
{
    lastText = text;
    // Screen readers keep names: the label's new text must be told before the notification shows.
    if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(this)->child(0)) {
        QAccessibleEvent renamed(label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    QAccessibleEvent appeared(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&appeared);
    emit announced(text);
}
