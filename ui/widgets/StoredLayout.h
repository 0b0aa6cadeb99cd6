// Windows are built from layouts stored in pixels for one screen density. StoredLayout adapts
// such a layout to the screen a window opens on: the window font's line height, carried from
// the stored density to the screen's, gives the ratio by which every position, size and font
// of the layout is scaled. A window's position on the screen is never scaled.
#pragma once

#include <QRect>

class QFont;
class QString;
class QWidget;

class StoredLayout {
public:
    StoredLayout(int storedDpi, int storedLineHeight, int screenDpi);

    // The layout of a window about to be built on the screen it will open on.
    static StoredLayout forWindow(const QWidget* window, int storedDpi, int storedLineHeight);

    int scaled(int stored) const;
    QRect scaled(const QRect& stored) const;

    // Moves and sizes a control from the stored geometry it was built with.
    void place(QWidget* control) const;
    // Places every stored control inside container, at any depth. The inner parts of a
    // control (a text area's scroll bars, named "qt_...") follow their control by themselves.
    void placeAll(QWidget* container) const;

    // A font of the stored pixel height, scaled; in the given family where the desktop has it,
    // else in the desktop's ordinary sans-serif family.
    QFont font(const QString& family, int storedPixelSize, bool bold = false) const;
    // The same for a fixed-pitch font; its stand-in is a fixed-pitch family.
    QFont fixedFont(const QString& family, int storedPixelSize) const;
    // The window font, whose line height the layout was drawn around: a stand-in family
    // is made no taller than that, so the stored controls still hold their texts.
    QFont windowFont(const QString& family, int storedPixelSize) const;

private:
    int lineHeight; // the window font's line height on this screen
    int storedLineHeight;
};
