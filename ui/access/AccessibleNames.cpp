/*
 * Sets what screen readers say of a control, finds the caption a buddy label gives a figure, and
 * installs a factory that presents the help and odds windows as windows rather than panels.
 */
#include "ui/access/AccessibleNames.h"

#include <QAccessibleWidget>
#include <QLabel>

void nameControl(QWidget* control, const QString& name, const QString& description)
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

QString captionOf(const QLabel* figure)
{
    // Only labels that share the figure's parent are searched; the first whose buddy is the figure
    // gives the caption, and a figure with no such label gets an empty string.
    for (const QLabel* label : figure->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == figure) {
            QString caption = label->text();
            caption.remove(QLatin1Char('&'));
            // "&Mean: " loses its '&', then its trailing space and colon, and becomes "Mean".
            while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char(' ')))
                caption.chop(1);
            return caption;
        }
    }
    return QString();
}

namespace {

// The help and odds windows are plain widgets made windows; Qt would present them to screen
// readers as mere panels.
QAccessibleInterface* windowOfItsOwn(const QString& className, QObject* object)
{
    if (className == QLatin1String("THelpDB") || className == QLatin1String("TOddsWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void presentAsWindow()
{
    QAccessible::installFactory(windowOfItsOwn);
}
