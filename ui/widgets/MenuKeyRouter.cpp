#include "ui/widgets/MenuKeyRouter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

MenuKeyRouter::MenuKeyRouter(QWidget* mainWindow)
    : QObject(mainWindow)
    , mainWindow(mainWindow)
{
}

void MenuKeyRouter::addKey(const QKeySequence& key, std::function<void()> openEntry, QAction* item)
{
    keys.append({ key, std::move(openEntry), item, false });
}

void MenuKeyRouter::addKeyForOtherWindows(const QKeySequence& key, std::function<void()> openEntry)
{
    keys.append({ key, std::move(openEntry), nullptr, true });
}

bool MenuKeyRouter::inMainWindow(const QObject* receiver) const
{
    // Qt offers a key to the window itself as well as to its focused control.
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        return widget->window() == mainWindow;
    const auto* window = qobject_cast<const QWindow*>(receiver);
    return window && window == mainWindow->windowHandle();
}

const MenuKeyRouter::BarKey* MenuKeyRouter::find(const QKeySequence& key, const QObject* receiver) const
{
    // An open menu takes its keys itself, as the menu bar takes Alt and a letter in its own window:
    // routed, they would activate the main window under the menu and leave its first item unlit.
    const bool barsOwn = inMainWindow(receiver) || QApplication::activePopupWidget();
    for (const BarKey& barKey : keys) {
        if (barKey.key == key && !(barKey.otherWindowsOnly && barsOwn))
            return &barKey;
    }
    return nullptr;
}

bool MenuKeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    if (QApplication::activeModalWidget())
        return false;
    const QKeySequence key(static_cast<QKeyEvent*>(event)->keyCombination());

    if (type == QEvent::KeyPress) {
        // Reaches here only when no enabled item took the key: use it up.
        if (!swallowPress.isEmpty() && key == swallowPress) {
            swallowPress = QKeySequence();
            return true;
        }
        return false;
    }

    const BarKey* barKey = find(key, watched);
    if (!barKey)
        return false;
    barKey->openEntry();
    // Not overriding the shortcut lets Qt's shortcut map fire an enabled item; a disabled
    // item lets the key through, so its press is swallowed instead.
    event->ignore();
    swallowPress = (barKey->item && barKey->item->isEnabled()) ? QKeySequence() : key;
    return true;
}
