// What printing takes from the notepad: its lines as displayed (wrapped at the notepad's
// width) and its font sized for the printer.
#pragma once

#include <QStringList>

class QFont;
class QTextDocument;

namespace notepad {

// The longest displayed line that is printed; the rest of a longer one is left out.
inline constexpr qsizetype MaxPrintedLineLength = 4096;

// The document's lines as its layout displays them, each cut to MaxPrintedLineLength
// characters. A last displayed line that is empty is not counted, so a text that ends with
// a line break prints like one without it, and an empty document gives no lines. Blocks not
// yet laid out are laid out now: call this once the notepad has its width.
QStringList displayedLines(const QTextDocument& document);

// The notepad's font for the printer: the same face and style, sized in whole points.
// A font sized in pixels is converted at the screen's vertical resolution screenDpiY;
// on a printer a pixel is a printer dot, which would make the text tiny.
QFont printerFont(const QFont& notepadFont, qreal screenDpiY);

} // namespace notepad
