// The notepad's layout: Qt's plain text layout, with long lines wrapped in linear time.
//
// QPlainTextDocumentLayout wraps a paragraph with Qt's word wrap, which takes time in the
// square of a paragraph's length when the paragraph has no break opportunities (a roll of
// many dice joined by "+"). Long paragraphs are laid out here by notepad::wrapLines instead,
// into the same screen lines; short ones are left to Qt, where the difference cannot show.
// Printing takes its lines from the same layout, so it breaks them where the screen does.
#pragma once

#include <QPlainTextDocumentLayout>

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

    const QWidget* view;
    bool reportingSize = false;
};

// Gives notepad a document of its own with a NotepadLayout, holding the text it had.
void useNotepadLayout(QPlainTextEdit& notepad);

// Puts document, filled already, in the place of notepad's document, with a NotepadLayout and
// the notepad's font; the old document goes. The notepad owns the document from now on.
void showInNotepad(QPlainTextEdit& notepad, QTextDocument* document);
