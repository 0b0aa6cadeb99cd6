// The preset menus behind the roll fields, the fudge reset and the Preferences menu.
#include "engine/RollEngine.h"
#include "tests/ui/UserActions.h"
#include "ui/main/FontColourDialog.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/HintController.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <memory>

// A Qt Test fixture for the main window's preset menus and Preferences. Every test slot gets a
// freshly built TForm1 through init() and cleanup(), so each test starts from the form's default
// field texts and menu check states.
class TestPresetsPreferences : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    // Maps the field names used in the data tables to their preset popup menus. The keys are the
    // line edits' object names, so one string serves both menuOf() and field().
    QMenu* menuOf(const QString& field) const
    {
        const std::map<QString, QMenu*> menus { { "NumDice", form->NumDicePU },
            { "NumSides", form->NumSidesPU }, { "Modifier", form->ModiifyPU }, { "NumTimes", form->RepeatPU },
            { "MinimumRoll", form->MinRollPU } };
        // std::map::at throws std::out_of_range for a name not listed, rather than returning null.
        return menus.at(field);
    }
    // Looks the line edit up by object name, so a data-table name must match the widget's
    // objectName exactly, or this returns null.
    QLineEdit* field(const QString& name) const { return form->findChild<QLineEdit*>(name); }
    // Returns the first action in the field's preset menu whose text equals the caption exactly,
    // or null. Callers call trigger() on the result without a check, so every caption they pass
    // must exist in the menu.
    QAction* item(const QString& field, const QString& caption) const
    {
        for (QAction* action : menuOf(field)->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }

private slots:
    void init()
    {
        // A fresh form per test, so settings toggled by one test cannot leak into the next.
        form = std::make_unique<TForm1>();
        // Key clicks and tooltips below need an active window; if activation times out, init fails
        // and the test is skipped as failed.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    // Destroying the form here closes any dialog state and menus before the next init().
    void cleanup() { form.reset(); }

    // Each row lists a field's preset captions in the exact order the menu must show them.
    void menuItems_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("dice") << "NumDice"
                              << QStringList { "1", "2", "3", "4", "5", "6", "8", "10", "12", "20" };
        QTest::newRow("sides") << "NumSides"
                               << QStringList { "2", "3", "Fudge", "4", "6", "8", "10", "12", "13", "18",
                                      "20", "30", "100", "1000" };
        QTest::newRow("modifier") << "Modifier"
                                  << QStringList { "-20", "-10", "-8", "-6", "-5", "-4", "-3", "-2", "-1",
                                         "+0", "+1", "+2", "+3", "+4", "+5", "+6", "+8", "+10", "+20" };
        QTest::newRow("repeat") << "NumTimes"
                                << QStringList { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                       "12", "20" };
        QTest::newRow("minimum") << "MinimumRoll"
                                 << QStringList { "6", "5", "4", "3", "2", "1", "0", "None" };
    }
    void menuItems()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, captions);
        QStringList shown;
        // A separator would appear here as an action with empty text, adding an entry that makes
        // the comparison below fail.
        for (QAction* action : menuOf(field)->actions()) {
            shown << action->text();
            // Presets are plain commands: enabled, not checkable, and without shortcuts.
            QVERIFY(action->isEnabled() && !action->isCheckable() && action->shortcut().isEmpty());
        }
        QCOMPARE(shown, captions);
    }

    // The changes column counts textChanged emissions. QLineEdit emits nothing when the new text
    // equals the old, so a count of 0 asserts the fresh form already holds that text: "+0" in
    // Modifier and "None" in MinimumRoll.
    void choosingPreset_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("changes");
        QTest::newRow("new value replaces the text") << "NumDice"
                                                     << "8" << 1;
        QTest::newRow("signed modifier") << "Modifier"
                                         << "+2" << 1;
        QTest::newRow("equal text: nothing happens") << "Modifier"
                                                     << "+0" << 0;
        QTest::newRow("None as minimum") << "MinimumRoll"
                                         << "None" << 0;
        QTest::newRow("zero as minimum") << "MinimumRoll"
                                         << "0" << 1;
    }
    void choosingPreset()
    {
        QFETCH(QString, field);
        QFETCH(QString, caption);
        QFETCH(int, changes);
        QLineEdit* edit = this->field(field);
        // The spy is attached before the trigger, so it records only the preset's own edit.
        QSignalSpy changed(edit, &QLineEdit::textChanged);
        item(field, caption)->trigger();
        // The text must equal the caption verbatim; for example "+2" keeps its plus sign.
        QCOMPARE(edit->text(), caption);
        QCOMPARE(changed.size(), changes);
    }

    void presetReplacesHalfTypedSelection()
    {
        // "1x" with only its "1" selected: the preset must replace the whole text, giving "12" and
        // not "12x".
        form->NumTimes->setText(QStringLiteral("1x"));
        form->NumTimes->setSelection(0, 1);
        item("NumTimes", "12")->trigger();
        QCOMPARE(form->NumTimes->text(), QStringLiteral("12"));
    }

    // Only the exact word "Fudge" resets the minimum to "None". Other cases, the bare "F", and any
    // leading or trailing blank leave the seeded "3" alone.
    void fudgeResetsMinimum_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("minimum");
        QTest::newRow("Fudge") << "Fudge"
                               << "None";
        QTest::newRow("fudge") << "fudge"
                               << "3";
        QTest::newRow("FUDGE") << "FUDGE"
                               << "3";
        QTest::newRow("F") << "F"
                           << "3";
        QTest::newRow("blank before") << " Fudge"
                                      << "3";
        QTest::newRow("blank after") << "Fudge "
                                     << "3";
    }
    void fudgeResetsMinimum()
    {
        QFETCH(QString, typed);
        QFETCH(QString, minimum);
        // Seeds a minimum other than "None" so that a reset is visible.
        form->MinimumRoll->setText(QStringLiteral("3"));
        form->NumSides->clear();
        // insert() puts the whole word in as one edit, so one textChanged carries the complete
        // text.
        form->NumSides->insert(typed); // as pasted
        QCOMPARE(form->MinimumRoll->text(), minimum);
        // Typed letter by letter, the word resets the minimum as its last letter completes it.
        form->MinimumRoll->setText(QStringLiteral("3"));
        form->NumSides->clear();
        // keyClicks goes to the focused widget, so NumSides takes focus first.
        form->NumSides->setFocus();
        QTest::keyClicks(form->NumSides, QStringLiteral("Fudg"));
        QCOMPARE(form->MinimumRoll->text(), QStringLiteral("3"));
        QTest::keyClick(form->NumSides, Qt::Key_E);
        QCOMPARE(form->MinimumRoll->text(), QStringLiteral("None"));
    }

    void fudgePresetAndLeavingIt()
    {
        form->MinimumRoll->setText(QStringLiteral("3"));
        form->Fudge1->trigger();
        QCOMPARE(form->NumSides->text(), QStringLiteral("Fudge"));
        QCOMPARE(form->MinimumRoll->text(), QStringLiteral("None"));
        // Choosing Fudge again changes nothing: a minimum typed meanwhile stays.
        form->MinimumRoll->setText(QStringLiteral("3"));
        form->Fudge1->trigger();
        QCOMPARE(form->MinimumRoll->text(), QStringLiteral("3"));
        // Leaving Fudge does not bring back an earlier minimum.
        form->MinimumRoll->setText(QStringLiteral("None"));
        // Switching the sides preset away from Fudge must leave MinimumRoll as the user last set
        // it.
        form->N62->trigger();
        QCOMPARE(form->MinimumRoll->text(), QStringLiteral("None"));
    }

    void presetMenuOpensFromField_data()
    {
        QTest::addColumn<int>("reason");
        // The reason travels as an int and is cast back to QContextMenuEvent::Reason when the
        // event is built.
        QTest::newRow("right mouse button") << int(QContextMenuEvent::Mouse);
        QTest::newRow("menu key") << int(QContextMenuEvent::Keyboard);
    }
    void presetMenuOpensFromField()
    {
        QFETCH(int, reason);
        const QPoint inField(5, 5);
        QContextMenuEvent request(
            QContextMenuEvent::Reason(reason), inField, form->NumDice->mapToGlobal(inField));
        // sendEvent delivers the request synchronously to the field, as the mouse or the menu key
        // would. QTRY_VERIFY then polls until the menu shows.
        QApplication::sendEvent(form->NumDice, &request);
        QTRY_VERIFY(form->NumDicePU->isVisible());
        // A mouse request puts the menu at the click point, the field's global (5,5). A keyboard
        // request puts it at the field's global top-left, (0,0).
        const QPoint expected
            = form->NumDice->mapToGlobal(reason == QContextMenuEvent::Mouse ? inField : QPoint());
        QCOMPARE(form->NumDicePU->pos(), expected);
        // The menu must be the active popup, so it takes the input grab instead of the main
        // window.
        QCOMPARE(QApplication::activePopupWidget(), form->NumDicePU);
        // Closing here keeps an open popup from swallowing input in the next test.
        form->NumDicePU->close();
    }

    void outputFlagsShapeNextRollOnly()
    {
        // The fresh form starts with clearing on, so this first trigger turns it off.
        form->ClearBeforeRoll1->trigger(); // off: rolls add below
        QVERIFY(!form->ClearBeforeRoll1->isChecked());
        form->Memo1->clear();
        // Seeding the engine and resetting its state makes the dice repeat: faces 1,1, then 6,2,
        // then two faces summing to 7.
        engine::Seeded = true;
        engine::GeneratorState = 0;
        form->DoRoll(form->RollButton);
        // These two were on by default; turning them off switches the second roll to the one-line
        // "{ 2d6  } 8" form without per-die faces.
        form->MultilineRoll1->trigger();
        form->ShowEachDie1->trigger();
        form->DoRoll(form->RollButton);
        // Faces 1,1 then 6,2: the first roll's lines stay as written.
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Dice Roll: { 2d6  }\n1: 1+1 = 2\n{ 2d6  } 8\n"));
        form->ClearBeforeRoll1->trigger(); // on again: empties nothing until the next roll
        // Three written lines end in a newline, which leaves a fourth, empty block. The count
        // proves that toggling clearing removed nothing.
        QCOMPARE(form->Memo1->document()->blockCount(), 4);
        form->DoRoll(form->RollButton);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("{ 2d6  } 7\n"));
    }

    // Exactly these eight controls carry hints. The three controls checked after them must have
    // neither a hint nor a plain tooltip, and toggling ShowBalloons1 twice must switch all eight
    // off and back on.
    void balloonsSwitchExactlyTheEightControls()
    {
        const QList<QWidget*> hinted { form->NumDice, form->NumSides, form->Modifier, form->Memo1,
            form->NumTimes, form->DropHigh, form->DropLow, form->MinimumRoll };
        for (QWidget* control : hinted)
            QVERIFY(form->hints()->hintsShown(control));
        for (QWidget* other :
            std::initializer_list<QWidget*> { form->RollButton, form->Label1, form->GroupBox1 })
            QVERIFY(!form->hints()->hintsShown(other) && other->toolTip().isEmpty());
        form->ShowBalloons1->trigger();
        QVERIFY(!form->ShowBalloons1->isChecked());
        for (QWidget* control : hinted)
            QVERIFY(!form->hints()->hintsShown(control));
        form->ShowBalloons1->trigger();
        for (QWidget* control : hinted)
            QVERIFY(form->hints()->hintsShown(control));
    }

    void hintShowsBelowControlAfterDelay()
    {
        QTest::mouseMove(form->NumDice, QPoint(5, 5));
        // The hint appears only after a delay, so the wait allows up to 2000 ms.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
        QCOMPARE(QToolTip::text(), QStringLiteral("Number of dice"));
        // Just below the control, not at the pointer.
        QWidget* tip = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // The visible tooltip window is found by Qt's internal class name QTipLabel, since
            // QToolTip exposes no widget.
            if (window->inherits("QTipLabel") && window->isVisible())
                tip = window;
        }
        QVERIFY(tip);
        // The expected point is the field's bottom-left corner in global coordinates, not the
        // pointer at (5,5).
        QCOMPARE(tip->pos(), form->NumDice->mapToGlobal(QPoint(0, form->NumDice->height())));
        QToolTip::hideText();
        form->ShowBalloons1->trigger();
        QTest::mouseMove(form->NumSides, QPoint(5, 5));
        // Waits 200 ms past the first-hint delay, long enough for a hint to show had balloons
        // stayed on.
        QTest::qWait(HintController::FirstDelayMs + 200);
        QVERIFY(!QToolTip::isVisible());
    }

    void fontDialogConfirmedAndCancelled()
    {
        // Each handler is set before the trigger that opens the modal dialog.
        const QFont notepadBefore = form->Memo1->font();
        // Cancel changes nothing.
        answerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
        form->NotebookFont1->trigger();
        QCOMPARE(form->Memo1->font(), notepadBefore);
        const QFont dialogStart = form->MemoFont->font();
        // The dialog starts from MemoFont's font, not the notepad's. A different family lets the
        // next step prove that the dialog's font is applied.
        QVERIFY(dialogStart.family() != notepadBefore.family());

        // Confirmed unchanged, the dialog's own font reaches the notepad as it is.
        answerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
        form->NotebookFont1->trigger();
        // QFontInfo compares the families actually resolved, which may differ from the requested
        // name when that font is absent.
        QCOMPARE(QFontInfo(form->Memo1->font()).family(), QFontInfo(dialogStart).family());
        QVERIFY(!QFontInfo(form->Memo1->font()).italic() && !QFontInfo(form->Memo1->font()).bold());
        QCOMPARE(form->Memo1->font().pointSize(), dialogStart.pointSize());

        // OK gives the notepad a copy of the chosen face, size, style and colour.
        answerNextModal([](QWidget* dialog) {
            auto* fonts = static_cast<FontColourDialog*>(dialog);
            QFont chosen = fonts->fontChooser()->currentFont();
            chosen.setPointSize(14);
            // The style is named "Bold", so the check below reads boldness back through QFontInfo.
            chosen.setStyleName(QStringLiteral("Bold"));
            chosen.setUnderline(true);
            fonts->fontChooser()->setCurrentFont(chosen);
            fonts->colourList()->setCurrentIndex(fonts->colourList()->findText(QStringLiteral("Maroon")));
            fonts->accept();
        });
        form->NotebookFont1->trigger();
        const QFont chosen = form->Memo1->font();
        QCOMPARE(chosen.family(), dialogStart.family());
        QCOMPARE(chosen.pointSize(), 14);
        QVERIFY(QFontInfo(chosen).bold() && chosen.underline());
        QCOMPARE(form->Memo1->palette().color(QPalette::Text), QColor(0x800000));
        // MemoFont keeps the chosen font, so the next opening of the dialog starts from it.
        QCOMPARE(form->MemoFont->font(), chosen);
    }
};

int main(int argc, char* argv[])
{
    // The application object must exist before any widget is created. qExec then runs the slots in
    // order, with init() and cleanup() around each one.
    DiceApplication app(argc, argv);
    TestPresetsPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presetspreferences.moc"
