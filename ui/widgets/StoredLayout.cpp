/*
 * Scales a layout stored for one screen density onto the current one. The constructor turns the
 * stored line height into lineHeight at the screen's DPI, and every scaled value is stored ×
 * lineHeight / storedLineHeight, rounded. For example, stored DPI 96, stored line height 13 and
 * screen DPI 144 give lineHeight 20, and then a stored 100 becomes 154. Fonts take the same scale
 * for their pixel size.
 */
#include "ui/widgets/StoredLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace {

// Rounds value * num / den to the nearest integer, halves away from zero.
int mulDiv(int value, int num, int den)
{
    // Done in 64 bits, so the product of two large ints cannot overflow before the division.
    const long long product = static_cast<long long>(value) * num;
    const long long half = den / 2;
    // Halves round away from zero on both sides: 7/2 gives 4, and −7/2 gives −4.
    return static_cast<int>(product >= 0 ? (product + half) / den : (product - half) / den);
}

// Missing families fall back silently and unpredictably, so the fallback is chosen here.
QString availableFamily(const QString& wanted, QFontDatabase::SystemFont standIn = QFontDatabase::GeneralFont)
{
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    // The real family behind the desktop's choice, not an alias such as "Sans Serif", so
    // that the font dialog lists its styles.
    return QFontInfo(QFontDatabase::systemFont(standIn)).family();
}

} // namespace

// mulDiv divides by storedDpi here and by storedLineHeight in scaled(), so neither may be zero.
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
    return mulDiv(stored, lineHeight, storedLineHeight);
}

QRect StoredLayout::scaled(const QRect& stored) const
{
    return QRect(scaled(stored.x()), scaled(stored.y()), scaled(stored.width()), scaled(stored.height()));
}

void StoredLayout::place(QWidget* control) const
{
    // Scales whatever geometry the control has now, so a second call scales it again.
    control->setGeometry(scaled(control->geometry()));
}

void StoredLayout::placeAll(QWidget* container) const
{
    // findChildren searches recursively. Each control's geometry is relative to its parent, so
    // scaling each one by itself scales the whole tree.
    const auto controls = container->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        const QString name = control->objectName();
        // Skips separate windows, unnamed controls, and Qt's own internal children, whose names
        // begin with "qt_".
        if (!control->isWindow() && !name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            place(control);
    }
}

QFont StoredLayout::font(const QString& family, int storedPixelSize, bool bold) const
{
    QFont result(availableFamily(family));
    result.setPixelSize(scaled(storedPixelSize));
    result.setBold(bold);
    return result;
}

QFont StoredLayout::fixedFont(const QString& family, int storedPixelSize) const
{
    QFont result(availableFamily(family, QFontDatabase::FixedFont));
    result.setPixelSize(scaled(storedPixelSize));
    // Asks for a typewriter face and fixed pitch, so even a substituted family keeps monospaced
    // columns.
    result.setStyleHint(QFont::TypeWriter);
    result.setFixedPitch(true);
    return result;
}

QFont StoredLayout::windowFont(const QString& family, int storedPixelSize) const
{
    QFont result = font(family, storedPixelSize);
    // Only a substituted family is shrunk. One pixel at a time, it goes down until its line height
    // fits lineHeight or its size reaches 1.
    if (result.family() != family) {
        while (result.pixelSize() > 1 && QFontMetrics(result).height() > lineHeight)
            result.setPixelSize(result.pixelSize() - 1);
    }
    return result;
}
