// Answers the next modal dialog or message box from inside a test: the test starts the
// command that opens it, and the answer runs once the box is up.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Calls answer(box) with the first application-modal widget that appears, polling briefly.
inline void answerNextModal(std::function<void(QWidget*)> answer, int triesLeft = 200)
{
    QTimer::singleShot(10, qApp, [answer = std::move(answer), triesLeft]() mutable {
        if (QWidget* box = QApplication::activeModalWidget())
            answer(box);
        else if (triesLeft > 0)
            answerNextModal(std::move(answer), triesLeft - 1);
    });
}
