#include "ui/widgets/ReadableColour.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    const auto channel = [share](float a, float b) { return a + (b - a) * float(share); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // In the 8 bits a channel is painted with, so that the contrast measured is the one shown.
    return QColor(QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
        channel(a.blueF(), b.blueF()), a.alphaF())
                      .rgba());
}

} // namespace

double contrastRatio(const QColor& first, const QColor& second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double ratio)
{
    if (contrastRatio(colour, background) >= ratio)
        return colour;
    // Towards the extreme on the colour's own side of the background first, so that a light
    // colour stays light; the other extreme where that one cannot reach the ratio.
    const double backgroundLuminance = relativeLuminance(background);
    const bool lighter = relativeLuminance(colour) >= backgroundLuminance;
    for (const QColor extreme :
        { QColor(lighter ? Qt::white : Qt::black), QColor(lighter ? Qt::black : Qt::white) }) {
        if (contrastRatio(extreme, background) < ratio)
            continue;
        // Along the way the luminance moves steadily towards the extreme's, so "beyond the
        // background and far enough from it" turns true once and stays true: halve the interval
        // to the least share of the way that is enough.
        const bool towardsWhite = extreme == QColor(Qt::white);
        const auto enough = [&](double share) {
            const QColor candidate = mixed(colour, extreme, share);
            const bool beyond = towardsWhite == (relativeLuminance(candidate) >= backgroundLuminance);
            return beyond && contrastRatio(candidate, background) >= ratio;
        };
        double high = 1;
        double low = 0;
        for (int step = 0; step < 16; ++step) {
            const double share = (high + low) / 2;
            (enough(share) ? high : low) = share;
        }
        return mixed(colour, extreme, high);
    }
    return contrastRatio(Qt::black, background) >= contrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                        : QColor(Qt::white);
}
