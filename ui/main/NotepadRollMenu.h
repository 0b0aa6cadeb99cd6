// The notepad's context menu: the notepad's own items and, where the notes hold a roll, more for
// that roll.
//
// On a line that holds a roll ("Dice Roll: 3x { 4d6 -low }", "4d6kh3" typed in the notes):
// "Roll This Again" rolls it as the roll button rolls the form's, leaving the form as it is;
// "Set Form to This Roll", only where the form can hold the roll, fills in the fields and drop
// boxes with it. On a dice expression inside prose ("Longsword: 1d20+5 to hit"), under the
// pointer or the caret, or selected: "Roll This" rolls just that expression the same way. Both
// kinds offer "Odds of This", which shows the odds window with that roll's odds until the form
// changes.
#pragma once

#include "engine/notation/ExpressionParser.h"

#include <QObject>

#include <optional>

class QMenu;
class QPoint;
class TForm1;

class NotepadRollMenu : public QObject {
    Q_OBJECT
public:
    // Takes over the context menu of form's notepad for the life of the form.
    explicit NotepadRollMenu(TForm1* form);

private:
    // at: in the coordinates of the notepad's viewport, where its lines are laid out.
    void showMenu(const QPoint& at);
    // lineRoll: the roll the whole line holds; notedRoll: the one selected or pointed at in it.
    void addRollItems(QMenu* menu, const std::optional<engine::ParsedRoll>& lineRoll,
        const std::optional<engine::ParsedRoll>& notedRoll);

    TForm1* form;
};
