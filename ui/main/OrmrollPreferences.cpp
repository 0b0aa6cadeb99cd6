// The Preferences menu: the notebook font and the hint switch. The three output switches
// need no handler: each is a checkable item whose check mark flips as it is clicked, and
// the next roll reads it.
#include "ui/main/Ormroll.h"

#include "ui/main/FontColourDialog.h"
#include "ui/widgets/HintController.h"

void TForm1::createFontDialog()
{
    MemoFont = new FontColourDialog(this);
    MemoFont->setFontAndColour(fontDialogFont, fontDialogColour);
}

void TForm1::SelectFont(QObject*)
{
    if (!MemoFont)
        createFontDialog();
    if (MemoFont->exec() != QDialog::Accepted)
        return;
    Memo1->setFont(MemoFont->font());
    QPalette notepadColours = Memo1->palette();
    notepadColours.setColor(QPalette::Text, MemoFont->colour());
    Memo1->setPalette(notepadColours);
}

void TForm1::DoBalloons(QObject*)
{
    const bool shown = ShowBalloons1->isChecked();
    for (QWidget* control : hintedControls())
        hintController->setHintsShown(control, shown);
}
