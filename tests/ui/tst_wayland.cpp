// The program on a Wayland compositor, as Debian's GNOME session runs it: every window opens
// from its Help item and shows, Exit ends the program, and nothing the program does makes Qt
// complain. Run by run-under-weston.sh, which starts a compositor of its own without a screen
// or a keyboard; on any other platform the test skips.
#include "tests/ui/ProgramWindows.h"
#include "ui/DiceApplication.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

QStringList complaints;

void collectComplaints(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        complaints.append(message);
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramWindows> windows;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("runs on a Wayland compositor only (see run-under-weston.sh)");
        qInstallMessageHandler(collectComplaints);
        windows = std::make_unique<ProgramWindows>();
        QVERIFY(QTest::qWaitForWindowExposed(&windows->form));
    }

    void helpItemsOpenTheirWindows_data()
    {
        QTest::addColumn<int>("place");
        QTest::newRow("About ...") << 0;
        QTest::newRow("Topics ...") << 1;
        QTest::newRow("Odds ...") << 2;
    }
    void helpItemsOpenTheirWindows()
    {
        QFETCH(int, place);

        // The windows after the main one, in the order of the Help items.
        QWidget* opened = windows->all().at(place + 1);
        windows->form.Help1->actions().at(place)->trigger();
        QVERIFY(opened->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(opened));
    }

    void exitEndsTheProgramQuietly()
    {
        windows->form.Exit1->trigger();
        QTRY_VERIFY(!windows->form.isVisible());
        QCOMPARE(complaints, QStringList());
    }
};

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    TestWayland test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wayland.moc"
