// Start-up and shutdown: the command line, the application, then the windows in their fixed order,
// then the event loop until the main window is closed.
#include "app/WindowLinks.h"
#include "common/ProgramVersion.h"
#include "ui/about/Abdb.h"
#include "ui/help/Htdb.h"
#include "ui/widgets/CommandLine.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/MainIcon.h"

#include <QFileInfo>
#include <QTimer>

#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationVersion(QStringLiteral(DICE_VERSION));
    if (const std::optional<int> answered = answerInTerminal(argc, argv))
        return *answered;
    DiceApplication app(argc, argv);
    const std::optional<QString> file = fileToOpen(QCoreApplication::arguments());
    if (!file)
        return UsageErrorStatus;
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
    // A file named on the command line opens from the event loop, where a file that cannot be
    // read is told in the error box, as for File, Open ...
    if (!file->isEmpty()) {
        const QString path = QFileInfo(*file).absoluteFilePath();
        QTimer::singleShot(
            0, mainWindow.get(), DiceApplication::guarded([&mainWindow, path] { mainWindow->openFile(path); }));
    }
    return app.exec();
}
