// Start-up of the dice roller: placeholder window until the main window lands.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orm's Dice Roller"));
    window.show();
    return app.exec();
}
