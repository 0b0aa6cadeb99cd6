// The notepad's displayed lines as printing sees them, taken from a real notepad control,
// and the notepad's font sized for the printer.
#include "notepad/print/NotepadPrintSource.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTest>

using notepad::displayedLines;

class TestNotepadPrintSource : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void wrappedLinesFollowTheNotepadWidth();
    void printerFont_data();
    void printerFont();
};

namespace {
// A notepad shown at a fixed size, as the main window holds it.
struct Notepad {
    QPlainTextEdit edit;

    // Uses a fixed monospace font, so only the width passed in decides where lines wrap. The
    // control is resized and shown before any test reads lines from it, so the lines follow a
    // real, sized control.
    explicit Notepad(const QString& text, int width = 400)
    {
        edit.setFont(QFont("DejaVu Sans Mono", 10));
        edit.resize(width, 300);
        edit.setPlainText(text);
        edit.show();
    }
};
} // namespace

// Each row gives the notepad text, whether wrapping stays on, and the lines printing should get.
// The lines() slot below fetches these by column name.
void TestNotepadPrintSource::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty notepad has no lines") << "" << true << QStringList();
    QTest::newRow("final line break is not counted") << "ab\ncd\n" << true << QStringList { "ab", "cd" };
    // For "ab\n\n\n" the document holds the blocks "ab", "", "" and "", and only the last empty
    // one is dropped. That leaves three lines.
    QTest::newRow("only the last empty line is dropped") << "ab\n\n\n"
                                                         << true << QStringList { "ab", "", "" };
    QTest::newRow("empty lines inside are kept")
        << "\nab\n\ncd" << true << QStringList { "", "ab", "", "cd" };
    // Tab and form feed are ordinary characters here, not line ends, so the whole text stays one
    // line.
    QTest::newRow("tabs and form feeds stay in the line") << "a\tb\fc" << true << QStringList { "a\tb\fc" };
    QTest::newRow("soft line break ends a displayed line")
        << QString("ab") + QChar::LineSeparator + "cd" << true << QStringList { "ab", "cd" };
    // Wrapping is off, so the 5000 characters stay one displayed line, and the line is cut to
    // 4096.
    QTest::newRow("long line keeps its first 4096 characters")
        << QString(5000, u'x') << false << QStringList { QString(4096, u'x') };
    // 4095 characters plus a two-unit surrogate pair makes 4097 units. Cutting at 4096 would split
    // the pair, so the whole pair goes and 4095 remain.
    QTest::newRow("surrogate pair at the cut is left out whole")
        << QString(4095, u'x') + "\U0001F600" << false << QStringList { QString(4095, u'x') };
}

void TestNotepadPrintSource::lines()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(QStringList, expected);

    Notepad notepad(text);
    // Turning wrapping off after construction must still take effect before the lines are read.
    if (!wrap)
        notepad.edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    QCOMPARE(displayedLines(*notepad.edit.document()), expected);
}

void TestNotepadPrintSource::wrappedLinesFollowTheNotepadWidth()
{
    QString paragraph;
    // Builds "word1 word2 … word60" with single spaces, too wide for a 300-pixel notepad.
    for (int i = 1; i <= 60; ++i)
        paragraph += QStringLiteral("word%1 ").arg(i);
    paragraph = paragraph.trimmed();

    Notepad notepad(paragraph + "\nshort", 300);
    const QStringList narrow = displayedLines(*notepad.edit.document());
    QVERIFY(narrow.size() > 3);
    QCOMPARE(narrow.last(), "short");
    // The wrapped pieces of the paragraph join back to it exactly, so wrapping neither drops nor
    // adds characters and the spaces stay at the ends of lines.
    QCOMPARE(narrow.mid(0, narrow.size() - 1).join(QString()), paragraph);
    const QFontMetrics metrics(notepad.edit.font());
    // Leaves out the last two lines: "short" and the paragraph's final piece, which has no
    // trailing space because the paragraph was trimmed.
    for (const QString& line : narrow.mid(0, narrow.size() - 2)) {
        QVERIFY2(line.endsWith(u' '), qPrintable(line)); // broken at a word boundary
        QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= notepad.edit.viewport()->width());
    }

    // Resizing rewraps the same document, so displayedLines reports the current width and not a
    // width captured earlier.
    notepad.edit.resize(600, 300);
    const QStringList wide = displayedLines(*notepad.edit.document());
    QVERIFY(wide.size() < narrow.size());
    QCOMPARE(wide.mid(0, wide.size() - 1).join(QString()), paragraph);
}

void TestNotepadPrintSource::printerFont_data()
{
    QTest::addColumn<QFont>("notepadFont");
    QTest::addColumn<int>("points");

    // At 96 dpi a pixel size converts as px × 72 / 96. So 16 px gives 12 points, and 13 px gives
    // 9.75, which rounds to 10.
    QFont pointSized("DejaVu Sans", 10);
    pointSized.setPointSizeF(10.4);
    QTest::newRow("point size rounds down") << pointSized << 10;
    pointSized.setPointSizeF(10.5);
    QTest::newRow("point size rounds half up") << pointSized << 11;
    QFont pixelSized("DejaVu Sans");
    pixelSized.setPixelSize(16);
    QTest::newRow("16 pixels at 96 dpi is 12 points") << pixelSized << 12;
    pixelSized.setPixelSize(13);
    QTest::newRow("13 pixels at 96 dpi rounds to 10 points") << pixelSized << 10;
    // 0.3 points rounds to 0, which is raised to the one-point minimum.
    pointSized.setPointSizeF(0.3);
    QTest::newRow("never below one point") << pointSized << 1;
}

void TestNotepadPrintSource::printerFont()
{
    QFETCH(QFont, notepadFont);
    QFETCH(int, points);

    // Sets every style flag, so the check below shows they carry over to the printer font.
    notepadFont.setBold(true);
    notepadFont.setItalic(true);
    notepadFont.setUnderline(true);
    notepadFont.setStrikeOut(true);
    const QFont font = notepad::printerFont(notepadFont, 96);

    QCOMPARE(font.pointSize(), points);
    // A pixel size of -1 means the result is sized in points even when the input was sized in
    // pixels.
    QCOMPARE(font.pixelSize(), -1);
    QCOMPARE(font.family(), notepadFont.family());
    QVERIFY(font.bold() && font.italic() && font.underline() && font.strikeOut());
}

// QTEST_MAIN creates the application object the QPlainTextEdit widgets need.
QTEST_MAIN(TestNotepadPrintSource)
#include "tst_notepadprintsource.moc"
