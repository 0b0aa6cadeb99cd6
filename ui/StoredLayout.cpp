#include "ui/StoredLayout.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace StoredLayout {

namespace {

int screenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

QFont scaledFont(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, scaled(font.pixelSize(), factor)));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

} // namespace

double scaleFactor(const QFont& windowFont, int storedDpi)
{
    const int dpi = screenDpi();
    if (dpi == storedDpi || windowFont.pixelSize() <= 0)
        return 1.0;
    QFont onScreen = windowFont;
    onScreen.setPixelSize(
        std::max(1, static_cast<int>(std::lround(windowFont.pixelSize() * dpi / double(storedDpi)))));
    return QFontMetricsF(onScreen).height() / QFontMetricsF(windowFont).height();
}

void scaleChildren(QWidget* window, double factor)
{
    if (factor == 1.0)
        return;
    window->setFont(scaledFont(window->font(), factor));
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Only the stored controls: the inner parts of a control (a text area's scroll
        // bars, "qt_" names) and unnamed helpers follow their control by themselves.
        if (child->isWindow() || child->objectName().isEmpty()
            || child->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r = child->geometry();
        child->setGeometry(scaled(r.x(), factor), scaled(r.y(), factor), scaled(r.width(), factor),
            scaled(r.height(), factor));
        if (child->testAttribute(Qt::WA_SetFont))
            child->setFont(scaledFont(child->font(), factor));
    }
}

QString availableFamily(const QString& storedFamily, bool fixedPitch)
{
    if (QFontDatabase::hasFamily(storedFamily))
        return storedFamily;
    const QString standIn = fixedPitch ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
    if (QFontDatabase::hasFamily(standIn))
        return standIn;
    return QFontDatabase::systemFont(fixedPitch ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont)
        .family();
}

QFont availableFont(QFont stored, bool fixedPitch, int storedTextHeight)
{
    const QString family = availableFamily(stored.family(), fixedPitch);
    const bool standIn = family != stored.family();
    stored.setFamilies({ family });
    if (fixedPitch) {
        stored.setStyleHint(QFont::TypeWriter);
        stored.setFixedPitch(true);
    }
    if (standIn && storedTextHeight > 0) {
        while (stored.pixelSize() > 1 && QFontMetrics(stored).height() > storedTextHeight)
            stored.setPixelSize(stored.pixelSize() - 1);
    }
    return stored;
}

} // namespace StoredLayout
