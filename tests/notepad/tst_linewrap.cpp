// Long lines wrapped in linear time must still break where Qt's own word wrap breaks them.
#include "notepad/LineWrap.h"

#include <QFont>
#include <QTest>
#include <QTextLayout>

namespace {

// One screen line of a layout as the span of text it covers, start and length in UTF-16 units; the
// defaulted equality lets two whole layouts be compared as lists, so lines match by where they
// break and not by where they are drawn.
struct ScreenLine {
    int start;
    int length;
    bool operator==(const ScreenLine&) const = default;
};

// Reads the lines back in layout order; positions and widths are left out, so a layout wrapped
// elsewhere and Qt's own match when every line covers the same characters.
QList<ScreenLine> screenLines(const QTextLayout& layout)
{
    QList<ScreenLine> lines;
    for (int i = 0; i < layout.lineCount(); ++i)
        lines.append({ layout.lineAt(i).textStart(), layout.lineAt(i).textLength() });
    return lines;
}

// The first screen line where two layouts differ, and the lines around it.
QString firstDifference(
    const QString& text, const QList<ScreenLine>& lines, const QList<ScreenLine>& expected)
{
    // Stops at the first line that differs, or at the shorter list's size when one list is the
    // start of the other, e.g. 12 lines against 13 gives 12.
    qsizetype at = 0;
    while (at < lines.size() && at < expected.size() && lines[at] == expected[at])
        ++at;
    const auto around = [&](const QList<ScreenLine>& layout) {
        QStringList parts;
        for (qsizetype i = std::max<qsizetype>(0, at - 1); i < std::min(layout.size(), at + 2); ++i)
            parts.append(u'[' + text.mid(layout[i].start, layout[i].length) + u']');
        return parts.join(u' ');
    };
    return QStringLiteral("line %1: %2, Qt: %3").arg(at).arg(around(lines), around(expected));
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

// Qt's own layout with its word wrap, line by line as QPlainTextEdit makes it.
QList<ScreenLine> qtWordWrap(const QString& text, const QFont& font, qreal width)
{
    QTextLayout layout(text, font);
    // The reference is laid out with the same wrap mode the wrapped layout is given, so the two
    // can only differ in where lines end.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each new line gets the full width and Qt decides where it ends; the loop stops when
    // createLine returns an invalid line, that is when the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
    }
    layout.endLayout();
    return screenLines(layout);
}

} // namespace

class TestLineWrap : public QObject {
    Q_OBJECT

private slots:
    void sameLinesAsQtWordWrap_data();
    void sameLinesAsQtWordWrap();
    void linesStackFromTheLeftMargin();
    void otherWrapModesAreKept();
};

void TestLineWrap::sameLinesAsQtWordWrap_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("prose") << repeated(QStringLiteral("The quick brown fox jumps over the lazy dog. "), 12);
    QTest::newRow("dice joined by plus")
        << repeated(QStringLiteral("3+5+[1]+6+"), 60) + QStringLiteral("2 = 117");
    QTest::newRow("digits only") << repeated(QStringLiteral("1234567890"), 50);
    QTest::newRow("words, then a stretch without breaks, then words") << QStringLiteral("1: rolled ")
            + repeated(QStringLiteral("6+"), 300) + QStringLiteral("6 = 1806 and more words");
    QTest::newRow("stretches split by single spaces")
        << repeated(repeated(QStringLiteral("4+"), 37) + u' ', 8);
    QTest::newRow("runs of spaces") << repeated(QStringLiteral("word") + QString(23, u' '), 20);
    QTest::newRow("a space at every width")
        << repeated(QStringLiteral("a "), 150) + repeated(QStringLiteral("ab "), 100);
    QTest::newRow("tabs") << repeated(QStringLiteral("roll\t12\t"), 60);
    QTest::newRow("no-break spaces join words")
        << repeated(QStringLiteral("1") + QChar(0x00A0) + QStringLiteral("2+"), 150);
    QTest::newRow("hyphens and slashes") << repeated(QStringLiteral("well-known/path-like "), 30);
    QTest::newRow("soft line breaks")
        << repeated(repeated(QStringLiteral("9+"), 70) + QChar::LineSeparator, 5);
    QTest::newRow("ideographs break anywhere") << repeated(QStringLiteral("骰子投掷结果"), 80);
    QTest::newRow("combining marks stay on their letter") << repeated(QStringLiteral("e\u0301+"), 200);
    QTest::newRow("characters beyond the basic plane") << repeated(QStringLiteral("\U0001F3B2+"), 200);
    QTest::newRow("narrow lines, then wide ones, then a stretch") << repeated(QStringLiteral("i i "), 80)
            + repeated(QStringLiteral("WWW "), 40) + repeated(QStringLiteral("i+"), 300)
            + repeated(QStringLiteral(" W"), 30);
    QTest::newRow("ends with spaces") << repeated(QStringLiteral("5+"), 200) + QString(40, u' ');
}

