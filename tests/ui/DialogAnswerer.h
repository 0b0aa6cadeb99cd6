// Answers the next modal dialog or message box from inside a test: the test starts the
// command that opens it, and the answer runs once the box is up.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Calls answer(box) with the first application-modal widget that appears, polling briefly.
// With a class given, waits for a modal widget of that class (a message box after a dialog).
template <typename Modal = QWidget>
void answerNextModal(std::function<void(Modal*)> answer, int triesLeft = 300)
{
    QTimer::singleShot(10, qApp, [answer = std::move(answer), triesLeft]() mutable {
        if (auto* box = qobject_cast<Modal*>(QApplication::activeModalWidget()))
            answer(box);
        else if (triesLeft > 0)
            answerNextModal<Modal>(std::move(answer), triesLeft - 1);
    });
}

inline void answerNextModal(std::function<void(QWidget*)> answer)
{
    answerNextModal<QWidget>(std::move(answer));
}
