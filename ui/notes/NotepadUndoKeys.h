// Undo and redo in the notepad from controls that have none of their own.
//
// A roll leaves the keyboard focus on the roll button, and with "Clear Before Roll" it has just
// emptied the notes: Ctrl+Z there, on a drop box, or in the about box, the help window or the
// odds window undoes in the notepad, and Ctrl+Shift+Z or Ctrl+Y redoes. A control with an undo
// of its own (a roll field, the odds target, an editable help page) keeps all three keys for
// itself; the notepad takes them as it does anyway. The keys are no Edit menu items, and a
// modal dialog or message box blocks them as it blocks the menu keys.
#pragma once

#include <QObject>

class QPlainTextEdit;

class NotepadUndoKeys : public QObject {
    Q_OBJECT
public:
    // The keys act on notepad from every window of the program while its window takes input.
    explicit NotepadUndoKeys(QPlainTextEdit* notepad);

protected:
    // Lets a control with an undo of its own claim the keys before the notepad's shortcuts see
    // them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* notepad;
};
