// The main window as a user meets it: start state, rolls into the notepad, the error box,
// the notepad following the window, the menu keys, the Edit menu, presets and preferences.
#include "app/WindowLinks.h"
#include "engine/RollEngine.h"
#include "tests/ui/DesktopPalettes.h"
#include "tests/ui/UserActions.h"
#include "ui/about/Abdb.h"
#include "ui/help/Htdb.h"
#include "ui/main/FontColourDialog.h"
#include "ui/main/Ormroll.h"
#include "ui/odds/OddsWindow.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/GlyphButton.h"
#include "ui/widgets/HintController.h"
#include "ui/widgets/WholeTitles.h"

#include <QClipboard>
#include <QComboBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <memory>

// Each test gets a fresh main window from init, destroyed in cleanup; the helpers read and set the
// notepad (Memo1) directly.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

    void setNotepad(const QString& text) { form->Memo1->setPlainText(text); }
    QString notepad() const { return form->Memo1->toPlainText(); }
    void selectInNotepad(int from, int to)
    {
        // The anchor is set at from and the position at to, which selects the range between them;
        // from equal to to leaves only a caret.
        QTextCursor cursor(form->Memo1->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        form->Memo1->setTextCursor(cursor);
    }
    // Types notes into the empty notepad and clicks the roll button; returns the notes typed.
    QString typeNotesAndRoll()
    {
        // The notepad is emptied first, so the returned text is exactly what was typed.
        setNotepad(QString());
        form->Memo1->setFocus();
        QTest::keyClicks(form->Memo1, QStringLiteral("my notes"));
        const QString typed = notepad();
        // The click also moves the focus to the roll button, which undoKeysReachTheNotepad checks.
        QTest::mouseClick(form->RollButton, Qt::LeftButton);
        return typed;
    }
    // Faces 1, 1, 6, 2, 2, 5 for six-sided dice from this state.
    static void fixGenerator()
    {
        // rollAppends depends on this for its "1+1 = 2" lines.
        engine::Seeded = true;
        engine::GeneratorState = 0;
    }

private slots:
    void init()
    {
        // The clipboard is emptied so that its text never carries over from one test into the
        // next.
        QGuiApplication::clipboard()->clear();
        form = std::make_unique<TForm1>();
        // The window must become active without being shown here, so the constructor shows it.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void startState()
    {
        QCOMPARE(form->windowHandle()->title(), QStringLiteral("Orm's Dice Roller"));
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->NumDice->text(), QStringLiteral("2"));
        QCOMPARE(form->NumSides->text(), QStringLiteral("6"));
        QCOMPARE(form->Modifier->text(), QStringLiteral("+0"));
        QCOMPARE(form->NumTimes->text(), QStringLiteral("1"));
        QCOMPARE(form->MinimumRoll->text(), QStringLiteral("None"));
        QVERIFY(!form->DropHigh->isChecked() && !form->DropLow->isChecked());
        for (QAction* flag :
            { form->ShowBalloons1, form->MultilineRoll1, form->ShowEachDie1, form->ClearBeforeRoll1 })
            QVERIFY2(flag->isCheckable() && flag->isChecked(), qPrintable(flag->text()));
        // The starting notes are five blocks, the last being the tip about pop-up menus.
        QCOMPARE(form->Memo1->document()->blockCount(), 5);
        QVERIFY(notepad().endsWith(QStringLiteral("\nTip: Use right mouse button access pop-up \nmenus.")));
        QCOMPARE(QApplication::focusWidget(), form->Memo1);
        // Because the button is neither default nor autoDefault, Return in a roll field does not
        // press it, as enterKeys checks.
        QVERIFY(!form->RollButton->isDefault() && !form->RollButton->autoDefault());
    }

    void menuBar_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("key");
        // The & marks a caption's access letter; the second column is the shortcut in portable
        // text, and an empty string means none.
        const char* rows[][2] = {
            { "&File", "" },
            { "&New", "" },
            { "&Open ...", "" },
            { "&Save", "" },
            { "Save &as ...", "" },
            { "&Print ...", "" },
            { "E&xit", "" },
            { "&Edit", "" },
            { "Cu&t", "Ctrl+X" },
            { "&Copy", "Ctrl+C" },
            { "&Paste", "Ctrl+V" },
            { "&Delete", "Ctrl+D" },
            { "Se&lect All", "" },
            { "&Help", "" },
            { "About ...", "" },
            { "Topics ...", "" },
            { "Odds ...", "" },
            { "Preferences", "" },
            { "Notebook Font ...", "" },
            { "Show Balloons", "" },
            { "Multi-line Roll", "" },
            { "Show Each Die", "" },
            { "Clear Before Roll", "" },
        };
        for (const auto& row : rows)
            QTest::newRow(row[0]) << QString::fromUtf8(row[0]) << QString::fromUtf8(row[1]);
    }
    void menuBar()
    {
        QFETCH(QString, caption);
        QFETCH(QString, key);
        QList<QAction*> found;
        // Exactly one of the form's actions may carry each caption; the shortcut text and the
        // enabled state are checked on it.
        for (QAction* action : form->findChildren<QAction*>()) {
            if (action->text() == caption)
                found.append(action);
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->shortcut().toString(), key);
        QVERIFY(found.first()->isEnabled());
        QStringList bar;
        for (QAction* entry : form->MainMenu1->actions())
            bar << entry->text();
        // The top-level order of the menu bar is checked again in every row.
        QCOMPARE(bar, (QStringList { "&File", "&Edit", "&Help", "Preferences" }));
    }

    void rollAppends_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("clearFirst");
        QTest::addColumn<QString>("after");
        // A roll adds a heading line and one result line; when the notes end without a line break,
        // one is put in front of the roll and none is added after it, while empty notes and notes
        // ending in a break give a trailing break.
        QTest::newRow("empty notepad") << "" << false << "Dice Roll: { 2d6  }\n1: 1+1 = 2\n";
        QTest::newRow("text ending in a break") << "notes\n"
                                                << false << "notes\nDice Roll: { 2d6  }\n1: 1+1 = 2\n";
        QTest::newRow("text without a final break")
            << "notes" << false << "notes\nDice Roll: { 2d6  }\n1: 1+1 = 2";
        QTest::newRow("clear before roll") << "notes" << true << "Dice Roll: { 2d6  }\n1: 1+1 = 2\n";
    }
    void rollAppends()
    {
        QFETCH(QString, before);
        QFETCH(bool, clearFirst);
        QFETCH(QString, after);
        setNotepad(before);
        form->ClearBeforeRoll1->setChecked(clearFirst);
        fixGenerator();
        QTest::mouseClick(form->RollButton, Qt::LeftButton);
        QCOMPARE(notepad(), after);
    }

    void rollIsOneEdit_data()
    {
        QTest::addColumn<bool>("clearFirst");
        QTest::newRow("added below") << false;
        QTest::newRow("clear before roll: one undo brings the notes back") << true;
    }
    void rollIsOneEdit()
    {
        QFETCH(bool, clearFirst);
        setNotepad(QStringLiteral("notes"));
        form->ClearBeforeRoll1->setChecked(clearFirst);
        form->NumTimes->setText(QStringLiteral("3"));
        // DoRoll is called directly, with the button as the sender, instead of clicking.
        form->DoRoll(form->RollButton);
        QVERIFY(form->isWindowModified());
        QCOMPARE(notepad().startsWith(QStringLiteral("notes")), !clearFirst);
        // A single undo removes all three results and brings back cleared notes, so the whole roll
        // is one undo step.
        form->Memo1->undo();
        QCOMPARE(notepad(), QStringLiteral("notes"));
    }

    void rollOverCapacityIsRefusedAndChangesNothing_data()
    {
        QTest::addColumn<bool>("clearFirst");
        QTest::newRow("added below") << false;
        QTest::newRow("clear before roll") << true;
    }
    void rollOverCapacityIsRefusedAndChangesNothing()
    {
        QFETCH(bool, clearFirst);
        form->Memo1->setCapacity({ 1000, 4, 100 });
        setNotepad(QStringLiteral("keep me"));
        form->ClearBeforeRoll1->setChecked(clearFirst);
        // With the limit at 4 lines, five repetitions plus their heading make six lines, so the
        // roll is refused.
        form->NumTimes->setText(QStringLiteral("5")); // six lines, more than the notepad takes
        QString text;
        acceptNextMessageBox(text);
        QTest::mouseClick(form->RollButton, Qt::LeftButton);
        QCOMPARE(text, QStringLiteral("Text exceeds memo capacity (at most 4 lines)."));
        QCOMPARE(notepad(), QStringLiteral("keep me"));
        // A refused roll also leaves the window unmodified.
        QVERIFY(!form->isWindowModified());
    }

    void invalidFieldShowsErrorBoxAndChangesNothing()
    {
        setNotepad(QStringLiteral("keep me"));
        form->NumDice->setText(QStringLiteral("two"));
        // Known generator values show that invalid input stops the roll before the engine is
        // seeded or drawn from.
        engine::Seeded = false;
        engine::GeneratorState = 77;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool mainWindowBlocked = false;
        // The callback runs while the box is open; the main window counts as blocked when it is
        // disabled or when the box is the active modal widget.
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            mainWindowBlocked = !form->isEnabled() || QApplication::activeModalWidget() == box;
            QCOMPARE(box->buttons().size(), 1);
            // Clicking the single OK button ends the box, so the click on the roll button returns.
            box->button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(form->RollButton, Qt::LeftButton);
        QCOMPARE(text, QStringLiteral("'two' is not a valid integer value."));
        QCOMPARE(title, QStringLiteral("Tamblers Dice Roller"));
        QCOMPARE(icon, QMessageBox::Critical);
        QVERIFY(mainWindowBlocked);
        QCOMPARE(notepad(), QStringLiteral("keep me"));
        QVERIFY(!engine::Seeded);
        QCOMPARE(engine::GeneratorState, 77u);
        // The program runs on: the corrected field rolls.
        form->NumDice->setText(QStringLiteral("2"));
        // After the field is corrected, the same form rolls normally.
        form->DoRoll(form->RollButton);
        QVERIFY(notepad().startsWith(QStringLiteral("Dice Roll: { 2d6  }\n1: ")));
    }

    void boxesShowTheirWholeTitle_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("error box") << "error";
        QTest::newRow("question") << "question";
        QTest::newRow("progress box") << "progress";
    }
    void boxesShowTheirWholeTitle()
    {
        QFETCH(QString, kind);

        // Short texts: the box's own text and buttons would leave it narrower than its title.
        int width = 0;
        int titleWidth = 0;
        // Records the box's width and the width its title needs, as WholeTitles computes it.
        const auto measure = [&](QWidget* box) {
            width = box->width();
            titleWidth = WholeTitles::widthForTitle(*box);
        };
        if (kind == QLatin1String("progress")) {
            // The progress box is not modal, so it is measured as soon as it is shown.
            QProgressDialog progress(QStringLiteral("x"), QStringLiteral("Cancel"), 0, 1, form.get());
            progress.setWindowTitle(DiceApplication::title());
            progress.show();
            measure(&progress);
        } else {
            answerNextModal<QMessageBox>([&](QMessageBox* box) {
                measure(box);
                // Rejecting the box ends its loop, so showError or question returns.
                box->reject();
            });
            if (kind == QLatin1String("error"))
                DiceApplication::showError(QStringLiteral("x"));
            else
                QMessageBox::question(form.get(), DiceApplication::title(), QStringLiteral("x?"));
        }
        // A title width of zero would let the comparison pass without testing anything.
        QVERIFY(titleWidth > 0);
        QVERIFY2(width >= titleWidth, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(titleWidth)));
    }

    void outerSizeAndPlace()
    {
        // The stored size is the outer one, frame included, however wide the frame is.
        QCOMPARE(form->frameGeometry(), QRect(234, 159, 733, 460));
        // The inner size differs from the frame's size, so the frame is not empty.
        QVERIFY(form->size() != form->frameGeometry().size());
    }

    // The window is never made smaller than the roll form with the notepad's margins around
    // it: below that the client area stays at the least size.
    void notepadFollowsWindow_data()
    {
        QTest::addColumn<QSize>("asked");
        QTest::addColumn<QSize>("client");
        QTest::newRow("ordinary") << QSize(600, 410) << QSize(600, 410);
        QTest::newRow("large") << QSize(1200, 900) << QSize(1200, 900);
        // The form at 96 pixels per inch, four fifths of its stored size, ends at 161, 305.
        QTest::newRow("just the form") << QSize(186, 330) << QSize(186, 330);
        // With the form ending at 161, 305, the least client size is 161 + 25 = 186 wide and 305 +
        // 25 = 330 high, so 150 wide becomes 186.
        QTest::newRow("narrower than the form") << QSize(150, 410) << QSize(186, 410);
        // In the same way, 20 high becomes 330.
        QTest::newRow("lower than the form") << QSize(600, 20) << QSize(600, 330);
    }
    void notepadFollowsWindow()
    {
        QFETCH(QSize, asked);
        QFETCH(QSize, client);
        const QPoint stored = form->Memo1->pos();
        // The menu bar's height is added so that the central widget itself receives the asked
        // size.
        const int menuHeight = form->height() - form->centralWidget()->height();
        form->resize(asked.width(), asked.height() + menuHeight);
        // The window manager applies a resize asynchronously, hence the retrying comparison.
        QTRY_COMPARE(form->centralWidget()->size(), client);
        QCOMPARE(form->Memo1->pos(), stored);
        // The notepad keeps its place and reaches to 25 pixels from the right and bottom edges,
        // never below zero width or height.
        QCOMPARE(form->Memo1->width(), std::max(0, client.width() - stored.x() - 25));
        QCOMPARE(form->Memo1->height(), std::max(0, client.height() - stored.y() - 25));
        const QRect inView = form->centralWidget()->rect();
        // The roll button, the group box and the label stay inside the client area at every size.
        for (QWidget* control : { static_cast<QWidget*>(form->RollButton),
                 static_cast<QWidget*>(form->GroupBox1), static_cast<QWidget*>(form->Label3) })
            QVERIFY2(inView.contains(control->geometry()), qPrintable(control->objectName()));
    }

    // Black on white, as the notepad was drawn, whatever colours the desktop gives the rest.
    void notepadBlackOnWhite_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the style's own") << QApplication::style()->standardPalette();
        QTest::newRow("dark scheme") << darkDesktopPalette(QColor(0x2a, 0x82, 0xda));
    }
    void notepadBlackOnWhite()
    {
        QFETCH(QPalette, palette);
        // The desktop's colours are the application's from the start.
        form.reset();
        const PaletteScope scope(palette);
        form = std::make_unique<TForm1>();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->Memo1->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(form->Memo1->palette().color(QPalette::Base), QColor(Qt::white));
        // The window around it follows the desktop.
        QCOMPARE(form->palette().color(QPalette::Window), palette.color(QPalette::Window));
        // A pixel two in from the viewport's bottom right corner checks what is actually painted,
        // not just the palette.
        const QImage picture = form->Memo1->viewport()->grab().toImage();
        QCOMPARE(QColor(picture.pixel(picture.width() - 2, picture.height() - 2)), QColor(Qt::white));
    }

    void ctrlCInRollFieldCopiesNotepadSelection()
    {
        setNotepad(QStringLiteral("hello world"));
        // Positions 0 to 5 select "hello".
        selectInNotepad(0, 5);
        form->NumDice->setFocus();
        // The field has its own selection, yet Ctrl+C copies the notepad's.
        form->NumDice->selectAll();
        QTest::keyClick(form->NumDice, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
        // Ctrl+V there pastes into the notepad at its caret, not into the field.
        selectInNotepad(11, 11);
        QTest::keyClick(form->NumDice, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(notepad(), QStringLiteral("hello worldhello"));
        QCOMPARE(form->NumDice->text(), QStringLiteral("2"));
    }

    void keysWithoutEffect_data()
    {
        QTest::addColumn<int>("key");
        // setPlainText leaves the notepad with no selection, so there is nothing to cut or delete;
        // Ctrl+F is not a shortcut, because File is opened with Alt.
        QTest::newRow("Ctrl+X with nothing selected") << int(Qt::Key_X);
        QTest::newRow("Ctrl+D with nothing selected") << int(Qt::Key_D);
        QTest::newRow("Ctrl+F belongs to the File entry") << int(Qt::Key_F);
    }
    void keysWithoutEffect()
    {
        QFETCH(int, key);
        setNotepad(QStringLiteral("notes"));
        form->NumDice->setFocus();
        form->NumDice->selectAll();
        // The clipboard is filled beforehand, so any copy or cut would show in it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(form->NumDice, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(form->NumDice->text(), QStringLiteral("2"));
        QCOMPARE(notepad(), QStringLiteral("notes"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void cutAndDeleteActOnNotepadFromField()
    {
        setNotepad(QStringLiteral("abcdef"));
        form->NumSides->setFocus();
        selectInNotepad(0, 2);
        QTest::keyClick(form->NumSides, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
        selectInNotepad(0, 2);
        // After the cut the notepad holds "cdef"; Ctrl+D removes the newly selected "cd", leaving
        // "ef", and does not touch the clipboard.
        QTest::keyClick(form->NumSides, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(notepad(), QStringLiteral("ef"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
        QCOMPARE(form->NumSides->text(), QStringLiteral("6"));
    }

    void menuKeysFromAnotherWindow()
    {
        // Any other window of the program, such as the help window, with a text field in it.
        QWidget other;
        // The field is owned by the other window and destroyed with it.
        auto* field = new QLineEdit(QStringLiteral("field"), &other);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        field->setFocus();
        field->selectAll();
        setNotepad(QStringLiteral("abcdef"));
        selectInNotepad(0, 3);
        // Ctrl+X in another window's field cuts from the notepad and leaves that field's text
        // alone.
        QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(notepad(), QStringLiteral("def"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(field->text(), QStringLiteral("field"));
        // Alt and an access letter opens that menu of the main window.
        QTest::keyClick(field, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(form->Edit2->isVisible());
        // The menu is closed so that it stays open into no later test.
        form->Edit2->close();
    }

    // In the main window the menu bar takes Alt and a letter itself: the menu opens on its first
    // item, with no activation of the window under it.
    void altLetterOpensTheMenuOnItsFirstItem_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::newRow("from the roll button") << QStringLiteral("RollButton");
        QTest::newRow("from a roll field") << QStringLiteral("NumDice");
        QTest::newRow("from the notepad") << QStringLiteral("Memo1");
    }
    void altLetterOpensTheMenuOnItsFirstItem()
    {
        QFETCH(QString, focused);
        auto* control = form->findChild<QWidget*>(focused);
        control->setFocus();
        // The spy counts window activation changes, which opening the menu must not cause.
        QSignalSpy activations(form->windowHandle(), &QWindow::activeChanged);
        // On X11 Qt offers the key to the window as well as to the control, as here.
        QKeyEvent offered(QEvent::ShortcutOverride, Qt::Key_F, Qt::AltModifier);
        QApplication::sendEvent(form->windowHandle(), &offered);
        QVERIFY(!form->File1->isVisible());
        QCOMPARE(form->MainMenu1->activeAction(), nullptr);
        QTest::keyClick(control, Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(form->File1->isVisible());
        // The menu opens with its first item, New1, highlighted.
        QCOMPARE(form->File1->activeAction(), form->New1);
        QCOMPARE(activations.size(), 0);
        // Escape closes the menu, and again leaves the menu bar for the control.
        QTest::keyClick(form->File1, Qt::Key_Escape);
        QTRY_VERIFY(!form->File1->isVisible());
        // The first Escape closes the menu and leaves the menu bar focused; the second gives the
        // focus back to the control.
        QTest::keyClick(form->MainMenu1, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), control);
    }

    void helpMenuShowsTheOtherWindows()
    {
        TAboutBox aboutBox;
        THelpDB helpWindow;
        // The menu actions reach these windows through the globals, which are reset at the end
        // because the windows are locals.
        AboutBox = &aboutBox;
        HelpDB = &helpWindow;
        QVERIFY(!aboutBox.isVisible() && !helpWindow.isVisible());
        form->Notebook1->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&helpWindow));
        // Ctrl+X on a help page cuts the notepad's selection and never reaches the help text.
        setNotepad(QStringLiteral("abcdef"));
        selectInNotepad(0, 3);
        helpWindow.HelpText->setFocus();
        const QString helpText = helpWindow.HelpText->toPlainText();
        QTest::keyClick(helpWindow.HelpText, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(notepad(), QStringLiteral("def"));
        QCOMPARE(helpWindow.HelpText->toPlainText(), helpText);
        // Showing the about box leaves the help window open.
        form->Abiout1->trigger();
        QVERIFY(QTest::qWaitForWindowActive(&aboutBox));
        QVERIFY(helpWindow.isVisible());
        AboutBox = nullptr;
        HelpDB = nullptr;
    }

    // "Clear Before Roll" has emptied the typed notes, and the focus is still where the roll
    // left it, or on another control with no undo of its own, in any window of the program:
    // Ctrl+Z brings the notes back, a redo key takes them out again.
    void undoKeysReachTheNotepad_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QKeySequence>("redo");
        QTest::newRow("roll button, Ctrl+Shift+Z")
            << "roll button" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("roll button, Ctrl+Y") << "roll button" << QKeySequence(Qt::CTRL | Qt::Key_Y);
        QTest::newRow("drop box") << "drop box" << QKeySequence(Qt::CTRL | Qt::Key_Y);
        QTest::newRow("help page") << "help page" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("about box") << "about box" << QKeySequence(Qt::CTRL | Qt::Key_Y);
        QTest::newRow("odds window") << "odds window" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        // The notepad's own keys, and the one it does not take itself.
        QTest::newRow("notepad, Ctrl+Shift+Z") << "notepad" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("notepad, Ctrl+Y") << "notepad" << QKeySequence(Qt::CTRL | Qt::Key_Y);
    }
    void undoKeysReachTheNotepad()
    {
        QFETCH(QString, place);
        QFETCH(QKeySequence, redo);
        TAboutBox aboutBox;
        THelpDB helpWindow;
        TOddsWindow oddsWindow;
        AboutBox = &aboutBox;
        HelpDB = &helpWindow;
        linkOddsWindow(*form, oddsWindow);
        // The guard clears the globals on every exit, including one from a failed check, and
        // because it is declared after the windows it runs before they are destroyed.
        const auto forgetWindows = qScopeGuard([] {
            AboutBox = nullptr;
            HelpDB = nullptr;
        });
        QVERIFY(form->ClearBeforeRoll1->isChecked());
        // Clear Before Roll is checked, so the roll replaces the typed notes.
        const QString notes = typeNotesAndRoll();
        const QString rolled = notepad();
        QCOMPARE(QApplication::focusWidget(), form->RollButton);

        // For each place, opens the window that holds it through the form's own slots and returns
        // the control to focus; any other place falls back to the roll button.
        const auto showControl = [&]() -> QWidget* {
            if (place == QLatin1String("drop box"))
                return form->DropLow;
            if (place == QLatin1String("notepad"))
                return form->Memo1;
            if (place == QLatin1String("help page")) {
                form->ShowHelp(form->Notebook1);
                return helpWindow.HelpText;
            }
            if (place == QLatin1String("about box")) {
                form->ShowAmout(form->Abiout1);
                return aboutBox.OKButton;
            }
            if (place == QLatin1String("odds window")) {
                form->ShowOdds(form->Odds1);
                return oddsWindow.AppendToNotepad;
            }
            return form->RollButton;
        };
        QWidget* control = showControl();
        QVERIFY(QTest::qWaitForWindowActive(control->window()));
        control->setFocus();
        QCOMPARE(QApplication::focusWidget(), control);
        // Ctrl+Z must restore the typed notes in one step, and the redo key must put the roll back
        // in one step.
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(notepad(), notes);
        QTest::keySequence(control, redo);
        QCOMPARE(notepad(), rolled);
    }

    // A roll field undoes its own typing with the same keys and leaves the notes alone.
    void undoKeysInARollFieldUndoTheField()
    {
        typeNotesAndRoll();
        const QString rolled = notepad();
        form->NumDice->setFocus();
        QTest::keyClicks(form->NumDice, QStringLiteral("4"));
        QCOMPARE(form->NumDice->text(), QStringLiteral("24"));
        // Undo, redo and undo again act on the field's own text, from "24" to "2" and back, while
        // the notepad stays as rolled.
        const QList<std::pair<QKeySequence, QString>> steps {
            { QKeySequence(Qt::CTRL | Qt::Key_Z), "2" },
            { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "24" },
            { QKeySequence(Qt::CTRL | Qt::Key_Z), "2" },
        };
        for (const auto& [key, field] : steps) {
            QTest::keySequence(form->NumDice, key);
            QCOMPARE(form->NumDice->text(), field);
            QCOMPARE(notepad(), rolled);
        }
        // Where the field's own keys have no Ctrl+Y, the field still keeps it from the notepad.
        QTest::keySequence(form->NumDice, QKeySequence(Qt::CTRL | Qt::Key_Y));
        QCOMPARE(notepad(), rolled);
    }

    // While a message box is open, the keys do not reach the notepad.
    void undoKeysBlockedByAModalBox()
    {
        typeNotesAndRoll();
        const QString rolled = notepad();
        bool answered = false;
        // The key is sent while the box's modal loop runs; accepting the box ends that loop, and
        // answered proves that the callback ran.
        answerNextModal<QMessageBox>([&](QMessageBox* box) {
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            box->accept();
            answered = true;
        });
        QMessageBox::information(form.get(), QStringLiteral("Box"), QStringLiteral("Modal"));
        QVERIFY(answered);
        QCOMPARE(notepad(), rolled);
    }

    void editEnabledStates_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("clipboardText");
        QTest::newRow("nothing selected, empty clipboard") << false << false;
        QTest::newRow("nothing selected, text on clipboard") << false << true;
        QTest::newRow("selection, empty clipboard") << true << false;
        QTest::newRow("selection, text on clipboard") << true << true;
    }
    void editEnabledStates()
    {
        QFETCH(bool, selection);
        QFETCH(bool, clipboardText);
        setNotepad(QStringLiteral("some text"));
        // A selection covers "some"; without one, only a caret is left at the start.
        selectInNotepad(0, selection ? 4 : 0);
        if (clipboardText)
            QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        else
            QGuiApplication::clipboard()->clear();
        // Emitting the signal refreshes the enabled states, as opening the Edit menu does.
        emit form->Edit2->aboutToShow(); // the Edit menu opens
        QCOMPARE(form->Cut1->isEnabled(), selection);
        QCOMPARE(form->Copy1->isEnabled(), selection);
        QCOMPARE(form->Delete1->isEnabled(), selection);
        QCOMPARE(form->Paste1->isEnabled(), clipboardText);
        // Select All stays enabled in every case.
        QVERIFY(form->SelectAll1->isEnabled());
    }

    void selectAllThenDeleteEmptiesNotepad()
    {
        setNotepad(QStringLiteral("one\ntwo"));
        form->NumDice->setFocus();
        // Triggered while a roll field has the focus, Select All selects the notepad's text;
        // refreshing the states then lets Delete empty the notepad.
        form->SelectAll1->trigger();
        emit form->Edit2->aboutToShow(); // the Edit menu opens
        form->Delete1->trigger();
        QCOMPARE(notepad(), QString());
    }

    void enterKeys_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("rolls");
        // Return, keypad Enter and Space roll on the button, while Return and keypad Enter in any
        // of the five roll fields do not.
        QTest::newRow("Return on the roll button")
            << QStringLiteral("RollButton") << int(Qt::Key_Return) << true;
        QTest::newRow("keypad Enter on the roll button")
            << QStringLiteral("RollButton") << int(Qt::Key_Enter) << true;
        QTest::newRow("Space on the roll button")
            << QStringLiteral("RollButton") << int(Qt::Key_Space) << true;
        for (const char* field : { "NumDice", "NumSides", "Modifier", "NumTimes", "MinimumRoll" }) {
            QTest::addRow("Return in %s", field)
                << QString::fromLatin1(field) << int(Qt::Key_Return) << false;
            QTest::addRow("keypad Enter in %s", field)
                << QString::fromLatin1(field) << int(Qt::Key_Enter) << false;
        }
    }
    void enterKeys()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(bool, rolls);
        auto* control = form->findChild<QWidget*>(focused);
        QVERIFY(control);
        setNotepad(QString());
        control->setFocus();
        // A real keypad Enter comes with the keypad modifier, so the test sends it that way.
        const Qt::KeyboardModifiers keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(control, Qt::Key(key), keypad);
        QCOMPARE(!notepad().isEmpty(), rolls);
        // No key press makes the roll button the default button.
        QCOMPARE(form->RollButton->isDefault(), false);
    }

    void keyboardFocusAndKeys()
    {
        // Tab order: notepad, the dice frame, repeat count, button, modifier, minimum.
        const QList<QWidget*> order { form->NumSides, form->DropHigh, form->DropLow, form->NumTimes,
            form->RollButton, form->Modifier, form->MinimumRoll, form->Memo1 };
        form->NumDice->setFocus();
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        form->Memo1->setFocus();
        setNotepad(QString());
        // Tab in the notepad inserts a tab character instead of moving the focus.
        QTest::keyClick(form->Memo1, Qt::Key_Tab);
        QCOMPARE(notepad(), QStringLiteral("\t"));
        // A roll field entered by the keyboard selects its whole text.
        form->RollButton->setFocus();
        QTest::keyClick(form->RollButton, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form->Modifier);
        // Tabbing into the Modifier field selects its whole text, "+0".
        QCOMPARE(form->Modifier->selectedText(), QStringLiteral("+0"));
        // Enter in a roll field does not roll.
        QTest::keyClick(form->Modifier, Qt::Key_Return);
        QCOMPARE(notepad(), QStringLiteral("\t"));
    }
};

int main(int argc, char* argv[])
{
    // The application is constructed before any widget; qExec then runs every test slot with init
    // and cleanup around each.
    DiceApplication app(argc, argv);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
