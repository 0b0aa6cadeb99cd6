// The notepad's context menu: the notepad's own items and, on a line that holds a roll's
// shorthand ("Dice Roll: 3x { 4d6 -low }", "4d6-low" typed in the notes), two more for that
// roll: "Roll This Again" rolls it as the roll button rolls the form's, leaving the form as it
// is; "Set Form to This Roll" fills in the fields and drop boxes with it.
#pragma once

#include <QObject>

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

    TForm1* form;
};
