// The notepad's context menu: the notepad's own items and, on a line that holds a roll's
// shorthand ("Dice Roll: 3x { 4d6 -low }", "4d6-low" typed in the notes), two more that put
// that roll back on the form: "Roll This Again" rolls it as the roll button does, "Set Form
// to This Roll" only fills in the fields and drop boxes.
#pragma once

#include <QObject>

class QPoint;
class TForm1;

namespace engine {
struct RollRequest;
}

class NotepadRollMenu : public QObject {
    Q_OBJECT
public:
    // Takes over the context menu of form's notepad for the life of the form.
    explicit NotepadRollMenu(TForm1* form);

private:
    // at: in the coordinates of the notepad's viewport, where its lines are laid out.
    void showMenu(const QPoint& at);
    void setForm(const engine::RollRequest& roll);
    void rollAgain(const engine::RollRequest& roll);

    TForm1* form;
};
