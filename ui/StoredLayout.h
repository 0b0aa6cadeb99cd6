// Windows are stored as pixel layouts for one screen density; this adapts them to the
// screen they open on, and stands in available fonts for the stored ones a desktop lacks.
#pragma once

class QFont;
class QString;
class QWidget;

namespace StoredLayout {

// The factor by which a layout stored at storedDpi, with a window font of storedPixelSize,
// is scaled on the current screen: the window font is first scaled by the ratio of the
// densities, then everything by the ratio of that font's new line height to its old one.
double scaleFactor(const QFont& windowFont, int storedDpi);

// Scales the position, size and own font of every child widget of window, and the
// window's own font, by factor. The window's own position and size are left alone.
void scaleChildren(QWidget* window, double factor);

// The family to use for a stored family name: the name itself where the desktop has
// it, else a proportional or fixed-pitch stand-in of the same kind.
QString availableFamily(const QString& storedFamily, bool fixedPitch);

// Replaces the family of a stored font by availableFamily(), keeping everything else.
// A stand-in family is sized so that its line height is at most the stored font's text
// height, where one is given: the stored layout was drawn around text of that height.
QFont availableFont(QFont stored, bool fixedPitch, int storedTextHeight = 0);

} // namespace StoredLayout
