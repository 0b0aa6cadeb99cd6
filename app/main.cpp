// Start-up and shutdown: the application, then the windows in their fixed order, then the
// event loop until the main window is closed.
#include "app/WindowLinks.h"
#include "ui/about/Abdb.h"
#include "ui/help/Htdb.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/MainIcon.h"

#include <memory>

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.TamblersDiceRoller"));
    // The main window shows itself at the end of its construction; the about box, the help
    // window and the odds window wait hidden. They are destroyed in the reverse order.
    const auto mainWindow = std::make_unique<TForm1>();
    // The main window goes on screen before the hidden windows are built, and its icon, every
    // size of which is decoded for the window system, follows a moment later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setWindowIcon(mainIcon());
    const auto aboutBox = std::make_unique<TAboutBox>();
    AboutBox = aboutBox.get();
    const auto helpWindow = std::make_unique<THelpDB>();
    HelpDB = helpWindow.get();
    const auto oddsWindow = std::make_unique<TOddsWindow>();
    linkOddsWindow(*mainWindow, *oddsWindow);
    return app.exec();
}
