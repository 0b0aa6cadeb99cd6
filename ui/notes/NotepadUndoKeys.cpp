#include "ui/notes/NotepadUndoKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

const QKeySequence UndoKey(Qt::CTRL | Qt::Key_Z);
const QList<QKeySequence> RedoKeys { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
    QKeySequence(Qt::CTRL | Qt::Key_Y) };

bool isUndoOrRedo(const QKeySequence& key)
{
    return key == UndoKey || RedoKeys.contains(key);
}

// Text the user types into control can be undone there.
bool hasOwnUndo(const QObject* control)
{
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(control))
        return !text->isReadOnly();
    if (const auto* field = qobject_cast<const QLineEdit*>(control))
        return !field->isReadOnly();
    if (const auto* spinBox = qobject_cast<const QAbstractSpinBox*>(control))
        return !spinBox->isReadOnly();
    return false;
}

} // namespace

NotepadUndoKeys::NotepadUndoKeys(QPlainTextEdit* notepad)
    : QObject(notepad)
    , notepad(notepad)
{
    // Shortcuts of the whole application, as the Edit menu's are: they reach the notepad from
    // the other windows too, and Qt holds them back while a modal window is open.
    QWidget* window = notepad->window();
    auto* undo = new QAction(window);
    undo->setShortcut(UndoKey);
    auto* redo = new QAction(window);
    redo->setShortcuts(RedoKeys);
    for (QAction* action : { undo, redo }) {
        action->setShortcutContext(Qt::ApplicationShortcut);
        window->addAction(action);
    }
    connect(undo, &QAction::triggered, notepad, &QPlainTextEdit::undo);
    connect(redo, &QAction::triggered, notepad, &QPlainTextEdit::redo);
    qApp->installEventFilter(this);
}

bool NotepadUndoKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A line edit takes Ctrl+Z by itself, but not Ctrl+Y, which would then redo in the notepad
    // while the user works in the field: such a control claims all three. The notepad is left
    // alone, so that the key it does not take itself still reaches it through its shortcut.
    if (event->type() != QEvent::ShortcutOverride || watched == notepad || !hasOwnUndo(watched))
        return QObject::eventFilter(watched, event);
    if (!isUndoOrRedo(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
        return QObject::eventFilter(watched, event);
    event->accept();
    return true;
}
