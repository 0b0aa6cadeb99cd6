#include "ui/notes/NotepadLayout.h"

#include "notepad/LineWrap.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>
#include <climits>

namespace {

// Below this many characters Qt's own wrap costs next to nothing, whatever the text.
constexpr int LongBlock = 1000;

bool isLong(const QTextBlock& block)
{
    return block.length() > LongBlock;
}

// Qt's own way: each line as wide as the width allows, below the one before.
void layOutLines(QTextLayout& layout, qreal lineWidth, qreal left)
{
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(left, height));
        height += line.height();
        if (line.leading() < 0)
            height += qCeil(line.leading());
    }
    layout.endLayout();
}

} // namespace

NotepadLayout::NotepadLayout(QTextDocument* document, const QWidget* view)
    : QPlainTextDocumentLayout(document)
    , view(view)
{
}

QRectF NotepadLayout::blockBoundingRect(const QTextBlock& block) const
{
    // Qt lays a block out here when it has no lines yet; the notepad lays out its blocks
    // itself, and again those whose lines were made for another width: a width change leaves
    // the blocks out of view as they were (NotepadEdit::resizeEvent).
    if (block.isValid() && needsLayout(*block.layout()))
        const_cast<NotepadLayout*>(this)->layOutBlock(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
}

qreal NotepadLayout::lineWidth() const
{
    // No width: no wrap.
    return (view->width() > 0 ? view->width() : qreal(INT_MAX)) - 2 * document()->documentMargin();
}

bool NotepadLayout::needsLayout(const QTextLayout& layout) const
{
    if (layout.lineCount() == 0)
        return true;
    // QTextLine keeps widths in 1/64 of a pixel, and an unlimited one clamped.
    return view->width() > 0 && qAbs(layout.lineAt(0).width() - lineWidth()) >= 1.0 / 64;
}

void NotepadLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // An edit inside one paragraph makes Qt lay that paragraph out again at once, its own
    // way. For a long one, Qt is told instead that the paragraph and the next changed: it then
    // only drops their lines, and they are laid out here when next needed.
    const QTextBlock first = document()->findBlock(from);
    const QTextBlock last = document()->findBlock(qMax(0, from + charsRemoved + charsAdded - 1));
    if (first == last && isLong(first)) {
        QPlainTextDocumentLayout::documentChanged(first.position(), 0, first.length() + 1);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
}

void NotepadLayout::layOutBlock(const QTextBlock& block)
{
    // As QPlainTextDocumentLayout lays out a block: the document's text option, the view's
    // width less the margins on both sides, the lines from the margin. Long blocks are wrapped
    // in linear time.
    QTextDocument* text = document();
    const qreal margin = text->documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(text->defaultTextOption());
    if (isLong(block))
        notepad::wrapLines(*layout, block.text(), lineWidth(), margin);
    else
        layOutLines(*layout, lineWidth(), margin);

    const int linesBefore = text->lineCount();
    QTextBlock counted = block;
    counted.setLineCount(block.isVisible() ? layout->lineCount() : 0);
    // The views size their scroll bars from the line count. They ask for blocks' sizes while
    // they do, which may lay blocks out here: that answer would only repeat the question.
    if (text->lineCount() != linesBefore && !reportingSize) {
        const QScopedValueRollback reporting(reportingSize, true);
        emit documentSizeChanged(documentSize());
    }
}

std::unique_ptr<QTextDocument> newNotepadDocument(const QPlainTextEdit& notepad)
{
    auto document = std::make_unique<QTextDocument>();
    // As QPlainTextEdit sets up a document of its own.
    document->setDefaultFont(notepad.document()->defaultFont());
    document->setDefaultTextOption(notepad.document()->defaultTextOption());
    document->setDocumentLayout(new NotepadLayout(document.get(), notepad.viewport()));
    return document;
}

std::unique_ptr<QTextDocument> showInNotepad(QPlainTextEdit& notepad, std::unique_ptr<QTextDocument> document)
{
    std::unique_ptr<QTextDocument> old(notepad.document()->parent() == &notepad ? notepad.document() : nullptr);
    document->setParent(&notepad);
    notepad.setDocument(document.release());
    if (old)
        old->setParent(nullptr);
    return old;
}

void useNotepadLayout(QPlainTextEdit& notepad)
{
    std::unique_ptr<QTextDocument> document = newNotepadDocument(notepad);
    document->setPlainText(notepad.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'));
    document->setModified(false);
    showInNotepad(notepad, std::move(document));
}
