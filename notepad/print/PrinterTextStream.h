// A text output stream bound to a printer: the text written to it is laid out on pages.
//
// Ordinary characters gather into a run that is drawn at the next control character:
// a tab moves to the next tab stop (every 8 average character widths), a line feed starts a
// new line, a form feed a new page, a carriage return only draws. A run too wide for the rest
// of the line is broken between two characters and continues at the left edge. Lines advance
// by the height of their text plus 2, empty lines by the font's character height; a page
// ends when less than twice the finished line's height is left below it.
//
// Two cases the rules above cannot place are settled here: a character wider than the whole
// page goes alone on its own line, and a line of text that would reach below the bottom of
// the page (possible only after empty lines) goes to the next page, keeping its tab indent.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QColor;
class QFont;

namespace notepad {

class PrintSurface;
struct RunPiece;

class PrinterTextStream {
public:
    // How the longest fitting beginning of a run is found: the longest piece of run from begin
    // whose width on surface is at most room, or an empty piece when not even one character
    // fits. None (the default) is RunFitter's search; the tests and the benchmark lay the same
    // text out with a plain rule to compare against.
    using Fitting = RunPiece (*)(const PrintSurface& surface, QStringView run, qsizetype begin, int room);

    explicit PrinterTextStream(PrintSurface& surface, Fitting fitting = nullptr);

    // Begins the job and its first page at the top-left corner. Throws PrinterError when the
    // printer cannot be opened.
    void open();
    void setFont(const QFont& font, const QColor& color);
    // Lays out text, which may hold control characters; may be called with pieces of a line.
    void write(QStringView text);
    // Draws what is still pending, finishes the last page and ends the job.
    void close();

    bool isOpen() const { return m_open; }

private:
    void act(char16_t control);
    void drawPendingRun();
    void drawPiece(const RunPiece& piece);
    void moveToTabStop();
    void newLine();
    void newPage();

    PrintSurface& m_surface;
    Fitting m_fitting;
    bool m_open = false;
    int m_x = 0;
    int m_y = 0;
    int m_lineHeight = 0; // 0 while nothing is drawn on the line
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QString m_pending;
};

// Prints the notepad's displayed lines as one job: each line followed by a line break, in
// the given font and colour. No lines print one empty page.
void printLines(PrintSurface& surface, const QFont& font, const QColor& color, const QStringList& lines);

} // namespace notepad
