/*
 * Replaces the notepad's context menu. The constructor switches the notepad to custom menus and
 * routes each request to showMenu. showMenu builds Qt's standard menu and looks for two rolls: one
 * held by the whole line under the pointer, and one selected or written at the pointer. When
 * either is found, addRollItems puts roll items above the standard ones. Each item copies its roll
 * when the menu opens, so a click acts on that roll even if the notes change while the menu is
 * open.
 */
#include "ui/main/NotepadRollMenu.h"

#include "engine/EngineError.h"
#include "engine/notation/ExpressionParser.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/HintController.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <optional>

namespace {

// The roll the selection holds, if it is one, or else the expression written at the place in
// the line: under the pointer, or the caret when the menu key opened the menu.
std::optional<engine::ParsedRoll> rollInNotes(const QTextCursor& selection, const QTextCursor& place)
{
    if (selection.hasSelection()) {
        try {
            // A selection that does not parse gives no roll; the expression under the pointer is
            // then not tried.
            return engine::ParseRoll(selection.selectedText().trimmed().toStdString());
        } catch (const engine::EngineError&) {
            return std::nullopt;
        }
    }
    // Columns in the line's bytes, as the engine reads it.
    const QString line = place.block().text();
    const std::string text = line.toStdString();
    // For "café 1d6" with the place after "café ", positionInBlock is 5 but the UTF-8 prefix is 6
    // bytes, because é takes two, so the column is 6.
    const std::size_t column = std::size_t(line.left(place.positionInBlock()).toUtf8().size());
    for (const engine::RollInText& found : engine::RollsInText(text)) {
        // The end is inclusive, so a place just after an expression still counts: start 6, length
        // 3 matches columns 6 to 9.
        if (column >= found.start && column <= found.start + found.length)
            return engine::ParseRoll(text.substr(found.start, found.length));
    }
    return std::nullopt;
}

QAction* addItem(QMenu* menu, QAction* before, const QString& text, const char* name)
{
    auto* item = new QAction(text, menu);
    item->setObjectName(QLatin1String(name));
    menu->insertAction(before, item);
    return item;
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
    // Keeping the menu's window flags keeps it a popup while tying its lifetime to the notepad;
    // deletion on close stops each opening from leaving a menu behind.
    menu->setParent(notepad, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);

    const QTextCursor place = notepad->cursorForPosition(at);
    const std::optional<engine::ParsedRoll> lineRoll = engine::RollInLine(place.block().text().toStdString());
    const std::optional<engine::ParsedRoll> notedRoll = rollInNotes(notepad->textCursor(), place);
    if (lineRoll || notedRoll)
        addRollItems(menu, lineRoll, notedRoll);
    form->hints()->hideHint();
    // at is in viewport coordinates, so it is mapped through the viewport to reach the screen.
    menu->popup(notepad->viewport()->mapToGlobal(at));
}

// Rolling first, then the odds, then the notepad's own items.
void NotepadRollMenu::addRollItems(QMenu* menu, const std::optional<engine::ParsedRoll>& lineRoll,
    const std::optional<engine::ParsedRoll>& notedRoll)
{
    // On an empty menu this is null, and inserting before null appends.
    QAction* first = menu->actions().value(0);
    if (lineRoll) {
        QAction* again = addItem(menu, first, tr("Roll This Again"), "RollThisAgain1");
        connect(again, &QAction::triggered, this,
            DiceApplication::guarded([this, roll = *lineRoll] { form->rollFromNotes(roll); }));
        // Only the RollRequest kind of roll can fill the form.
        if (const auto* request = std::get_if<engine::RollRequest>(&*lineRoll)) {
            QAction* setOnly = addItem(menu, first, tr("Set Form to This Roll"), "SetFormToThisRoll1");
            connect(setOnly, &QAction::triggered, this,
                DiceApplication::guarded([this, roll = *request] { form->setRollForm(roll); }));
        }
    } else {
        QAction* rollThis = addItem(menu, first, tr("Roll This"), "RollThis1");
        connect(rollThis, &QAction::triggered, this,
            DiceApplication::guarded([this, roll = *notedRoll] { form->rollFromNotes(roll); }));
    }
    menu->insertSeparator(first);
    // The roll at the pointer or in the selection is preferred over the whole line's.
    QAction* odds = addItem(menu, first, tr("Odds of This"), "OddsOfThis1");
    connect(odds, &QAction::triggered, this,
        DiceApplication::guarded([this, roll = notedRoll ? *notedRoll : *lineRoll] { emit form->oddsOfRollWanted(roll); }));
    menu->insertSeparator(first);
}
