// Start-up of the dice roller: placeholder window until the main window lands.
#include "ui/MainIcon.h"

#include <QApplication>
#include <QIcon>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(mainIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.TamblersDiceRoller"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orm's Dice Roller"));
    window.show();
    return app.exec();
}
