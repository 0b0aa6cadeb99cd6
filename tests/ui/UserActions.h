// What the tests do in the program's windows as a user would: answer the next modal dialog or
// message box (the test starts the command that opens it, and the answer runs once the box is
// up), and type into the windows' fields.
#pragma once

#include "ui/odds/OddsWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QTest>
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

// Accepts the next message box once it is up; text then holds what it said.
inline void acceptNextMessageBox(QString& text)
{
    answerNextModal<QMessageBox>([&text](QMessageBox* box) {
        text = box->text();
        box->accept();
    });
}

// Types a target into the odds window's field, over what it held.
inline void typeTarget(TOddsWindow& odds, int target)
{
    odds.Target->setFocus();
    odds.Target->selectAll();
    QTest::keyClicks(odds.Target, QString::number(target));
    QCOMPARE(odds.Target->value(), target);
}
