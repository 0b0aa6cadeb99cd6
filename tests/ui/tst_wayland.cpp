// The program on a Wayland compositor, worked from the keyboard alone: the keys are typed into
// the compositor by a helper program and reach the windows as a person's typing would. Every
// window opens from the Help menu, the Preferences menu opens, File > Exit ends the program, and
// nothing the program does makes Qt complain. Run by run-under-weston.sh, which starts the
// compositor and names the helper in DICE_TYPIST; on any other platform the test skips.
#include "tests/TestRun.h"
#include "tests/ui/ProgramWindows.h"
#include "ui/widgets/DiceApplication.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

QStringList complaints;

void collectComplaints(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        complaints.append(message);
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Windows come and go at the compositor's pace, a slow one under load included.
constexpr int patience = 20000;

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramWindows> windows;
    QString typist;

    // Presses a key, its name after any modifiers ("alt+h", "Down"), or lets go of it: xdotool
    // puts it into the X server whose keyboard weston reads.
    bool send(const QString& key, bool down)
    {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(typist, { down ? QStringLiteral("keydown") : QStringLiteral("keyup"), key });
        if (!helper.waitForFinished(patience))
            return false;
        return helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0;
    }

    // Types a key as a person does: it goes down, the program does what it does, a menu pops
    // up or a window opens, and only then does it come up again. The next key waits for that.
    // (A menu that asks weston for the keyboard in answer to a key that is already up again
    // is turned down and closes at once.)
    bool type(const QString& key, const std::function<bool()>& effect)
    {
        if (!send(key, true))
            return false;
        const bool done = QTest::qWaitFor(effect, patience);
        return send(key, false) && done;
    }

    // On the screen: shown, and shown by the compositor too, which has then seen all the
    // program asked for on the way, a menu's claim on the keyboard included.
    static bool onScreen(QWidget* window)
    {
        return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
    }
    // The highlighted item of a menu, by its text: what Return would choose.
    static QString highlighted(const QMenu* menu)
    {
        return menu->activeAction() ? menu->activeAction()->text() : QString();
    }
    // A window the keys just opened: on the screen and with the keyboard.
    static bool openWithKeyboard(QWidget* window)
    {
        return onScreen(window) && window->isActiveWindow();
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("runs on a Wayland compositor only (see run-under-weston.sh)");
        typist = qEnvironmentVariable("DICE_TYPIST");
        QVERIFY2(!typist.isEmpty(), "DICE_TYPIST names no program to type keys with");
        qInstallMessageHandler(collectComplaints);
        windows = std::make_unique<ProgramWindows>();
        // The compositor hands the keyboard to the window that opened last.
        QTRY_VERIFY_WITH_TIMEOUT(openWithKeyboard(&windows->form), patience);
    }

    void preferencesMenuOpensAndCloses()
    {
        TForm1& form = windows->form;
        // The menu has no access letter: Alt+H opens Help, Right goes on to Preferences.
        QVERIFY(type(QStringLiteral("alt+h"), [&] { return onScreen(form.Help1); }));
        QVERIFY(type(QStringLiteral("Right"), [&] { return onScreen(form.Preferences1); }));
        QVERIFY(!form.Help1->isVisible());
        QCOMPARE(highlighted(form.Preferences1), form.NotebookFont1->text());
        // Escape closes the menu, a second one leaves the menu bar.
        QVERIFY(type(QStringLiteral("Escape"), [&] { return !form.Preferences1->isVisible(); }));
        QCOMPARE(form.MainMenu1->activeAction(), form.Preferences1->menuAction());
        QVERIFY(type(QStringLiteral("Escape"), [&] { return !form.MainMenu1->activeAction(); }));
        QVERIFY(openWithKeyboard(&form));
    }

    void aboutBoxOpensAndClosesWithItsButton()
    {
        TForm1& form = windows->form;
        // Alt+H in the main window opens the menu on its first item, "About ...", as Qt's own menus do.
        QVERIFY(type(QStringLiteral("alt+h"), [&] { return onScreen(form.Help1); }));
        QTRY_COMPARE_WITH_TIMEOUT(highlighted(form.Help1), form.Abiout1->text(), patience);
        QVERIFY(type(QStringLiteral("Return"), [&] { return openWithKeyboard(&windows->about); }));
        // The OK button has the focus: Return presses it, and the keyboard goes back.
        QVERIFY(type(QStringLiteral("Return"), [&] { return !windows->about.isVisible(); }));
        QTRY_VERIFY_WITH_TIMEOUT(form.isActiveWindow(), patience);
    }

    void helpWindowOpens()
    {
        TForm1& form = windows->form;
        QVERIFY(type(QStringLiteral("alt+h"),
            [&] { return onScreen(form.Help1) && highlighted(form.Help1) == form.Abiout1->text(); }));
        QVERIFY(type(QStringLiteral("Down"), [&] { return highlighted(form.Help1) == form.Notebook1->text(); }));
        QVERIFY(type(QStringLiteral("Return"), [&] { return openWithKeyboard(&windows->help); }));
        QVERIFY(!form.Help1->isVisible());
    }

    void oddsWindowOpensFromTheHelpWindow()
    {
        TForm1& form = windows->form;
        // Alt+H in the help window opens the main window's Help menu; Up, with no item highlighted yet, goes to
        // the last one.
        QVERIFY(type(QStringLiteral("alt+h"), [&] { return onScreen(form.Help1); }));
        QVERIFY(type(QStringLiteral("Up"), [&] { return highlighted(form.Help1) == form.Odds1->text(); }));
        QVERIFY(type(QStringLiteral("Return"), [&] { return openWithKeyboard(&windows->odds); }));
        QVERIFY(windows->help.isVisible());
    }

    void exitFromTheOddsWindowEndsTheProgramQuietly()
    {
        // The keys are typed from the program's event loop, which ends, as in the program,
        // once the main window has closed; the help and the odds window don't keep it going.
        TForm1& form = windows->form;
        bool typed = false;
        QTimer::singleShot(0, this, [&] {
            typed = type(QStringLiteral("alt+f"), [&] { return onScreen(form.File1); })
                && type(QStringLiteral("x"), [&] { return !form.isVisible(); });
        });
        bool stuck = false;
        QTimer::singleShot(4 * patience, this, [&] {
            stuck = true;
            QCoreApplication::exit(1);
        });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(typed);
        QVERIFY(!stuck);
        QCOMPARE(complaints, QStringList());
    }
};

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    TestWayland test;
    return testrun::runTests(test, argc, argv);
}

#include "tst_wayland.moc"
