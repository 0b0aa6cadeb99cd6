// The preset menus behind the five roll fields, and the fudge reset of the minimum.
#include "ui/main/Ormroll.h"

#include "ui/widgets/HintController.h"

#include <QContextMenuEvent>

namespace {

// One preset: the form member that receives the action built for it, and its caption, which is
// also the exact text the field is given when the item is chosen.
struct PresetItem {
    QAction* TForm1::*member;
    const char* caption;
};

// Member pointers let one table drive both building the menus and finding a field's menu. The menu
// and handler are members of TForm1, the field a member of Ui::TForm1.
struct PresetMenu {
    QMenu* TForm1::*menu;
    QLineEdit* Ui::TForm1::*field;
    void (TForm1::*handler)(QObject*);
    std::vector<PresetItem> items;
};

const std::vector<PresetMenu>& presetMenus()
{
    using T = TForm1;
    // Built once, on the first call, and shared by buildPresetMenus and presetMenuOf; the items
    // appear in each menu in the order written here.
    static const std::vector<PresetMenu> menus = {
        { &T::NumDicePU, &T::NumDice, &T::NumDiceChange,
            { { &T::N11, "1" }, { &T::N21, "2" }, { &T::N31, "3" }, { &T::N41, "4" }, { &T::N51, "5" },
                { &T::N61, "6" }, { &T::N81, "8" }, { &T::N101, "10" }, { &T::N121, "12" },
                { &T::N201, "20" } } },
        { &T::NumSidesPU, &T::NumSides, &T::NumSidesChange,
            { { &T::N22, "2" }, { &T::N32, "3" }, { &T::Fudge1, "Fudge" }, { &T::N42, "4" }, { &T::N62, "6" },
                { &T::N82, "8" }, { &T::N102, "10" }, { &T::N122, "12" }, { &T::N131, "13" },
                { &T::N181, "18" }, { &T::N202, "20" }, { &T::N301, "30" }, { &T::N1001, "100" },
                { &T::N10001, "1000" } } },
        { &T::ModiifyPU, &T::Modifier, &T::ModifierChange,
            { { &T::N203, "-20" }, { &T::N103, "-10" }, { &T::N83, "-8" }, { &T::N63, "-6" },
                { &T::N52, "-5" }, { &T::N43, "-4" }, { &T::N33, "-3" }, { &T::N23, "-2" }, { &T::N12, "-1" },
                { &T::N01, "+0" }, { &T::N13, "+1" }, { &T::N24, "+2" }, { &T::N34, "+3" }, { &T::N44, "+4" },
                { &T::N53, "+5" }, { &T::N64, "+6" }, { &T::N84, "+8" }, { &T::N104, "+10" },
                { &T::N204, "+20" } } },
        { &T::RepeatPU, &T::NumTimes, &T::NumTimesChange,
            { { &T::N14, "1" }, { &T::N25, "2" }, { &T::N35, "3" }, { &T::N45, "4" }, { &T::N54, "5" },
                { &T::N65, "6" }, { &T::N71, "7" }, { &T::N85, "8" }, { &T::N91, "9" }, { &T::N105, "10" },
                { &T::N111, "11" }, { &T::N123, "12" }, { &T::N205, "20" } } },
        { &T::MinRollPU, &T::MinimumRoll, &T::MinRollChange,
            { { &T::N66, "6" }, { &T::N55, "5" }, { &T::N46, "4" }, { &T::N36, "3" }, { &T::N26, "2" },
                { &T::N15, "1" }, { &T::N02, "0" }, { &T::None1, "None" } } },
    };
    return menus;
}

// The caption of the item that chose a preset, character for character.
QString captionOf(QObject* item)
{
    // A Sender that is not a QAction gives an empty caption, which empties the field.
    auto* action = qobject_cast<QAction*>(item);
    return action ? action->text() : QString();
}

} // namespace

// Each menu and action is owned by the form, and the action pointers land in the form's members.
// Triggering an action calls its menu's handler with that action as Sender, which is how captionOf
// finds the text.
void TForm1::buildPresetMenus()
{
    for (const PresetMenu& preset : presetMenus()) {
        QMenu* menu = new QMenu(this);
        this->*preset.menu = menu;
        for (const PresetItem& item : preset.items) {
            QAction* action = menu->addAction(QString::fromLatin1(item.caption));
            this->*item.member = action;
            // The form as context object drops the connection once the form is destroyed.
            connect(action, &QAction::triggered, this,
                [this, action, handler = preset.handler] { (this->*handler)(action); });
        }
        // The field shows its preset menu in place of the line edit's own.
        QLineEdit* field = this->*preset.field;
        // The form itself filters the field's events; openPresetMenu takes a field and an event in
        // the shape a filter receives them.
        field->installEventFilter(this);
    }
    // Any change of the sides text, typed or chosen, runs SetSides; choosing Fudge therefore also
    // sets the minimum to None.
    connect(NumSides, &QLineEdit::textChanged, this, [this] { SetSides(NumSides); });
}

// A search of the five presets by field; any other object gives null.
QMenu* TForm1::presetMenuOf(QObject* field) const
{
    for (const PresetMenu& preset : presetMenus()) {
        if (this->*preset.field == field)
            return this->*preset.menu;
    }
    return nullptr;
}

// True only for a context-menu request on a preset field, once its menu is up, so the line edit's
// own menu can be held back; every other event is left alone with false.
bool TForm1::openPresetMenu(QObject* field, QEvent* event)
{
    QMenu* menu = presetMenuOf(field);
    if (!menu || event->type() != QEvent::ContextMenu)
        return false;
    auto* request = static_cast<QContextMenuEvent*>(event);
    // By mouse at the pointer; by the menu key at the field's upper-left corner.
    const QPoint at = request->reason() == QContextMenuEvent::Mouse
        ? request->globalPos()
        : static_cast<QWidget*>(field)->mapToGlobal(QPoint(0, 0));
    hintController->hideHint();
    // popup returns at once; the choice arrives later through the action's triggered signal.
    menu->popup(at);
    return true;
}

void TForm1::setFieldText(QLineEdit* field, const QString& text)
{
    // Choosing the preset already shown leaves the field untouched.
    if (field->text() != text)
        field->setText(text);
}

void TForm1::NumDiceChange(QObject* Sender)
{
    setFieldText(NumDice, captionOf(Sender));
}
void TForm1::NumSidesChange(QObject* Sender)
{
    setFieldText(NumSides, captionOf(Sender));
}
// For example, choosing "+3" in the modifier menu puts "+3" in Modifier.
void TForm1::ModifierChange(QObject* Sender)
{
    setFieldText(Modifier, captionOf(Sender));
}
void TForm1::NumTimesChange(QObject* Sender)
{
    setFieldText(NumTimes, captionOf(Sender));
}
void TForm1::MinRollChange(QObject* Sender)
{
    setFieldText(MinimumRoll, captionOf(Sender));
}

void TForm1::SetSides(QObject*)
{
    // Matched exactly, letter case included; "fudge" typed in lower case, or any other sides,
    // leaves the minimum as it is.
    if (NumSides->text() == QLatin1String("Fudge"))
        setFieldText(MinimumRoll, QStringLiteral("None"));
}
