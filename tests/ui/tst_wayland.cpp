// The program on a Wayland compositor, as Debian's GNOME session runs it: every window opens
// from its Help item and shows, Exit ends the program, and nothing the program does makes Qt
// complain. Run by run-under-weston.sh, which starts a compositor of its own without a screen
// or a keyboard; on any other platform the test skips.
#include "ui/Abdb.h"
#include "ui/DiceApplication.h"
#include "ui/Htdb.h"
#include "ui/OddsWindow.h"
#include "ui/Ormroll.h"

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
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TAboutBox> about;
    std::unique_ptr<THelpDB> help;
    std::unique_ptr<TOddsWindow> odds;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("runs on a Wayland compositor only (see run-under-weston.sh)");
        qInstallMessageHandler(collectComplaints);
        form = std::make_unique<TForm1>();
        about = std::make_unique<TAboutBox>();
        help = std::make_unique<THelpDB>();
        odds = std::make_unique<TOddsWindow>();
        AboutBox = about.get();
        HelpDB = help.get();
        OddsWindow = odds.get();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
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

        QWidget* opened = QList<QWidget*> { about.get(), help.get(), odds.get() }.at(place);
        form->Help1->actions().at(place)->trigger();
        QVERIFY(opened->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(opened));
    }

    void exitEndsTheProgramQuietly()
    {
        form->Exit1->trigger();
        QTRY_VERIFY(!form->isVisible());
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
