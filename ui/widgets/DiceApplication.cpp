/*
 * Sets up the application object and routes failures thrown by commands into one error box.
 * runGuarded catches them at a handler; notify only logs one that escaped into dispatch. showError
 * keeps a single box open at a time through the file-wide flag.
 */
#include "ui/widgets/DiceApplication.h"

#include "ui/widgets/WholeTitles.h"

#include <QMessageBox>
#include <QScopedValueRollback>
#include <exception>

namespace {
// A box that is still open when another handler fails (a repaint, a timer) would stack
// boxes on boxes: the later failure is dropped instead.
bool errorBoxOpen = false;
} // namespace

const QString& DiceApplication::title()
{
    // A function-local static, built on the first call and shared by every later one.
    static const QString title = QStringLiteral("Tamblers Dice Roller");
    return title;
}

DiceApplication::DiceApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(title());
    installEventFilter(new WholeTitles(this));
}

void DiceApplication::runGuarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& failure) {
        showError(QString::fromUtf8(failure.what()));
    }
}

bool DiceApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& failure) {
        qWarning("A failure went past its handler into Qt's event dispatch: %s", failure.what());
    }
    return false;
}

void DiceApplication::showError(const QString& message)
{
    if (errorBoxOpen)
        return;
    // The rollback sets the flag back to false when the function returns, after the box has
    // closed.
    const QScopedValueRollback guard(errorBoxOpen, true);
    QMessageBox box(QMessageBox::Critical, title(), message + QLatin1Char('.'), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // exec() runs a nested event loop. Handlers that fail while the box is open reach showError
    // again, and it returns at once.
    box.exec();
}
