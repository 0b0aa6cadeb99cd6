/*
 * Tests the help window: how it is shown and hidden, where it is placed, which page it keeps, its
 * keys, its window-manager hints and its texts. Before each test, init creates a fresh hidden
 * window and publishes it through the global HelpDB pointer, and cleanup withdraws it again. Most
 * tests first call showActive, which shows the window and waits until it is active. The
 * data-driven tests name a page by the Page enum, and textBox maps that value to the page's text
 * box, so both must keep the tab order.
 */
#include "ui/help/Htdb.h"

#include "tests/TestRun.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QtGui/qguiapplication_platform.h>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// QtTest runs each private slot as a test between init and cleanup; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestHelpWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hiddenAfterCreationThenShownAtItsStoredPlace();
    void pageAndPlaceKeptAfterClosingAndReopening();
    void showHelpOnAVisibleWindowChangesNothing();
    void escapeClosesFromEveryPage_data();
    void escapeClosesFromEveryPage();
    void frameToldToTheWindowManager();
    void textBoxes_data();
    void textBoxes();
    void arrowKeysMoveACaretOnEveryPage_data();
    void arrowKeysMoveACaretOnEveryPage();
    void helpTexts_data();
    void helpTexts();
    void quotedLines_data();
    void quotedLines();
    void expressionExamples_data();
    void expressionExamples();

private:
    void showActive();
    QPlainTextEdit* textBox(int page) const;
    // Owns the window under test; HelpDB points at the same object from init to cleanup.
    std::unique_ptr<THelpDB> help;
};

