// The application object: its title, and the error box in which a failed command ends.
//
// Every command of the program runs in a handler that Qt calls: a slot behind a signal, a
// timer, an event handler. A command that fails throws. Qt's own code is built without
// exception cleanup, so the failure must not travel through it: each such handler is connected
// through guarded() (an event handler runs its command through runGuarded()), which catches the
// failure at the handler's door and shows its message in the error box. The program runs on.
#pragma once

#include <QApplication>

#include <concepts>
#include <functional>
#include <utility>

class QString;

class DiceApplication : public QApplication {
    Q_OBJECT
public:
    // Caption of the error box and the name of the program on the desktop.
    static const QString& title();

    DiceApplication(int& argc, char** argv);

    // Runs command; a failure it throws is shown in the error box.
    static void runGuarded(const std::function<void()>& command);

    // handler, to be connected to a signal or a timer: it runs through runGuarded, with as many
    // of the signal's arguments as it takes.
    template <typename Handler>
    static auto guarded(Handler handler)
    {
        return [handler = std::move(handler)]<typename... Arguments>(Arguments&&... arguments)
            requires std::invocable<Handler&, Arguments...>
        {
            runGuarded([&] { std::invoke(handler, std::forward<Arguments>(arguments)...); });
        };
    }

    // The error box: the message followed by ".", stop icon, one OK button; every window
    // of the program is disabled while it is open.
    static void showError(const QString& message);

protected:
    // The last resort for a failure that a handler let through into Qt: it is logged as a
    // fault of the program, and the event goes unhandled.
    bool notify(QObject* receiver, QEvent* event) override;
};
