#include "ui/NotepadLayout.h"

#include "notepad/LineWrap.h"

#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>

namespace {

// Below this many characters Qt's own wrap costs next to nothing, whatever the text.
constexpr int LongBlock = 1000;

bool isLong(const QTextBlock& block)
{
    return block.length() > LongBlock;
}

} // namespace

NotepadLayout::NotepadLayout(QTextDocument* document, const QWidget* view)
    : QPlainTextDocumentLayout(document)
    , view(view)
{
}

QRectF NotepadLayout::blockBoundingRect(const QTextBlock& block) const
{
    // Qt lays a block out here when it has no lines yet; a long one gets its lines first.
    if (block.isValid() && block.layout()->lineCount() == 0 && isLong(block))
        const_cast<NotepadLayout*>(this)->layOutBlock(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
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
    // width less the margins on both sides (no width: no wrap), the lines from the margin.
    QTextDocument* text = document();
    const qreal margin = text->documentMargin();
    QTextLayout* layout = block.layout();
    layout->setTextOption(text->defaultTextOption());
    const qreal width = (view->width() > 0 ? view->width() : qreal(INT_MAX)) - 2 * margin;
    notepad::wrapLines(*layout, block.text(), width, margin);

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
