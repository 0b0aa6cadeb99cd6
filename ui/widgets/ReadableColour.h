// Colours that stay readable on whatever background the desktop's palette gives: the contrast
// of two colours as the web's accessibility guidelines measure it (1 for equal colours, 21 for
// black on white), and a colour moved just far enough to reach a wanted contrast.
#pragma once

#include <QColor>

double contrastRatio(const QColor& first, const QColor& second);

// colour itself where it stands out from background by at least ratio; else colour mixed
// towards black or white, whichever lies further from the background, as little as reaches
// the ratio (or all the way, where even that falls short).
QColor readableOn(const QColor& colour, const QColor& background, double ratio);
