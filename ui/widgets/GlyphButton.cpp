/*
 * Paints the button in the style's own passes: first the face, then the glyph at a fixed indent
 * and vertically centred, then the caption with its icon removed and its area starting just right
 * of the glyph, and last the focus frame. For example, on a button 30 high with a 16-pixel glyph
 * and indent 2, the glyph fills x 2 to 17 at y 7, and the caption is centred from x 18.
 */
#include "ui/widgets/GlyphButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

GlyphButton::GlyphButton(QWidget* parent)
    : QPushButton(parent)
{
}

void GlyphButton::setGlyphIndent(int pixels)
{
    indent = pixels;
    // A changed indent moves both the glyph and the caption, so the button is repainted.
    update();
}

void GlyphButton::paintEvent(QPaintEvent* event)
{
    if (icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The style's own pieces of a push button (its face, caption and focus frame), with the
    // glyph taken out of the caption and drawn at its place.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QSize glyphSize = iconSize();
    const QRect glyph(QPoint(indent, (height() - glyphSize.height()) / 2), glyphSize);
    // A sunken or checked button moves its glyph by the style's press offsets, as the style does
    // with the caption.
    const bool pressed = option.state & (QStyle::State_Sunken | QStyle::State_On);
    const QPoint shift = pressed
        ? QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this))
        : QPoint();
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(
        &painter, glyph.translated(shift), Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);

    QStyleOptionButton caption = option;
    caption.icon = QIcon();
    caption.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // right() is left + width − 1, so the caption starts on the first column past the glyph.
    caption.rect.setLeft(glyph.right() + 1);
    painter.drawControl(QStyle::CE_PushButtonLabel, caption);

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the base option fields (state, palette, direction and so on); the rectangle
        // is set next.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