void TestLineWrap::sameLinesAsQtWordWrap()
{
    QFETCH(QString, text);

    // Every row runs in two font families at five widths, from one where hardly any character fits
    // to one that holds long stretches, and the fractional 120.5 checks that widths are not
    // rounded differently.
    for (const QString& family : { QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono") }) {
        const QFont font(family, 11);
        for (const qreal width : { 3.0, 57.0, 120.5, 333.0, 800.0 }) {
            QTextLayout layout(text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            // The last argument is the left margin, here 0; linesStackFromTheLeftMargin shows
            // lines start at that x.
            notepad::wrapLines(layout, text, width, 0);

            const QList<ScreenLine> expected = qtWordWrap(text, font, width);
            const QList<ScreenLine> lines = screenLines(layout);
            QVERIFY2(lines == expected,
                qPrintable(QStringLiteral("%1 at %2, %3")
                               .arg(family)
                               .arg(width)
                               .arg(firstDifference(text, lines, expected))));
            // The wrap mode the layout came with must still be on it after wrapLines.
            QCOMPARE(layout.textOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        }
    }
}

void TestLineWrap::linesStackFromTheLeftMargin()
{
    // 400 copies of "2+" make 800 characters without a space, so every break falls inside the
    // stretch.
    QTextLayout layout(repeated(QStringLiteral("2+"), 400), QFont(QStringLiteral("DejaVu Sans"), 11));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // wrapLines gives back the height of all its lines together, with every line placed at x 4.
    const qreal height = notepad::wrapLines(layout, layout.text(), 200, 4);

    QVERIFY(layout.lineCount() > 3);
    qreal top = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // Lines stack with no gap: each line's top is the sum of the heights above it, e.g. the
        // second line starts at the first line's height.
        QCOMPARE(line.position(), QPointF(4, top));
        QVERIFY(line.naturalTextWidth() <= 200);
        top += line.height();
    }
    // The height returned must equal that sum, the bottom of the last line.
    QCOMPARE(height, top);
}

void TestLineWrap::otherWrapModesAreKept()
{
    const QString text = repeated(QStringLiteral("word "), 100);
    // For the three other modes only the number of lines is compared with Qt's own layout at the
    // same width, and the mode must be left as it was.
    for (const auto mode : { QTextOption::NoWrap, QTextOption::WordWrap, QTextOption::WrapAnywhere }) {
        QTextLayout layout(text, QFont(QStringLiteral("DejaVu Sans"), 11));
        QTextOption option;
        option.setWrapMode(mode);
        layout.setTextOption(option);
        notepad::wrapLines(layout, text, 150, 0);

        QTextLayout qt(text, QFont(QStringLiteral("DejaVu Sans"), 11));
        qt.setTextOption(option);
        qt.beginLayout();
        for (QTextLine line = qt.createLine(); line.isValid(); line = qt.createLine())
            line.setLineWidth(150);
        qt.endLayout();
        QCOMPARE(layout.lineCount(), qt.lineCount());
        QCOMPARE(layout.textOption().wrapMode(), mode);
    }
}

QTEST_MAIN(TestLineWrap)
#include "tst_linewrap.moc"
