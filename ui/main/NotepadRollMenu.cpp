#include "ui/main/NotepadRollMenu.h"

#include "engine/RollShorthand.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/HintController.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <optional>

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
    menu->setParent(notepad, menu->windowFlags());
    menu->setAttribute(Qt::WA_DeleteOnClose);

    const QString line = notepad->cursorForPosition(at).block().text();
    if (const std::optional<engine::RollRequest> roll = engine::RollShorthandInLine(line.toStdString())) {
        QAction* first = menu->actions().value(0);
        auto* again = new QAction(tr("Roll This Again"), menu);
        again->setObjectName(QStringLiteral("RollThisAgain1"));
        auto* setOnly = new QAction(tr("Set Form to This Roll"), menu);
        setOnly->setObjectName(QStringLiteral("SetFormToThisRoll1"));
        menu->insertActions(first, { again, setOnly });
        menu->insertSeparator(first);
        connect(again, &QAction::triggered, this, DiceApplication::guarded([this, roll = *roll] { form->roll(roll); }));
        connect(setOnly, &QAction::triggered, this,
            DiceApplication::guarded([this, roll = *roll] { form->setRollForm(roll); }));
    }
    form->hints()->hideHint();
    menu->popup(notepad->viewport()->mapToGlobal(at));
}
