// Word wrap that stays linear in the length of a line.
//
// Qt's word wrap (QTextOption::WrapAtWordBoundaryOrAnywhere) measures the whole word that
// does not fit before it falls back to breaking inside it. A stretch of text with no break
// opportunity (dice joined by "+", a long number) is one word, so every screen line made from
// it measures the rest of the stretch again: a line of a million dice took minutes to wrap.
// wrapLines gives the same screen lines in time proportional to the text.
#pragma once

#include <QtGlobal>

class QString;

class QTextLayout;

namespace notepad {

// Lays out all of layout's text in screen lines of lineWidth, placed one below the other from
// (left, 0), each with its leading included, as the notepad shows them. text is the layout's
// text, given apart because the layout of a document's block does not hand it out. With the
// layout's wrap mode WrapAtWordBoundaryOrAnywhere, the lines are those Qt's own word wrap
// makes; any other wrap mode is used as it is. Returns the height of the lines.
qreal wrapLines(QTextLayout& layout, const QString& text, qreal lineWidth, qreal left);

} // namespace notepad
