// The notepad's layout: Qt's plain text layout, with long lines wrapped in linear time, and
// lines wrapped anew for a new width only once they come into view.
//
// QPlainTextDocumentLayout wraps a paragraph with Qt's word wrap, which takes time in the
// square of a paragraph's length when the paragraph has no break opportunities (a roll of
// many dice joined by "+"). Long paragraphs are laid out here by notepad::wrapLines instead,
// into the same screen lines; short ones are left to Qt, where the difference cannot show.
// Printing takes its lines from the same layout, so it breaks them where the screen does.
#pragma once

#include <QPlainTextDocumentLayout>

#include <memory>

class QPlainTextEdit;

class NotepadLayout : public QPlainTextDocumentLayout {
    Q_OBJECT
public:
    // view: the widget the text is shown in, whose width the notepad gives its lines.
    NotepadLayout(QTextDocument* document, const QWidget* view);

    QRectF blockBoundingRect(const QTextBlock& block) const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layOutBlock(const QTextBlock& block);
    // The width the view gives its lines.
    qreal lineWidth() const;
    // Whether a block's layout has no lines yet, or lines made for another width.
    bool needsLayout(const QTextLayout& layout) const;

    const QWidget* view;
    bool reportingSize = false;
};

// A new, empty document for notepad, laid out by a NotepadLayout in the notepad's font.
std::unique_ptr<QTextDocument> newNotepadDocument(const QPlainTextEdit& notepad);

// Puts document in the place of notepad's document. Returns the old document when
// it was given to the notepad this way; the editor deletes the one it made itself.
//
// A document put in place of another is laid out anew whole, which in Qt costs a text layout
// object for every line, laid out or not. Text put into it after it is shown costs layout
// only for the lines that come into view.
std::unique_ptr<QTextDocument> showInNotepad(QPlainTextEdit& notepad, std::unique_ptr<QTextDocument> document);

// Gives notepad a document of its own with a NotepadLayout, holding the text it had.
void useNotepadLayout(QPlainTextEdit& notepad);
