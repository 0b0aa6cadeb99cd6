// Colour schemes a desktop may give the program, for the tests of what stays readable.
#pragma once

#include <QApplication>
#include <QPalette>
#include <QStyle>

// A dark scheme of the kind desktop tools offer: light text on dark greys, the mid and dark
// greys close to the base, and a highlight of the given colour.
inline QPalette darkDesktopPalette(const QColor& highlight)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    dark.setColor(QPalette::AlternateBase, QColor(0x48, 0x48, 0x48));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Light, QColor(0x5a, 0x5a, 0x5a));
    dark.setColor(QPalette::Midlight, QColor(0x4e, 0x4e, 0x4e));
    dark.setColor(QPalette::Mid, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::Dark, QColor(0x23, 0x23, 0x23));
    dark.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    dark.setColor(QPalette::Highlight, highlight);
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// Sets the application's palette for one test and puts the style's own back afterwards.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette& palette) { QApplication::setPalette(palette); }
    ~PaletteScope() { QApplication::setPalette(QApplication::style()->standardPalette()); }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;
};
