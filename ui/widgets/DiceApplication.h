// The application object: its title, and the one place that reports a failed command.
//
// Every command of the program runs in an event handler. A command that fails throws;
// the exception leaves the handler, reaches notify() here, and the user sees the message
// in the error box while the program runs on.
#pragma once

#include <QApplication>

class QString;

class DiceApplication : public QApplication {
    Q_OBJECT
public:
    // Caption of the error box and the name of the program on the desktop.
    static const QString& title();

    DiceApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The error box: the message followed by ".", stop icon, one OK button; every window
    // of the program is disabled while it is open.
    static void showError(const QString& message);
};
