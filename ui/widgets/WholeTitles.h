// Keeps message boxes and progress boxes wide enough for their title. Qt sizes them by their
// text and buttons only, so a short message left the window manager too little room, and it cut
// the title ("Tambl... Roller"). Installed once on the application, it widens every such box
// as it is first shown, to the title's width in a bold title-bar font plus room for the frame's
// icon and buttons.
#pragma once

#include <QObject>

class QWidget;

class WholeTitles : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The least width that shows box's whole title.
    static int widthForTitle(const QWidget& box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
