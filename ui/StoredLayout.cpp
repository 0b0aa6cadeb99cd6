/*
 * Scales control geometry and font sizes stored for one DPI to the current screen. The scale
 * factor comes from the rounded screen line height over the stored line height, so all sizes grow
 * in step with line height. Example: height 13 at 72 DPI on a 96 DPI screen gives 1248/72, which
 * rounds to 17.
 */
#include "ui/StoredLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QWidget>

namespace {

// Rounds value * num / den to the nearest integer, halves away from zero.
int mulDiv(int value, int num, int den)
{
    const long long product = static_cast<long long>(value) * num;
    const long long half = den / 2;
    // Integer division truncates toward zero, so half is added or subtracted first: mulDiv(-5,3,2)
    // is (-15-1)/2 = -8 for -7.5.
    return static_cast<int>(product >= 0 ? (product + half) / den : (product - half) / den);
}

// Missing families fall back silently and unpredictably, so the fallback is chosen here.
QString availableFamily(const QString& wanted)
{
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

StoredLayout::StoredLayout(int storedDpi, int storedLineHeight, int screenDpi)
    : lineHeight(mulDiv(storedLineHeight, screenDpi, storedDpi))
    , storedLineHeight(storedLineHeight)
{
}

StoredLayout StoredLayout::forWindow(const QWidget* window, int storedDpi, int storedLineHeight)
{
    return StoredLayout(storedDpi, storedLineHeight, window->logicalDpiY());
}

int StoredLayout::scaled(int stored) const
{
    // The ratio is rounded line height over stored line height, not the DPI ratio;
    // storedLineHeight must not be zero.
    return mulDiv(stored, lineHeight, storedLineHeight);
}

QRect StoredLayout::scaled(const QRect& stored) const
{
    return QRect(scaled(stored.x()), scaled(stored.y()), scaled(stored.width()), scaled(stored.height()));
}

void StoredLayout::place(QWidget* control) const
{
    // The geometry is replaced with its scaled form, so placing one control twice scales it twice.
    control->setGeometry(scaled(control->geometry()));
}

QFont StoredLayout::font(const QString& family, int storedPixelSize, bool bold) const
{
    QFont result(availableFamily(family));
    // The pixel size is scaled like geometry, so text keeps its proportion to the controls.
    result.setPixelSize(scaled(storedPixelSize));
    result.setBold(bold);
    return result;
}
