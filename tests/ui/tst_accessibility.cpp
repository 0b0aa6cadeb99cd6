// The four windows as a screen reader meets them, through Qt's accessibility interfaces: what
// each control is called and how it is described, no two alike in a window, the roll read out
// once, the odds chart as a list of its totals, the target's chances.
#include "app/WindowLinks.h"
#include "engine/RollEngine.h"
#include "notepad/NotepadCapacity.h"
#include "notepad/NotepadError.h"
#include "tests/ui/UserActions.h"
#include "ui/about/Abdb.h"
#include "ui/access/Announcer.h"
#include "ui/help/Htdb.h"
#include "ui/main/Ormroll.h"
#include "ui/odds/OddsChart.h"
#include "ui/odds/OddsWindow.h"
#include "ui/widgets/DiceApplication.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// Wraps Qt's lookup of an object's accessibility interface. The result can be null, so callers
// that depend on one, such as controls() and everyControlNamedOnce(), verify it before use.
QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The controls of a window's accessibility tree, leaving out the scroll bars and the unnamed
// frames that only hold other controls, what is hidden, and the announcements, which are read
// out by their text as they appear.
void collectControls(QAccessibleInterface* node, QList<QAccessibleInterface*>& controls)
{
    // Walks the tree depth first in child index order, so the list holds controls in the order a
    // reader's tree shows them.
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // A null or invisible child is skipped together with its whole subtree, because `continue`
        // also bypasses the recursion below. Scroll bars and announcement notifications are
        // dropped the same way.
        if (!child || child->state().invisible || child->role() == QAccessible::ScrollBar
            || child->role() == QAccessible::Notification)
            continue;
        // A holder is a client area or layered pane with no name. It is left out of the list
        // because it has nothing to read, but its children are still collected.
        const bool holder
            = (child->role() == QAccessible::Client || child->role() == QAccessible::LayeredPane)
            && child->text(QAccessible::Name).isEmpty();
        // Named frames, such as the help pages, count as controls. They must then also have a name
        // of their own that no other control in the window uses.
        if (!holder)
            controls.append(child);
        // The walk recurses under named controls too, so controls nested inside a group box or a
        // tab page are included.
        collectControls(child, controls);
    }
}

} // namespace

// Builds the four windows once for the whole run and shares them across tests. init() puts the
// roll fields back to two six-sided dice before each test. Tests that would disturb the shared
// odds window's focus or target build a fresh TOddsWindow of their own instead.
class TestAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // The about, help and odds windows are owned here, and the form is owned by the member above.
    // cleanupTestCase() destroys them in the reverse order of creation.
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<THelpDB> help;
    std::unique_ptr<TOddsWindow> odds;

    // Maps a data-row window name to its top-level widget. Any name other than main, about or help
    // falls through to the odds window.
    QWidget* windowNamed(const QString& window) const
    {
        if (window == QLatin1String("main"))
            return form.get();
        if (window == QLatin1String("about"))
            return about.get();
        if (window == QLatin1String("help"))
            return help.get();
        return odds.get();
    }
    // A control by its name in the program; the preset menus are made in code, without one.
    QObject* control(const QString& window, const QString& name) const
    {
        // The preset menus are found through the form's members rather than by object name. The
        // hash is rebuilt on every call, so it always reads the form's current members.
        const QHash<QString, QObject*> presetMenus { { QStringLiteral("NumDicePU"), form->NumDicePU },
            { QStringLiteral("NumSidesPU"), form->NumSidesPU },
            { QStringLiteral("ModiifyPU"), form->ModiifyPU }, { QStringLiteral("RepeatPU"), form->RepeatPU },
            { QStringLiteral("MinRollPU"), form->MinRollPU } };
        if (presetMenus.contains(name))
            return presetMenus.value(name);
        // An unknown window name resolves to the odds window, so a misspelt name fails later, at
        // the control lookup.
        QWidget* top = windowNamed(window);
        // findChild searches only descendants, never the object itself. The window's own object
        // name, such as TForm1 or AboutBox, is therefore compared first.
        return top->objectName() == name ? top : top->findChild<QObject*>(name);
    }

