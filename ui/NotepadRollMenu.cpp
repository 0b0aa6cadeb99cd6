/*
 * Replaces the notepad's context menu with the standard one plus, when the clicked line parses as
 * roll shorthand, two actions bound to a copy of that roll. setForm writes the roll into the
 * form's fields and drop boxes. rollAgain calls setForm and then triggers the form's roll as its
 * button would.
 */
#include "ui/NotepadRollMenu.h"

#include "engine/RollShorthand.h"
#include "ui/HintController.h"
#include "ui/Ormroll.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <optional>
#include <string>

namespace {

// As a preset does: a field given the text it holds raises no change.
void setFieldText(QLineEdit* field, const std::string& text)
{
    const QString shown = QString::fromStdString(text);
    // Comparing first skips setText when the text already matches, so the field raises no change.
    if (field->text() != shown)
        field->setText(shown);
}

} // namespace

NotepadRollMenu::NotepadRollMenu(TForm1* form)
    : QObject(form)
    , form(form)
{
    form->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form->Memo1, &QWidget::customContextMenuRequested, this, &NotepadRollMenu::showMenu);
}

void NotepadRollMenu::showMenu(const QPoint& at)
{
    QPlainTextEdit* notepad = form->Memo1;
    QMenu* menu = notepad->createStandardContextMenu(at);
    // Reparented to the notepad with its own flags kept, so it stays a popup; WA_DeleteOnClose
    // frees it once closed.
    menu->setParent(notepad, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);

    // The line under the pointer is used, not the caret's line.
    const QString line = notepad->cursorForPosition(at).block().text();
    if (const std::optional<engine::RollRequest> roll = engine::RollShorthandInLine(line.toStdString())) {
        // An empty menu gives a null first action, and inserting before null appends.
        QAction* first = menu->actions().value(0);
        auto* again = new QAction(tr("Roll This Again"), menu);
        again->setObjectName(QStringLiteral("RollThisAgain1"));
        auto* setOnly = new QAction(tr("Set Form to This Roll"), menu);
        setOnly->setObjectName(QStringLiteral("SetFormToThisRoll1"));
        menu->insertActions(first, { again, setOnly });
        menu->insertSeparator(first);
        // Each lambda holds its own copy of the roll, because the optional goes out of scope when
        // this method returns.
        connect(again, &QAction::triggered, this, [this, roll = *roll] { rollAgain(roll); });
        connect(setOnly, &QAction::triggered, this, [this, roll = *roll] { setForm(roll); });
    }
    // Any hint showing is hidden so it does not cover the menu.
    form->hints()->hideHint();
    menu->popup(notepad->viewport()->mapToGlobal(at));
}

void NotepadRollMenu::setForm(const engine::RollRequest& roll)
{
    // The sides before the minimum: "Fudge" in the sides puts "None" in the minimum.
    setFieldText(form->NumDice, roll.NumDice);
    setFieldText(form->NumSides, roll.NumSides);
    setFieldText(form->Modifier, roll.Modifier);
    setFieldText(form->NumTimes, roll.NumTimes);
    // Filled after NumSides, per the comment above.
    setFieldText(form->MinimumRoll, roll.MinimumRoll);
    form->DropHigh->setChecked(roll.DropHigh);
    form->DropLow->setChecked(roll.DropLow);
}

void NotepadRollMenu::rollAgain(const engine::RollRequest& roll)
{
    setForm(roll);
    // Passes the roll button as sender, as a click on it would.
    form->DoRoll(form->RollButton);
}
