// Shows that the program is busy while it reads or writes the notes' file, or waits for another
// copy of the program to finish saving it: the window is painted afresh first, so that the
// menu that started the command does not stay painted over it, and the busy cursor shows until
// the work is done. Nothing else is painted meanwhile.
#pragma once

#include <QGuiApplication>
#include <QWidget>

class BusyCursor {
public:
    explicit BusyCursor(QWidget* window)
    {
        if (window)
            window->repaint();
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};