private slots:
    void initTestCase()
    {
        form = std::make_unique<TForm1>();
        about = std::make_unique<TAboutBox>();
        // The global pointers are set to the instances this test owns, before the odds window is
        // built and linked.
        AboutBox = about.get();
        help = std::make_unique<THelpDB>();
        HelpDB = help.get();
        odds = std::make_unique<TOddsWindow>();
        // Links the odds window to the form, so its chart and figures follow the form's roll
        // fields. The odds rows below depend on init()'s two six-sided dice.
        linkOddsWindow(*form, *odds);
        for (QWidget* window : std::initializer_list<QWidget*> { about.get(), help.get(), odds.get() })
            window->show();
        // Only the odds window is waited for. It is the last one shown, and its figures must be
        // laid out before the first test reads them.
        QVERIFY(QTest::qWaitForWindowExposed(odds.get()));
    }
    // Tests such as targetChancesFollowTheTarget and rollWithoutOddsReadsItsProblem change the
    // roll fields. Resetting them here means every test, and the odds window linked to them,
    // starts from 2d6 repeated once with no modifier and no minimum.
    void init()
    {
        form->NumDice->setText(QStringLiteral("2"));
        form->NumSides->setText(QStringLiteral("6"));
        form->NumTimes->setText(QStringLiteral("1"));
        form->Modifier->setText(QStringLiteral("+0"));
        form->MinimumRoll->setText(QStringLiteral("None"));
    }
    void cleanupTestCase()
    {
        // Tears down in the reverse order of initTestCase, so the odds window goes before the form
        // it was linked to.
        odds.reset();
        help.reset();
        about.reset();
        form.reset();
    }

    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        // Each row is tagged "window control", for example "main NumDice". The description
        // defaults to an empty string, so rows without one assert that the control has no
        // description at all.
        const auto row = [](const char* window, const char* control, QAccessible::Role role,
                             const QString& name, const QString& description = QString()) {
            QTest::addRow("%s %s", window, control)
                << QString::fromLatin1(window) << QString::fromLatin1(control) << role << name << description;
        };
        using A = QAccessible;
        // This suffix is added to the descriptions of the five roll fields that have a preset
        // menu. It matches the menus named by control().
        const QString presets = QStringLiteral("; menu key: presets");
        row("main", "TForm1", A::Window, "Orm's Dice Roller");
        row("main", "Memo1", A::EditableText, "Notes",
            "Type here to annotate rolls. Shift+Tab: to the roll form.");
        row("main", "Label1", A::StaticText, "Repeat");
        row("main", "GroupBox1", A::Grouping, "Dice");
        row("main", "NumDice", A::EditableText, "Number of dice", "Number of dice" + presets);
        row("main", "Label4", A::StaticText, "d");
        row("main", "NumSides", A::EditableText, "Sides", "Sides on dice" + presets);
        row("main", "DropHigh", A::CheckBox, "Drop High", "Don't count highest die");
        row("main", "DropLow", A::CheckBox, "Drop Low", "Don't count lowest die");
        row("main", "GroupBox2", A::Grouping, "Total");
        row("main", "Modifier", A::EditableText, "Modifier", "Add or subract from roll" + presets);
        row("main", "GroupBox3", A::Grouping, "Lower limit");
        row("main", "MinimumRoll", A::EditableText, "Minimum roll", "Ignore rolls less than this" + presets);
        row("main", "Label2", A::StaticText, "end of repeat");
        row("main", "NumTimes", A::EditableText, "Repetitions", "Repeat entire roll ..." + presets);
        row("main", "Label3", A::StaticText, "times");
        row("main", "RollButton", A::Button, "Roll them Bones");
        row("main", "MainMenu1", A::MenuBar, "Menu bar");
        row("main", "File1", A::PopupMenu, "File menu");
        row("main", "Preferences1", A::PopupMenu, "Preferences menu");
        row("main", "NumDicePU", A::PopupMenu, "Number of dice presets");
        row("main", "NumSidesPU", A::PopupMenu, "Sides presets");
        row("main", "ModiifyPU", A::PopupMenu, "Modifier presets");
        row("main", "RepeatPU", A::PopupMenu, "Repetitions presets");
        row("main", "MinRollPU", A::PopupMenu, "Minimum roll presets");
        row("about", "AboutBox", A::Dialog, "About Orm's Dice Roller");
        row("about", "Panel1", A::Border, "About the program");
        row("about", "ProgramIcon", A::Graphic, "Picture of dice");
        row("about", "ProductName", A::StaticText, "Tamblers' Dice Roller", "Product name");
        row("about", "Version", A::StaticText, "Version 1.0b4", "Version");
        // The rights notice and the note are compared against the labels' own text. The test
        // therefore checks only that the name equals what is displayed, not the wording.
        row("about", "Copyright", A::StaticText, about->Copyright->text(), "Rights notice");
        row("about", "Comments", A::StaticText, about->Comments->text(), "Note");
        row("about", "OKButton", A::Button, "OK", "Closes this box");
        row("help", "HelpDB", A::Window, "Orm's Dice Roller Help");
        row("help", "TabbedNotebook1", A::Client, "Help pages");
        // The tab widget's bar is reached through findChild by this object name.
        // helpTabsAreItsPages checks its tabs.
        row("help", "qt_tabwidget_tabbar", A::PageTabList, "Help topics");
        row("help", "DicePage", A::Client, "Dice page");
        row("help", "HelpText", A::EditableText, "Dice help");
        row("help", "NotepadPage", A::Client, "Notepad page");
        row("help", "NotepadHelp", A::EditableText, "Notepad help");
        row("help", "MenusPage", A::Client, "Menus page");
        row("help", "MenusHelp", A::EditableText, "Menus help");
        row("help", "ExpressionsPage", A::Client, "Expressions page");
        row("help", "ExpressionsHelp", A::EditableText, "Expressions help");
        row("odds", "OddsWindow", A::Window, "Odds of the Roll");
        // For 2d6 the totals run from 2 to 12 with mean 7. The variance is 35/6, so the standard
        // deviation is its square root, about 2.415, which shows as 2.42.
        row("odds", "Chart", A::List, "Odds of each total",
            "Mean: 7.00; Standard deviation: 2.42; Median: 7; Lowest: 2; Highest: 12");
        // Totals of 7 or more make up 21 of the 36 outcomes of 2d6, which is 58.3333%. With one
        // repetition, the single-repetition chance and the repeated chance are the same.
        row("odds", "Target", A::SpinBox, "At least", "In one repetition: 58.3333%; Repeated once: 58.3333%");
        row("odds", "MeanValue", A::StaticText, "Mean: 7.00");
        row("odds", "StandardDeviationValue", A::StaticText, "Standard deviation: 2.42");
        row("odds", "HighestValue", A::StaticText, "Highest: 12");
        row("odds", "ChanceValue", A::StaticText, "In one repetition: 58.3333%");
        row("odds", "AppendToNotepad", A::Button, "Append to Notepad",
            "Writes the odds table into the notes");
    }
    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        // `this->` is needed because the QString fetched as `control` hides the member function of
        // the same name.
        QObject* object = this->control(window, control);
        QVERIFY2(object, qPrintable(control));
        QAccessibleInterface* face = accessible(object);
        QVERIFY(face);
        // QTEST compares against the named column of the current data row, so one body checks
        // every row of controls_data.
        QTEST(face->role(), "role");
        QTEST(face->text(QAccessible::Name), "name");
        QTEST(face->text(QAccessible::Description), "description");
    }

    void everyControlNamedOnce_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : { "main", "about", "help", "odds" })
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void everyControlNamedOnce()
    {
        QFETCH(QString, window);
        QList<QAccessibleInterface*> controls;
        // Starts from the window's own interface. The window itself is not added, only what
        // collectControls gathers below it.
        collectControls(accessible(windowNamed(window)), controls);
        // A floor on the count stops a window whose tree failed to build from passing with nothing
        // to compare.
        QVERIFY(controls.size() > 5);
        QHash<QString, QAccessible::Role> named;
        for (QAccessibleInterface* control : controls) {
            const QString name = control->text(QAccessible::Name);
            // Identifies a failing control by its object name, or by "(item)" for interfaces with
            // no QObject behind them, such as list items. The role is added in hexadecimal.
            const QString what = QStringLiteral("%1 %2").arg(
                control->object() ? control->object()->objectName() : QStringLiteral("(item)"),
                QString::number(control->role(), 16));
            QVERIFY2(!name.isEmpty(), qPrintable(what));
            // A name already in the hash means two controls in the same window would read alike.
            QVERIFY2(!named.contains(name), qPrintable(what + QStringLiteral(" repeats ") + name));
            named.insert(name, control->role());
        }
    }

    // A braille display shows the start of the announcement: the totals lead, on one line, and
    // the notepad keeps its own lines. From generator state 0 six-sided dice show 1, 1, 6, 2, 2, 5.
    void rollIsAnnouncedOnce_data()
    {
        QTest::addColumn<bool>("multiline");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("announcement");
        QTest::addColumn<QString>("notepad");
        QTest::newRow("one line") << false << QStringLiteral("3") << QStringLiteral("2, 8, 7; 3x 2d6")
                                  << QStringLiteral("3x { 2d6  } 1+1 = 2, 6+2 = 8, 2+5 = 7");
        QTest::newRow("heading and three lines")
            << true << QStringLiteral("3") << QStringLiteral("2, 8, 7; 3x 2d6")
            << QStringLiteral("Dice Roll: 3x { 2d6  }\n1: 1+1 = 2\n2: 6+2 = 8\n3: 2+5 = 7");
        QTest::newRow("heading and one line") << true << QStringLiteral("1") << QStringLiteral("2 (1+1); 2d6")
                                              << QStringLiteral("Dice Roll: { 2d6  }\n1: 1+1 = 2");
    }
    void rollIsAnnouncedOnce()
    {
        QFETCH(bool, multiline);
        QFETCH(QString, times);
        QFETCH(QString, announcement);
        QFETCH(QString, notepad);
        // Multiline decides the notepad layout, which is either one line or a heading plus
        // numbered lines. The announcement text is the same in both cases, as the first two rows
        // show.
        form->MultilineRoll1->setChecked(multiline);
        form->NumTimes->setText(times);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->RollButton->setFocus();
        QSignalSpy announced(form->announcer(), &Announcer::announced);
        // Seeding with state 0 fixes the faces. Three repetitions of 2d6 pair them as 1+1=2, 6+2=8
        // and 2+5=7, which gives "2, 8, 7". A single repetition uses only the first pair and names
        // its dice, as in "2 (1+1)".
        engine::Seeded = true;
        engine::GeneratorState = 0;
        // Space on the focused button presses it the way the keyboard does, rather than through
        // click().
        QTest::keyClick(form->RollButton, Qt::Key_Space);

        // The notepad was emptied first: its text is the roll's lines.
        QCOMPARE(form->Memo1->toPlainText(), notepad + u'\n');
        // Orca brailles the notification's label and keeps it in its history.
        QAccessibleInterface* label = accessible(form->announcer())->child(0);
        // The announcer's first accessible child is the label that holds the text. It must exist
        // before its role and name are read.
        QVERIFY(label);
        QCOMPARE(label->role(), QAccessible::StaticText);
        QCOMPARE(label->text(QAccessible::Name), announcement);
        // Exactly one announced signal per roll. Its first argument matches the label, so the text
        // is neither repeated nor different.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first().toString(), announcement);
        QCOMPARE(QApplication::focusWidget(), form->RollButton);
    }

    // Each announcer is a notification in its window's tree, found from the window down as well
    // as from itself up, with one label that carries the text and nothing that repeats it.
    void announcerIsAChildOfItsWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("roll") << QStringLiteral("main");
        QTest::newRow("target's chances") << QStringLiteral("odds");
    }
    void announcerIsAChildOfItsWindow()
    {
        QFETCH(QString, window);
        QWidget* top = windowNamed(window);
        Announcer* announcer = top->findChild<Announcer*>();
        QVERIFY(announcer);
        // Announces some text first so the label under the notification has something to carry.
        announcer->announce(QStringLiteral("At least 7: 58.3333%"));
        QAccessibleInterface* notification = accessible(announcer);
        QCOMPARE(notification->role(), QAccessible::Notification);
        QVERIFY(!notification->state().invisible);
        QAccessibleInterface* parent = notification->parent();
        // The tree must agree in both directions: the notification's parent is the window's
        // interface, and the window lists the notification at a valid index.
        QCOMPARE(parent, accessible(top));
        const int index = parent->indexOfChild(notification);
        QVERIFY(index >= 0);
        QCOMPARE(parent->child(index), notification);

        // The notification itself has no name, and the label holds the text, so a reader meets it
        // only once.
        QCOMPARE(notification->text(QAccessible::Name), QString());
        QCOMPARE(notification->childCount(), 1);
        QAccessibleInterface* label = notification->child(0);
        QCOMPARE(label->text(QAccessible::Name), QStringLiteral("At least 7: 58.3333%"));
        QCOMPARE(label->parent(), notification);
        QCOMPARE(notification->indexOfChild(label), 0);
        QVERIFY(!label->state().invisible);
        // No relations on the label means no labelled-by link that could read the text a second
        // time.
        QVERIFY(label->relations().isEmpty());
    }

    // A roll field's text is one run of attributes, whichever character is asked about: Orca
    // reads a field's line run by run.
    void rollFieldTextIsOneRun_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("one digit") << QStringLiteral("NumDice") << QStringLiteral("2");
        QTest::newRow("keyword") << QStringLiteral("MinimumRoll") << QStringLiteral("None");
        QTest::newRow("sign and digit") << QStringLiteral("Modifier") << QStringLiteral("+0");
        QTest::newRow("fudge dice") << QStringLiteral("NumSides") << QStringLiteral("Fudge");
        QTest::newRow("empty") << QStringLiteral("NumTimes") << QString();
    }
    void rollFieldTextIsOneRun()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        auto* edit = form->findChild<QLineEdit*>(field);
        edit->setText(text);
        QAccessibleTextInterface* read = accessible(edit)->textInterface();
        QVERIFY(read);
        // An empty field has a count of 0. The loop below then runs once at offset 0 and expects
        // the run to be 0 to 0.
        QCOMPARE(read->characterCount(), text.size());
        QCOMPARE(read->text(0, read->characterCount()), text);
        // Offsets run up to and including the length, so the position just past the last character
        // must also report the whole run.
        for (int offset = 0; offset <= text.size(); ++offset) {
            int start = -1;
            int end = -1;
            // An empty attribute string with start 0 and end equal to the length means the field
            // reports one uniform run.
            QCOMPARE(read->attributes(offset, &start, &end), QString());
            QCOMPARE(start, 0);
            QCOMPARE(end, text.size());
        }
        int lineStart = -1;
        int lineEnd = -1;
        QCOMPARE(read->textAtOffset(0, QAccessible::LineBoundary, &lineStart, &lineEnd), text);
    }

    // Tab selects a field's text, for typing over it: a habit of the field that a screen reader
    // need not hear of. What the user selects is told.
    void rollFieldSelectionIsTheUsers_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const QList<int> none;
        QTest::newRow("entered by Tab") << Qt::TabFocusReason << none << 0 << 0;
        QTest::newRow("entered by Shift+Tab") << Qt::BacktabFocusReason << none << 0 << 0;
        QTest::newRow("Shift+Left after Tab") << Qt::TabFocusReason << QList<int> { Qt::Key_Left } << 0 << 3;
        QTest::newRow("Shift+Home from the end") << Qt::MouseFocusReason << QList<int> { Qt::Key_Home } << 0 << 4;
    }
    void rollFieldSelectionIsTheUsers()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(QList<int>, keys);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Focus moves to the button first, so setFocus(reason) on the field is a real focus change
        // that carries that reason.
        form->RollButton->setFocus();
        QLineEdit* field = form->MinimumRoll;
        // init() leaves "None" in the field. Caret at 4 with nothing selected is the state before
        // entry in every row: the end of the text.
        field->deselect();
        field->setCursorPosition(4);
        QAccessibleTextInterface* read = accessible(field)->textInterface();
        field->setFocus(reason);
        // With Shift held, Left after Tab gives 0 to 3. Home from the caret at 4 with mouse focus
        // gives 0 to 4.
        for (int key : keys)
            QTest::keyClick(field, Qt::Key(key), Qt::ShiftModifier);

        int start = -1;
        int end = -1;
        read->selection(0, &start, &end);
        QTEST(start, "start");
        QTEST(end, "end");
        // One selection is reported only when the range is not empty. The Tab rows therefore
        // expect 0 to 0 and no selection.
        QCOMPARE(read->selectionCount(), end > start ? 1 : 0);
        // Only the telling changed: typing still replaces what Tab selected.
        QVERIFY(field->hasSelectedText());
    }

    // The odds window's target reads as a roll field does: its name, its value once as one run of
    // text, and no word of the selection Tab makes, neither from the spin box nor from the line
    // edit inside it that tells the changes of its text.
    void targetReadsLikeARollField_data()
    {
        QTest::addColumn<Qt::FocusReason>("reason");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const QList<int> none;
        QTest::newRow("entered by Tab") << Qt::TabFocusReason << none << 0 << 0;
        QTest::newRow("entered by Shift+Tab") << Qt::BacktabFocusReason << none << 0 << 0;
        // The spin box selects with the caret at the start.
        QTest::newRow("Shift+Right after Tab") << Qt::TabFocusReason << QList<int> { Qt::Key_Right } << 1 << 2;
    }
    void targetReadsLikeARollField()
    {
        QFETCH(Qt::FocusReason, reason);
        QFETCH(QList<int>, keys);
        // A fresh window keeps the shared odds window's focus and target untouched for the other
        // tests.
        TOddsWindow fresh;
        linkOddsWindow(*form, fresh);
        fresh.showOdds();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        fresh.Target->setValue(10);
        // The button is enabled so it can take focus. Focusing the target afterwards is then a
        // real change that carries the row's reason.
        fresh.AppendToNotepad->setEnabled(true);
        fresh.AppendToNotepad->setFocus();
        fresh.Target->setFocus(reason);
        for (int key : keys)
            QTest::keyClick(fresh.Target, Qt::Key(key), Qt::ShiftModifier);

        QAccessibleInterface* target = accessible(fresh.Target);
        QCOMPARE(target->role(), QAccessible::SpinBox);
        QCOMPARE(target->text(QAccessible::Name), QStringLiteral("At least"));
        QCOMPARE(target->text(QAccessible::Value), QStringLiteral("10"));
        QCOMPARE(target->valueInterface()->currentValue().toInt(), 10);
        // The line edit inside is no control of its own, which would read the value again.
        QCOMPARE(target->childCount(), 0);
        auto* edit = fresh.Target->findChild<QLineEdit*>();
        // The spin box's interface and the inner line edit's interface must give the same text,
        // the same single run and the same selection.
        for (QAccessibleTextInterface* read : { target->textInterface(), accessible(edit)->textInterface() }) {
            QVERIFY(read);
            QCOMPARE(read->text(0, read->characterCount()), QStringLiteral("10"));
            int start = -1;
            int end = -1;
            // Asking about offset 1 of "10" must return a run of length 2, which is the whole
            // value.
            QCOMPARE(read->attributes(1, &start, &end), QString());
            QCOMPARE(end - start, 2);
            read->selection(0, &start, &end);
            QTEST(start, "start");
            QTEST(end, "end");
            QCOMPARE(read->selectionCount(), end > start ? 1 : 0);
        }
        // Only the telling changed: typing still replaces what Tab selected.
        QVERIFY(edit->hasSelectedText());
    }

    // The places of a field's characters, for screen magnifiers and braille routing: in order,
    // inside the field, wherever the caret stands.
    void rollFieldCharactersInOrder_data()
    {
        QTest::addColumn<int>("caret");
        QTest::newRow("caret at the start") << 0;
        QTest::newRow("caret in the middle") << 2;
        QTest::newRow("caret at the end") << 5;
    }
    void rollFieldCharactersInOrder()
    {
        QFETCH(int, caret);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // "Fudge" has five characters, so the caret rows cover the start, offset 2 and the end at
        // 5.
        form->NumSides->setText(QStringLiteral("Fudge"));
        form->NumSides->setCursorPosition(caret);
        QAccessibleTextInterface* read = accessible(form->NumSides)->textInterface();
        // characterRect gives screen coordinates, so the field's rectangle is mapped to global
        // coordinates before comparing.
        const QRect field(form->NumSides->mapToGlobal(QPoint(0, 0)), form->NumSides->size());
        int lastRight = field.left();
        for (int offset = 0; offset < 5; ++offset) {
            const QRect character = read->characterRect(offset);
            QVERIFY2(field.contains(character), qPrintable(QString::number(offset)));
            // Each character must start at or after the previous one's right edge, so boxes never
            // run backwards or overlap, wherever the caret is.
            QVERIFY(character.left() >= lastRight);
            lastRight = character.right();
            // Hit-testing one pixel inside a character's left edge must give back the same offset
            // that produced the box.
            QCOMPARE(read->offsetAtPoint(QPoint(character.left() + 1, character.center().y())), offset);
        }
    }

    void failedRollAnnouncesNothing()
    {
        // "two" is not a number, so the roll fails with a message box.
        form->NumDice->setText(QStringLiteral("two"));
        // The answer is set up before the click, because the box opens modally during the click
        // and would otherwise block it.
        answerNextModal(
            [](QWidget* box) { qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click(); });
        // Keeps the announcer's earlier text, so a failed roll must neither emit nor overwrite it.
        const QString before = form->announcer()->text();
        QSignalSpy announced(form->announcer(), &Announcer::announced);
        QTest::mouseClick(form->RollButton, Qt::LeftButton);
        QCOMPARE(announced.size(), 0);
        QCOMPARE(form->announcer()->text(), before);
    }

    void oddsChartKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("item");
        // Two six-sided dice: totals 2 to 12; the list starts at the target, 7.
        QTest::newRow("start at the target")
            << QList<int>() << QStringLiteral("7: 16.6667%, at least 58.3333%");
        // The total 8 comes up in 5 of 36 outcomes, 13.8889%. Totals of 8 or more make up 15 of
        // 36, 41.6667%.
        QTest::newRow("right") << QList<int> { Qt::Key_Right }
                               << QStringLiteral("8: 13.8889%, at least 41.6667%");
        // Two steps back from 7 reach 5, which comes up in 4 of 36 outcomes, 11.1111%. Totals of 5
        // or more make up 30 of 36, 83.3333%.
        QTest::newRow("up goes back")
            << QList<int> { Qt::Key_Up, Qt::Key_Up } << QStringLiteral("5: 11.1111%, at least 83.3333%");
        QTest::newRow("home") << QList<int> { Qt::Key_Home } << QStringLiteral("2: 2.7778%, at least 100%");
        // End reaches 12, which comes up in 1 of 36 outcomes, 2.7778%. Down and Page Down past it
        // must leave the current item there.
        QTest::newRow("stops at the end") << QList<int> { Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown }
                                          << QStringLiteral("12: 2.7778%, at least 2.7778%");
        QTest::newRow("page up stops at the start")
            << QList<int> { Qt::Key_Left, Qt::Key_PageUp } << QStringLiteral("2: 2.7778%, at least 100%");
    }
    void oddsChartKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, item);
        // Clearing the chart and following the roll again rebuilds it from the form, so the
        // current item returns to the target, 7, whatever earlier rows left.
        odds->Chart->setOdds(nullptr);
        odds->followRoll();
        QAccessibleInterface* list = accessible(odds->Chart);
        // Two six-sided dice give the 11 totals from 2 to 12, one list item each.
        QCOMPARE(list->childCount(), 11);
        odds->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(odds.get()));
        odds->Chart->setFocus();
        QVERIFY(odds->Chart->hasFocus());
        for (int key : keys)
            QTest::keyClick(odds->Chart, Qt::Key(key));

        // The item under the keyboard has the focus and reads as its total.
        QAccessibleInterface* current = list->focusChild();
        QVERIFY(current);
        QCOMPARE(current->role(), QAccessible::ListItem);
        QCOMPARE(current->text(QAccessible::Name), item);
        QVERIFY(current->state().focused);
        // The focused accessible item must be the chart's current row, so reader and widget agree
        // on position.
        QCOMPARE(list->indexOfChild(current), odds->Chart->currentRow());
        QCOMPARE(current->parent()->object(), odds->Chart);
    }

    void oddsWindowKeepsTheTargetFirst()
    {
        TOddsWindow fresh;
        linkOddsWindow(*form, fresh);
        fresh.showOdds();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        // On showing, focus lands on the target, ahead of the button and the chart.
        QCOMPARE(QApplication::focusWidget(), fresh.Target);
        // The chart's list comes after the button, Tab by Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fresh.AppendToNotepad);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fresh.Chart);
        // The chart opens on the target's total, so Tab into it reads 7 first.
        QCOMPARE(accessible(fresh.Chart)->focusChild()->text(QAccessible::Name),
            QStringLiteral("7: 16.6667%, at least 58.3333%"));
    }

    // After the chart's list, Tab reaches each figure the window shows as read-only text, read by
    // its caption and value, the luck of a roll last; empty figures are no stops. The luck of each
    // roll marked on the chart is told once.
    void oddsFiguresReachedByTab()
    {
        TOddsWindow fresh;
        linkOddsWindow(*form, fresh);
        fresh.showOdds();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        QSignalSpy announced(fresh.ChanceAnnouncer, &Announcer::announced);
        engine::Seeded = true;
        // With this seed, one repetition of 2d6 rolls a total of 2.
        engine::GeneratorState = 0; // 1 + 1
        form->RollButton->click();
        // Waits for the announcement, since it may come after the click returns.
        QTRY_COMPARE(announced.size(), 1);
        // Rolling 2, the lowest total, gives 100% at least as high. Only 1 of 36 outcomes is at
        // most as high, 2.8% to one decimal place.
        const QString luck = QStringLiteral(
            "Luck of the last roll: 2: at least as high in 100 % of rolls, at most as high in 2.8 %");
        QCOMPARE(announced.first().first().toString(), luck);
        // Runs pending events, so any queued second announcement would arrive before the count is
        // checked again.
        QCoreApplication::processEvents(); // where a second one would come from
        QCOMPARE(announced.size(), 1);

        fresh.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fresh));
        fresh.Chart->setFocus();
        const QStringList read { QStringLiteral("Mean: 7.00"), QStringLiteral("Standard deviation: 2.42"),
            QStringLiteral("Median: 7"), QStringLiteral("Lowest: 2"), QStringLiteral("Highest: 12"),
            QStringLiteral("In one repetition: 58.3333%"), QStringLiteral("Repeated once: 58.3333%"), luck };
        // Each Tab from the chart must land on the next figure, in the order of this list, with
        // focus state set on it.
        for (const QString& name : read) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QAccessibleInterface* figure = accessible(QApplication::focusWidget());
            QCOMPARE(figure->text(QAccessible::Name), name);
            QCOMPARE(figure->role(), QAccessible::StaticText);
            QVERIFY(figure->state().focused);
        }
        // After the luck figure, Tab wraps round to the target.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fresh.Target);
        // A new roll on the form takes the marks and the luck away: no stop for the empty line.
        form->NumDice->setText(QStringLiteral("3"));
        // Changing the dice clears the luck, and the empty label takes no focus, so Tab skips it.
        QVERIFY(fresh.Luck->text().isEmpty());
        QCOMPARE(fresh.Luck->focusPolicy(), Qt::NoFocus);
    }

    void targetChancesFollowTheTarget()
    {
        form->NumTimes->setText(QStringLiteral("3"));
        QSignalSpy announced(odds->ChanceAnnouncer, &Announcer::announced);
        typeTarget(*odds, 10);
        // Totals of 10 or more make up 6 of 36 outcomes, one in six, 16.6667%. The chance of at
        // least one in 3 tries is 1 − (5/6)³, which is 91/216, 42.1296%.
        const QString chances
            = QStringLiteral("In one repetition: 16.6667%; In any of 3 repetitions: 42.1296%");
        QCOMPARE(accessible(odds->Target)->text(QAccessible::Description), chances);
        // Typing "10" sets 1, then 10: each target is told once, with its chances.
        QTRY_COMPARE(announced.size(), 2);
        QCOMPARE(announced.last().first().toString(), QStringLiteral("At least 10: ") + chances);
        // The chance announcer's accessible parent is the odds window, as
        // announcerIsAChildOfItsWindow requires.
        QCOMPARE(accessible(odds->ChanceAnnouncer)->parent()->object(), odds.get());
    }

    void rollWithoutOddsReadsItsProblem()
    {
        // "six" is not a number of sides, so there are no odds and the problem text shows instead.
        form->NumSides->setText(QStringLiteral("six"));
        QVERIFY(odds->Problem->isVisible());
        QCOMPARE(accessible(odds->Problem)->text(QAccessible::Name), odds->Problem->text());
        QCOMPARE(accessible(odds->Chart)->childCount(), 0);
        // Without odds, the mean figure reads only its caption.
        QCOMPARE(accessible(odds->MeanValue)->text(QAccessible::Name), QStringLiteral("Mean"));
        QCOMPARE(accessible(odds->Target)->text(QAccessible::Description), QString());
        QCOMPARE(accessible(odds->Chart)->text(QAccessible::Description), QString());
        // It is read in the window's text, not visited: neither Tab nor a click stops on it.
        QVERIFY(!accessible(odds->Problem)->state().focusable);
        odds->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(odds.get()));
        odds->Target->setFocus();
        // Clicking the problem text must leave focus on the target.
        QTest::mouseClick(odds->Problem, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), odds->Target);
        // Four Tabs go through the window's remaining stops, and none of them may be the problem
        // text.
        for (int tab = 0; tab < 4; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != odds->Problem);
        }
    }

    // Flat review reads the notepad line by line: each line's characters lie below the line
    // before. Offsets a reader asks for past either end are kept inside the text.
    void notepadReadsLineByLine()
    {
        // Any warning that mentions "out of range" fails the test, so the clamping checked below
        // must happen without warnings.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("out of range")));
        form->Memo1->setPlainText(QStringLiteral("first\nsecond\nthird"));
        QAccessibleTextInterface* text = accessible(form->Memo1)->textInterface();
        QVERIFY(text);
        // "first\nsecond\nthird" is 5 + 1 + 6 + 1 + 5 = 18 characters. Offset 6 is the first
        // letter of "second" and 13 is the first letter of "third".
        QCOMPARE(text->characterCount(), 18);
        QCOMPARE(text->text(0, 18), QStringLiteral("first\nsecond\nthird"));
        const QRect first = text->characterRect(0);
        const QRect second = text->characterRect(6);
        const QRect third = text->characterRect(13);
        QVERIFY(!first.isEmpty() && !second.isEmpty() && !third.isEmpty());
        QCOMPARE_GE(second.top(), first.bottom());
        QCOMPARE_GE(third.top(), second.bottom());
        // Both lines start at the left margin, and the next character of "second" lies to the
        // right of its first.
        QCOMPARE(second.left(), first.left());
        QCOMPARE_GT(text->characterRect(7).left(), second.left());
        QCOMPARE(text->offsetAtPoint(second.center()), 6);
        int start = -1, end = -1;
        // Offset 8 lies inside "second", whose line runs from 6 up to 13 and includes its newline.
        QCOMPARE(text->textAtOffset(8, QAccessible::LineBoundary, &start, &end), QStringLiteral("second\n"));
        QCOMPARE(start, 6);
        QCOMPARE(end, 13);

        // Offset 18 is one past the last character, so it has no box, and neither does the far
        // offset 248.
        QCOMPARE(text->characterRect(18), QRect());
        QCOMPARE(text->characterRect(248), QRect());
        // A range beyond both ends is clamped to the whole text.
        QCOMPARE(text->text(-3, 248), QStringLiteral("first\nsecond\nthird"));
        text->textAtOffset(248, QAccessible::LineBoundary, &start, &end);
        QCOMPARE(end, 18);
        for (const auto boundary : { QAccessible::CharBoundary, QAccessible::WordBoundary,
                 QAccessible::SentenceBoundary, QAccessible::ParagraphBoundary }) {
            text->textAtOffset(248, boundary, &start, &end);
            QCOMPARE(end, 18);
            // At the clamped end, the text before the offset is the last unit, never empty, for
            // every boundary kind.
            QCOMPARE(text->textBeforeOffset(248, boundary, &start, &end).isEmpty(), false);
            // Only its lack of warnings is checked here, through the failOnWarning above.
            text->textAfterOffset(248, boundary, &start, &end);
        }
        text->setCursorPosition(248);
        // A caret set far past the end is clamped to 18.
        QCOMPARE(text->cursorPosition(), 18);
        // A selection from −1 to 248 is clamped to the whole text, 0 to 18.
        text->setSelection(0, -1, 248);
        int selectedFrom = -1, selectedTo = -1;
        text->selection(0, &selectedFrom, &selectedTo);
        QCOMPARE(selectedFrom, 0);
        QCOMPARE(selectedTo, 18);
    }

    // A reader's edits go in as typing does, within the notepad's capacity or not at all.
    void notepadEditsByAReaderKeepTheCapacity()
    {
        form->Memo1->setPlainText(QStringLiteral("one\ntwo"));
        // The guard puts the standard capacity back even when a check below fails, because Memo1
        // is shared by later tests.
        const auto restore = qScopeGuard([this] { form->Memo1->setCapacity(notepad::kNotepadCapacity); });
        form->Memo1->setCapacity({ 1000, 3, 100 });
        QAccessibleEditableTextInterface* edit = accessible(form->Memo1)->editableTextInterface();
        QVERIFY(edit);
        // " more" goes in after "one", giving "one more\ntwo". The replace makes it "ONE
        // more\ntwo". Deleting from 8 to the clamped end removes "\ntwo".
        edit->insertText(3, QStringLiteral(" more"));
        edit->replaceText(0, 3, QStringLiteral("ONE"));
        edit->deleteText(8, 248);
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("ONE more"));
        QVERIFY_THROWS_EXCEPTION(
            notepad::TextExceedsCapacity, edit->insertText(0, QStringLiteral("a\nb\nc\n")));
        QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("ONE more"));
    }

    // The help window's tabs, under the bar's own name: each named by its page and pressed to
    // show it.
    void helpTabsAreItsPages()
    {
        QTabBar* bar = help->TabbedNotebook1->tabBar();
        QAccessibleInterface* tabs = accessible(bar);
        // One tab per help page: Dice, Notepad, Menus and Expressions.
        QCOMPARE(tabs->childCount(), 4);
        const QString pages[] = { QStringLiteral("Dice"), QStringLiteral("Notepad"), QStringLiteral("Menus"),
            QStringLiteral("Expressions") };
        for (int page = 0; page < 4; ++page) {
            QAccessibleInterface* tab = tabs->child(page);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QCOMPARE(tab->text(QAccessible::Name), pages[page]);
            QCOMPARE(tab->parent(), tabs);
            QCOMPARE(tabs->indexOfChild(tab), page);
        }
        QAccessibleInterface* menus = tabs->child(2);
        // Pressing the Menus tab through its action interface must switch the page, as a click
        // would.
        menus->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(help->TabbedNotebook1->currentIndex(), 2);
        QVERIFY(menus->state().selected);
        QVERIFY(!tabs->child(0)->state().selected);
        QCOMPARE(tabs->text(QAccessible::Name), QStringLiteral("Help topics"));
        // Returns to the first page, because the help window is shared with the other tests.
        help->TabbedNotebook1->setCurrentIndex(0);
    }
};

int main(int argc, char* argv[])
{
    // The application must exist before qExec runs the slots that create the windows.
    DiceApplication app(argc, argv);
    TestAccessibility test;
    // Passing argc and argv lets QTest's command-line options pick tests and output.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
