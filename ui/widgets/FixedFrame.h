// The frame of a window that the user cannot resize. Qt tells an X11 window manager through the
// Motif hints of every framed window that it may be resized, whatever its size constraints, and
// window managers that read the hints then draw resize handles and offer "Size" in the window's
// menu. FixedFrame takes resizing out of those hints each time its window shows, and leaves
// everything else Qt wrote there; elsewhere than on X11 it does nothing.
#pragma once

#include <QObject>

class QWidget;

class FixedFrame : public QObject {
public:
    // Watches window, which owns it.
    explicit FixedFrame(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeResizing();
    QWidget* window;
};