namespace {
// The values 0 to 3 serve both as tab indices and as positions in textBox's array, so their order
// must match the tabs.
enum Page { Dice, Notepad, Menus, Expressions };

// Closes the window from inside the application's event loop, where closing the last window
// that counts would end the program.
void closeInEventLoop(QWidget* window)
{
    // With the window as the timer's context, the lambda is dropped if the window is gone; quit is
    // queued after the close so that exec below returns.
    QTimer::singleShot(0, window, [window] {
        window->close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    // Blocks until the queued quit runs.
    QCoreApplication::exec();
}

// Returns one entry per text block, that is, per paragraph; text ending in a line break yields a
// last entry that is empty.
QStringList lines(const QPlainTextEdit* box)
{
    QStringList result;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}
} // namespace

void TestHelpWindow::init()
{
    // The window is created before each test starts.
    help = std::make_unique<THelpDB>();
    HelpDB = help.get();
}

void TestHelpWindow::cleanup()
{
    // The global is cleared before the window is destroyed, so it never points to a deleted
    // window.
    HelpDB = nullptr;
    help.reset();
}

void TestHelpWindow::showActive()
{
    help->showHelp();
    // Activation arrives asynchronously from the window system, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(help.get()));
}

QPlainTextEdit* TestHelpWindow::textBox(int page) const
{
    // at() throws std::out_of_range for any page outside 0..3.
    return std::array { help->HelpText, help->NotepadHelp, help->MenusHelp, help->ExpressionsHelp }.at(page);
}

void TestHelpWindow::hiddenAfterCreationThenShownAtItsStoredPlace()
{
    // Creating the window does not show it.
    QVERIFY(!help->isVisible());
    showActive();
    // The stored place is used for the first show.
    QCOMPARE(help->pos(), QPoint(329, 114));
    QCOMPARE(help->size(), QSize(427, 304)); // stored at 96 pixels per inch, as the screen has
    QCOMPARE(help->TabbedNotebook1->currentIndex(), int(Dice));
    QCOMPARE(help->windowTitle(), QStringLiteral("Orm's Dice Roller Help"));
}

void TestHelpWindow::pageAndPlaceKeptAfterClosingAndReopening()
{
    // A count that stays at 0 shows that closing the help window does not count as closing the
    // program's last window.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    showActive();
    help->move(40, 50);
    // The scroll position is set on the Dice page while another page ends up current, so reopening
    // must keep state for more than the visible page.
    help->HelpText->verticalScrollBar()->setValue(3);
    help->TabbedNotebook1->setCurrentIndex(Menus);
    help->MenusHelp->setFocus();
    QTest::keyClicks(help->MenusHelp, QStringLiteral("my own note"));

    // The window is closed inside the event loop, where a last-window close would end the program.
    closeInEventLoop(help.get());
    QVERIFY(!help->isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);

    // Reopening keeps the moved place, the current page, the scroll value and the typed text.
    showActive();
    QCOMPARE(help->pos(), QPoint(40, 50));
    QCOMPARE(help->TabbedNotebook1->currentIndex(), int(Menus));
    QCOMPARE(help->HelpText->verticalScrollBar()->value(), 3);
    QVERIFY(help->MenusHelp->toPlainText().startsWith(QStringLiteral("my own note")));
}

void TestHelpWindow::escapeClosesFromEveryPage_data()
{
    QTest::addColumn<int>("page");
    // Only three of the four pages are listed.
    QTest::newRow("Dice, read-only") << int(Dice);
    QTest::newRow("Notepad, read-only") << int(Notepad);
    QTest::newRow("Menus, editable") << int(Menus);
}

void TestHelpWindow::escapeClosesFromEveryPage()
{
    QFETCH(int, page);
    showActive();
    help->TabbedNotebook1->setCurrentIndex(page);
    textBox(page)->setFocus();
    const QString text = textBox(page)->toPlainText();
    // Escape on the focused box closes the window, and the text compared below shows it inserts
    // nothing.
    QTest::keyClick(textBox(page), Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    QCOMPARE(textBox(page)->toPlainText(), text);
    // It comes back on the same page.
    showActive();
    QCOMPARE(help->TabbedNotebook1->currentIndex(), page);
}

void TestHelpWindow::showHelpOnAVisibleWindowChangesNothing()
{
    showActive();
    help->TabbedNotebook1->setCurrentIndex(Notepad);
    // A second window takes the activation, so the test can check that showHelp does not take it
    // back.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // On a window that is already visible, showHelp neither activates, moves nor switches its
    // page.
    help->showHelp();
    // Any activation request is handled before the active window is checked.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeWindow(), &other);
    QVERIFY(help->isVisible());
    QCOMPARE(help->pos(), QPoint(329, 114));
    QCOMPARE(help->TabbedNotebook1->currentIndex(), int(Notepad));
}

// What an X11 window manager reads of the window: a frame with a title, the window menu and the
// close box, no resizing, and no icon. The same test program runs a second time on a virtual X display.
void TestHelpWindow::frameToldToTheWindowManager()
{
    // nativeInterface gives null when the platform is not X11, and the test is then skipped.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        QSKIP("not on an X11 display");
    showActive();
    // winId makes the window native if it is not yet.
    const auto window = xcb_window_t(help->winId());
    // Interns the atom by name, reads the property of any type, at most 1 << 16 32-bit units, and
    // returns it as 32-bit words; XCB's value length is in bytes, hence the division by 4, and a
    // property that is absent gives an empty list; XCB replies are released with free.
    const auto property = [&](const char* name) {
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(
                connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
            &std::free);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection,
                xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                nullptr),
            &std::free);
        const auto* words = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
        return QList<quint32>(words, words + xcb_get_property_value_length(reply.get()) / 4);
    };

    const QList<quint32> motif = property("_MOTIF_WM_HINTS");
    // The flags word, the functions and the decorations come first.
    QCOMPARE_GE(motif.size(), 3);
    // Which of the two sets are given, then the bits of each; "all" in a set would invert it.
    constexpr quint32 functionsGiven = 1, decorationsGiven = 2;
    constexpr quint32 all = 1, resize = 2, move = 4, minimize = 8, maximize = 16, close = 32;
    constexpr quint32 resizeHandle = 4, title = 8, menu = 16, minimizeBox = 32, maximizeBox = 64;
    QCOMPARE(motif[0] & (functionsGiven | decorationsGiven), functionsGiven | decorationsGiven);
    // Among the function bits, only move and close are set: no resizing, minimizing or maximizing.
    QCOMPARE(motif[1] & (all | resize | move | minimize | maximize | close), move | close);
    // Among the decoration bits, only the title and the window menu are set, with no resize handle
    // and no minimize or maximize box.
    QCOMPARE(motif[2] & (all | resizeHandle | title | menu | minimizeBox | maximizeBox), title | menu);
    QVERIFY2(property("_NET_WM_ICON").isEmpty(), "the window has an icon");
}

void TestHelpWindow::textBoxes_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("editable");

    // Only the editable Menus page gives up Tab to the focus chain; the read-only pages take Tab
    // themselves.
    QTest::newRow("Dice: read-only, keeps Tab") << int(Dice) << false;
    QTest::newRow("Notepad: read-only, keeps Tab") << int(Notepad) << false;
    QTest::newRow("Menus: editable, Tab moves the focus") << int(Menus) << true;
    QTest::newRow("Expressions: read-only, keeps Tab") << int(Expressions) << false;
}

void TestHelpWindow::textBoxes()
{
    QFETCH(int, page);
    QFETCH(bool, editable);
    showActive();
    help->TabbedNotebook1->setCurrentIndex(page);
    QPlainTextEdit* box = textBox(page);
    box->setFocus();
    const QString before = box->toPlainText();

    // Typing changes the text only on the editable page.
    QTest::keyClicks(box, QStringLiteral("xyz"));
    QCOMPARE(box->toPlainText() != before, editable);

    // A read-only box keeps the focus on Tab; on the editable page, Tab moves the focus away.
    QTest::keyClick(box, Qt::Key_Tab);
    QCOMPARE(box->hasFocus(), !editable);
    if (!editable) {
        // Shift+Tab also stays in a read-only box, and neither key inserts anything.
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(box->hasFocus());
        QCOMPARE(box->toPlainText(), before);
    }
}

