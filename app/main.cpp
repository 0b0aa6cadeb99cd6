// Start-up and shutdown: the application, then the windows in their fixed order, then the
// event loop until the main window is closed.
#include "ui/DiceApplication.h"
#include "ui/Ormroll.h"

#include <memory>

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    // The main window shows itself at the end of its construction.
    const auto mainWindow = std::make_unique<TForm1>();
    return app.exec();
}
