// The notepad's context menu on a line that holds a roll: its two roll items beside the
// notepad's own, the form they fill in, the roll they make, and the error box for a roll the
// form cannot read; on an expression in prose "Roll This" and "Odds of This"; on any other line
// the notepad's own menu alone.
#include "app/WindowLinks.h"
#include "engine/RollEngine.h"
#include "tests/ui/UserActions.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <memory>

class TestNotepadRollMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    // Right-clicks the notepad's line `line` of text, on the character at column, and waits for
    // the menu.
    QMenu* openMenuOn(const QString& text, int line, int column = 0)
    {
        form->Memo1->setPlainText(text);
        QTextCursor cursor(form->Memo1->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
        return openMenuAt(cursor);
    }
    QMenu* openMenuAt(const QTextCursor& cursor)
    {
        const QPoint at = form->Memo1->cursorRect(cursor).center() + QPoint(2, 0);
        QWidget* viewport = form->Memo1->viewport();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &click);
        QMenu* menu = nullptr;
        [&] { QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))); }();
        return menu;
    }
    static void choose(QMenu* menu, const char* item)
    {
        auto* action = menu->findChild<QAction*>(item);
        QVERIFY(action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
    QStringList fields() const
    {
        return { form->NumDice->text(), form->NumSides->text(), form->Modifier->text(),
            form->NumTimes->text(), form->MinimumRoll->text(), form->DropHigh->isChecked() ? "high" : "",
            form->DropLow->isChecked() ? "low" : "" };
    }

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void setsTheForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("heading of a roll")
            << "Dice Roll: 3x { 4d6+1 -low >= 3 }" << QStringList { "4", "6", "+1", "3", "3", "", "low" };
        QTest::newRow("one line with results") << "2x { 4dF-1  } -1 +0 +1 +1 = +0, +1 +1 +0 +0 = +1"
                                               << QStringList { "4", "F", "-1", "2", "None", "", "" };
        QTest::newRow("Fudge keeps the minimum")
            << "{ 4dFudge  >= 0 }" << QStringList { "4", "Fudge", "+0", "1", "0", "", "" };
        QTest::newRow("typed in the notes")
            << "8d6 -high" << QStringList { "8", "6", "+0", "1", "None", "high", "" };
    }
    // The form takes the roll, drop boxes cleared or set; the notepad stays as it was.
    void setsTheForm()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        form->DropHigh->setChecked(true);
        form->DropLow->setChecked(true);
        const QString text = "Notes\n" + line + "\nmore notes";
        QMenu* menu = openMenuOn(text, 1);
        QVERIFY(menu);
        // The notepad's own items stay, below the two.
        QCOMPARE(menu->actions().value(0)->objectName(), QStringLiteral("RollThisAgain1"));
        QCOMPARE(menu->actions().value(1)->objectName(), QStringLiteral("SetFormToThisRoll1"));
        QVERIFY(menu->actions().value(2)->isSeparator());
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("select-all")));
        choose(menu, "SetFormToThisRoll1");
        QCOMPARE(this->fields(), fields);
        QCOMPARE(form->Memo1->toPlainText(), text);
    }

    void onlyOnARoll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("result line") << "Dice Roll: { 2d6  }\n1: 3+4 = 7" << 1;
        QTest::newRow("note") << "Fireball 8d6 at the door" << 0;
    }
    void onlyOnARoll()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QMenu* menu = openMenuOn(text, line);
        QVERIFY(menu);
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("RollThisAgain1")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("SetFormToThisRoll1")));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("select-all")));
        menu->close();
    }

    // Faces 1, 1, 6, 2, 2, 5, 2, 1, 3, 3, 1, 3 from generator state 0. The roll comes from the
    // line alone: a form changed since keeps every field and drop box.
    void rollsAgainLeavingTheForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("rolled");
        QTest::newRow("the form's own roll") << "Dice Roll: { 4d6 -low }"
                                             << "Dice Roll: { 4d6 -low }\n1: [1]+1+6+2 = 9\n";
        QTest::newRow("the form changed to one die since")
            << "Dice Roll: 3x { 4d6 -low }"
            << "Dice Roll: 3x { 4d6 -low }\n1: [1]+1+6+2 = 9\n2: 2+5+2+[1] = 9\n3: 3+3+[1]+3 = 9\n";
    }
    void rollsAgainLeavingTheForm()
    {
        QFETCH(QString, line);
        QFETCH(QString, rolled);
        form->ClearBeforeRoll1->setChecked(false);
        form->NumDice->setText(QStringLiteral("1"));
        form->DropHigh->setChecked(true);
        const QStringList before = fields();
        engine::Seeded = true;
        engine::GeneratorState = 0;
        const QString text = line + "\n1: 3+5+6+[2] = 14\n";
        choose(openMenuOn(text, 0), "RollThisAgain1");
        QCOMPARE(form->Memo1->toPlainText(), text + rolled);
        QCOMPARE(fields(), before);
    }

    // Faces from generator state 99: 1d8 shows 1; 2d20 3 and 4; 3d6 1, 2 and 5.
    void rollsThisInProse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("pointedAt");
        QTest::addColumn<QString>("rolled");
        const QString sheet = QStringLiteral("Longsword: 1d20+5 to hit, 1d8+3 damage");
        QTest::newRow("the second of two, a roll the form can hold") << sheet << "1d8+3"
                                                                     << "Dice Roll: { 1d8+3  }\n1: 1 = 4";
        QTest::newRow("on its last character") << sheet << "3 damage"
                                               << "Dice Roll: { 1d8+3  }\n1: 1 = 4";
        QTest::newRow("an expression the form cannot hold") << "Advantage: 2d20kh1+5 to hit"
                                                            << "2d20kh1+5"
                                                            << "Dice Roll: { 2d20kh1+5 }\n1: ([3]+4)+5 = 9";
    }
    // Just that expression is rolled and appended; the form keeps its fields.
    void rollsThisInProse()
    {
        QFETCH(QString, line);
        QFETCH(QString, pointedAt);
        QFETCH(QString, rolled);
        form->ClearBeforeRoll1->setChecked(false);
        const QStringList before = fields();
        QMenu* menu = openMenuOn(line, 0, int(line.indexOf(pointedAt)));
        QVERIFY(menu);
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("RollThisAgain1")));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("SetFormToThisRoll1")));
        QVERIFY(menu->findChild<QAction*>(QStringLiteral("OddsOfThis1")));
        engine::Seeded = true;
        engine::GeneratorState = 99;
        choose(menu, "RollThis1");
        QCOMPARE(form->Memo1->toPlainText(), line + "\n" + rolled);
        QCOMPARE(fields(), before);
    }

    void rollsTheSelection()
    {
        const QString line = QStringLiteral("Sneak attack: 3d6 more");
        form->ClearBeforeRoll1->setChecked(false);
        form->Memo1->setPlainText(line);
        QTextCursor selection(form->Memo1->document());
        selection.setPosition(int(line.indexOf("3d6")));
        selection.setPosition(int(line.indexOf("3d6")) + 3, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(selection);
        QTextCursor elsewhere(form->Memo1->document());
        engine::Seeded = true;
        engine::GeneratorState = 99;
        choose(openMenuAt(elsewhere), "RollThis1");
        QCOMPARE(form->Memo1->toPlainText(), line + "\nDice Roll: { 3d6  }\n1: 1+2+5 = 8");
    }

    // An expression's own roll line is rolled again; the form cannot hold it.
    void expressionRollLine()
    {
        QMenu* menu = openMenuOn(QStringLiteral("Dice Roll: 2x { 4d6kh3 }"), 0);
        QVERIFY(menu);
        QCOMPARE(menu->actions().value(0)->objectName(), QStringLiteral("RollThisAgain1"));
        QVERIFY(menu->actions().value(1)->isSeparator());
        QCOMPARE(menu->actions().value(2)->objectName(), QStringLiteral("OddsOfThis1"));
        QVERIFY(!menu->findChild<QAction*>(QStringLiteral("SetFormToThisRoll1")));
        menu->close();
    }

    // The odds window shows the expression, its table goes into the notes under the expression,
    // and a change of the form brings the form's roll back.
    void oddsOfThisUntilTheFormChanges()
    {
        TOddsWindow odds;
        linkOddsWindow(*form, odds);
        form->ClearBeforeRoll1->setChecked(false);
        const QString line = QStringLiteral("Advantage: 2d20kh1+5 to hit");
        choose(openMenuOn(line, 0, int(line.indexOf("2d20"))), "OddsOfThis1");
        QTRY_VERIFY(odds.isVisible());
        QCOMPARE(odds.LowestValue->text(), QStringLiteral("6"));
        QCOMPARE(odds.HighestValue->text(), QStringLiteral("25"));
        odds.AppendToNotepad->click();
        QVERIFY(form->Memo1->toPlainText().startsWith(line + "\nOdds: { 2d20kh1+5 }\nTotal"));
        form->NumDice->setText(QStringLiteral("3"));
        QCOMPARE(odds.HighestValue->text(), QStringLiteral("18"));
    }

    // A roll from the notes that has no odds: its message in place of the chart.
    void oddsOfThisRefused()
    {
        TOddsWindow odds;
        linkOddsWindow(*form, odds);
        const QString line = QStringLiteral("Wild: 1d100000! and more");
        choose(openMenuOn(line, 0, int(line.indexOf("1d"))), "OddsOfThis1");
        QTRY_VERIFY(odds.isVisible());
        QCOMPARE(odds.Problem->text(),
            QStringLiteral("This roll has too many possible totals to work out in about a second"));
        QVERIFY(!odds.AppendToNotepad->isEnabled());
    }

    // An expression beyond the bounds of a roll: the error box, nothing rolled.
    void expressionTooLargeShowsTheError()
    {
        const QString text = "100001x d6";
        QString message;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        engine::GeneratorState = 5;
        choose(openMenuOn(text, 0), "RollThisAgain1");
        QTRY_COMPARE(message, QStringLiteral("'100001' is too many repetitions (at most 100000)."));
        QCOMPARE(form->Memo1->toPlainText(), text);
        QCOMPARE(engine::GeneratorState, 5u);
    }

    // A roll of the right shape with a field the form refuses: the form's error box, nothing
    // rolled, the form as it was.
    void refusedRollShowsTheError()
    {
        const QString text = "99999999999d6";
        QString message;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            message = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        const QStringList before = fields();
        choose(openMenuOn(text, 0), "RollThisAgain1");
        QTRY_COMPARE(message, QStringLiteral("'99999999999' is not a valid integer value."));
        QCOMPARE(form->Memo1->toPlainText(), text);
        QCOMPARE(fields(), before);
    }

    // A menu command that fails ends in the error box at its own handler: nothing of the failure
    // reaches Qt's event dispatch (where the application would log it), a second failure while
    // the box is open adds no box of its own, and the program runs on.
    void failedCommandEndsInTheErrorBox()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("went past its handler")));
        const QString text = "99999999999d6\n2d6";
        form->NumDice->setText(QStringLiteral("two")); // the roll button fails too
        QString title, message;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool formBlocked = false;
        qsizetype boxesOpen = 0;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            form->RollButton->click();
            const QWidgetList windows = QApplication::topLevelWidgets();
            boxesOpen = std::count_if(windows.begin(), windows.end(),
                [](QWidget* window) { return window->isVisible() && qobject_cast<QMessageBox*>(window); });
            title = box->windowTitle();
            message = box->text();
            icon = box->icon();
            formBlocked = !form->isEnabled() || QApplication::activeModalWidget() == box;
            box->button(QMessageBox::Ok)->click();
        });
        choose(openMenuOn(text, 0), "RollThisAgain1");
        QTRY_COMPARE(message, QStringLiteral("'99999999999' is not a valid integer value."));
        QCOMPARE(title, QStringLiteral("Tamblers Dice Roller"));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(formBlocked);
        QCOMPARE(boxesOpen, 1);
        QCOMPARE(form->Memo1->toPlainText(), text);

        // The next command runs as if nothing had happened.
        form->ClearBeforeRoll1->setChecked(false);
        choose(openMenuOn(text, 1), "RollThisAgain1");
        QVERIFY(form->Memo1->toPlainText().startsWith(text + "\nDice Roll: { 2d6  }\n1: "));
    }
};

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    TestNotepadRollMenu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notepadrollmenu.moc"
