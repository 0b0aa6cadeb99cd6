// Gives the main window's menu bar the first say over its key combinations.
//
// A key combination of the menu bar acts on the notepad wherever the keyboard focus is:
// in a roll field, in the notepad, in the about box or the help window. Qt would let a
// focused line edit keep Ctrl+C for itself; this filter sees the key first, opens the
// bar entry that holds the item (Edit refreshes its enabled states then), lets the item's
// shortcut fire when it is enabled, and uses the key up in every case. A modal dialog or
// message box blocks all of it.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <functional>

class QAction;
class QWidget;

class MenuKeyRouter : public QObject {
    Q_OBJECT
public:
    // mainWindow: the window that holds the menu bar.
    explicit MenuKeyRouter(QWidget* mainWindow);

    // key belongs to a bar entry: openEntry runs first, then item (if any) when enabled.
    void addKey(const QKeySequence& key, std::function<void()> openEntry, QAction* item);
    // A key that the menu bar handles by itself in its own window (Alt and an access
    // letter), routed to openEntry from the program's other windows only.
    void addKeyForOtherWindows(const QKeySequence& key, std::function<void()> openEntry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BarKey {
        QKeySequence key;
        std::function<void()> openEntry;
        QAction* item;
        bool otherWindowsOnly;
    };
    // Whether receiver, a control or a window that is offered a key, is of the main window.
    bool inMainWindow(const QObject* receiver) const;
    const BarKey* find(const QKeySequence& key, const QObject* receiver) const;

    QWidget* mainWindow;
    QList<BarKey> keys;
    QKeySequence swallowPress; // a matched key whose press must not reach the focused control
};
