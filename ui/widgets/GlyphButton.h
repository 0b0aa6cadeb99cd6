// A push button whose glyph stands a fixed distance from the button's left edge, with the
// caption centred in the space to the right of the glyph; a plain push button centres the two
// together. Without a glyph it is a plain push button.
#pragma once

#include <QPushButton>

class GlyphButton : public QPushButton {
    Q_OBJECT
public:
    explicit GlyphButton(QWidget* parent = nullptr);

    // The distance in pixels between the button's left edge and its glyph.
    void setGlyphIndent(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int indent = 2;
};