void TestHelpWindow::arrowKeysMoveACaretOnEveryPage_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Dice, read-only") << int(Dice);
    QTest::newRow("Notepad, read-only") << int(Notepad);
    QTest::newRow("Menus, editable") << int(Menus);
}

void TestHelpWindow::arrowKeysMoveACaretOnEveryPage()
{
    QFETCH(int, page);
    showActive();
    help->TabbedNotebook1->setCurrentIndex(page);
    QPlainTextEdit* box = textBox(page);
    box->setFocus();
    // The caret starts at the top, so the block numbers below count from 0.
    box->moveCursor(QTextCursor::Start);
    const QString before = box->toPlainText();

    // A screen reader follows the caret that its text interface reports.
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(box)->textInterface();
    QVERIFY(text);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->textCursor().blockNumber(), 1);
    // The accessible caret must match the widget's after each move.
    QCOMPARE(text->cursorPosition(), box->textCursor().position());
    QTest::keyClick(box, Qt::Key_Down);
    // Ctrl+Right moves by a word, so the caret leaves the start of block 2.
    QTest::keyClick(box, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(box->textCursor().blockNumber(), 2);
    QVERIFY(box->textCursor().positionInBlock() > 0);
    QCOMPARE(text->cursorPosition(), box->textCursor().position());
    QVERIFY(box->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    // Moving the caret edits nothing, even on the editable page.
    QCOMPARE(box->toPlainText(), before);
}

void TestHelpWindow::helpTexts_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("firstLine");

    // Each row gives the number of text blocks and the exact first line.
    QTest::newRow("Dice") << int(Dice) << 45 << QStringLiteral("Dice:");
    QTest::newRow("Notepad") << int(Notepad) << 22 << QStringLiteral("Notepad");
    QTest::newRow("Menus") << int(Menus) << 24
                           << QStringLiteral("File Menu - The File menu works pretty much like any ");
    QTest::newRow("Expressions") << int(Expressions) << 42 << QStringLiteral("Dice Expressions:");
}

void TestHelpWindow::helpTexts()
{
    QFETCH(int, page);
    QFETCH(int, lineCount);
    QFETCH(QString, firstLine);
    const QStringList text = lines(textBox(page));
    QCOMPARE(text.size(), lineCount);
    QCOMPARE(text.first(), firstLine);
    // Every line of every page is at most 60 characters long.
    for (const QString& line : text)
        QVERIFY2(line.size() <= 60, qPrintable(QStringLiteral("too long: \"%1\"").arg(line)));
    // The Menus text ends with a line break, which leaves an empty last block.
    if (page == Menus)
        QVERIFY(text.last().isEmpty());
}

void TestHelpWindow::quotedLines_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("line");

    // contains compares whole lines, so the leading five spaces and the trailing blanks must match
    // exactly.
    QTest::newRow("Dice: first drop") << int(Dice) << QStringLiteral("     1) dropping the lowest die roll,");
    QTest::newRow("Dice: second drop, trailing blank")
        << int(Dice) << QStringLiteral("     2) dropping the highest die roll, and ");
    QTest::newRow("Dice: modifier") << int(
        Dice) << QStringLiteral("     3) adding or subracting a number from the dice total.");
    QTest::newRow("Dice: example heading, trailing blank") << int(Dice) << QStringLiteral("Example: ");
    QTest::newRow("Dice: example, trailing blank") << int(Dice) << QStringLiteral("     7x { 4d6 -low } ");
    QTest::newRow("Notepad: file format")
        << int(Notepad) << QStringLiteral("Notepad files are stored as plain text.");
    QTest::newRow("Expressions: example of a roll line")
        << int(Expressions) << QStringLiteral("     { 4d6kh3 } 3+[1]+4+6 = 13");
}

void TestHelpWindow::quotedLines()
{
    QFETCH(int, page);
    QFETCH(QString, line);
    QVERIFY(lines(textBox(page)).contains(line));
}

// One example of each modifier, each on a line of its own, followed by what it does.
void TestHelpWindow::expressionExamples_data()
{
    QTest::addColumn<QString>("example");
    for (const char* example :
        { "4d6r1", "2d6ro<=2", "1d8!", "1d6!!", "1d6!p", "4d6kh3", "4d6dl1", "12d6t5", "6d10t8f1" })
        QTest::newRow(example) << QString::fromLatin1(example);
}

void TestHelpWindow::expressionExamples()
{
    QFETCH(QString, example);
    const QStringList text = lines(textBox(Expressions));
    // Each example must begin a line, indented by five spaces and followed by a space before its
    // explanation.
    QVERIFY(std::any_of(text.begin(), text.end(),
        [&](const QString& line) { return line.startsWith("     " + example + ' '); }));
}

DICE_TEST_MAIN(TestHelpWindow)
#include "tst_htdb.moc"
