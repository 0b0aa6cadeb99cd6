// The printing layout on a surface with known metrics: where each run lands, where pages
// break, and that the fast fitting search finds what the plain rule finds.
#include "notepad/print/PrinterTextStream.h"
#include "notepad/print/RunFitter.h"
#include "tests/notepad/FakePrintSurface.h"
#include "tests/notepad/OneByOneFitting.h"

#include <QColor>
#include <QFont>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBoundaryFinder>

using notepad::PrinterTextStream;
using notepad::RunFitter;
using notepad::RunPiece;

namespace {
// Builds count copies of line, each ending in '\n'; for example lines("a", 3) gives "a\na\na\n"
// and a count of 0 gives an empty string.
QString lines(const QString& line, int count)
{
    return (line + u'\n').repeated(count);
}
} // namespace

class TestPrinterTextStream : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void printLines_data();
    void printLines();
    void searchAgreesWithOneByOne_data();
    void searchAgreesWithOneByOne();
    void piecesEndBetweenCharacters();
    void longRunIsMeasuredFewTimes();
};

// Page 100 x 100, characters 10 x 10 ('1' is 1 wide, 'W' 150 wide, 'H' 20 high), tab
// stops every 80. A line with text advances 12, an empty line 10.
void TestPrinterTextStream::layout_data()
{
    // Each expected value lists the drawn runs as "[text x,y]" in drawing order, with " | " where
    // a page break falls; the log is trimmed before comparing.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // A '1' is one unit wide, so these runs end at x = 78 and x = 79, just before the tab stop at
    // 80.
    const QString ones78(78, u'1');
    const QString ones79(79, u'1');
    QTest::newRow("text starts at the top-left corner") << "abc\r\n"
                                                        << "[abc 0,0]";
    // An empty text still gives one page, but with nothing drawn and no break, so the trimmed log
    // is empty.
    QTest::newRow("nothing written prints one empty page") << ""
                                                           << "";
    QTest::newRow("tab moves to the next stop") << "a\tb"
                                                << "[a 0,0] [b 80,0]";
    // With 78 units written, the tab reaches the stop at 80 and b fits from 80 to 90; with 79
    // units (next row) the tab goes past that stop, beyond the edge at 100, so b wraps.
    QTest::newRow("tab two units before a stop reaches it") << ones78 + "\tb"
                                                            << "[" + ones78 + " 0,0] [b 80,0]";
    QTest::newRow("tab one unit before a stop passes the edge") << ones79 + "\tb"
                                                                << "[" + ones79 + " 0,0] [b 0,12]";
    // "abcdefgh" is 80 wide; the next stop, 160, lies past the edge at 100, so x starts the next
    // line at 0,12.
    QTest::newRow("tab past the right edge moves the rest to the next line") << "abcdefgh\tx"
                                                                             << "[abcdefgh 0,0] [x 0,12]";
    // The first tab reaches 80 and the second passes the edge; the first line drew no text, so it
    // advances only 10 and x lands at y = 10.
    QTest::newRow("second tab on a line passes the edge") << "\t\tx"
                                                          << "[x 0,10]";
    QTest::newRow("form feed starts a new page") << "ab\fcd"
                                                 << "[ab 0,0] | [cd 0,0]";
    QTest::newRow("form feed first leaves an empty first page") << "\fa"
                                                                << "| [a 0,0]";
    // "ab" is 20 wide, so "cd" is drawn after it at x = 20 on the same line.
    QTest::newRow("carriage return inside a line only draws") << "ab\rcd"
                                                              << "[ab 0,0] [cd 20,0]";
    // Twelve characters at 10 each make 120: the first ten fill exactly 100 and "kl" goes to y =
    // 12.
    QTest::newRow("run wider than the page breaks between characters") << "abcdefghijkl"
                                                                       << "[abcdefghij 0,0] [kl 0,12]";
    // "abcdefghi" ends at 90; "j" fits from 90 to 100, and "k" has no room left.
    QTest::newRow("run fills the line up to the edge") << "abcdefghi\rjk"
                                                       << "[abcdefghi 0,0] [j 90,0] [k 0,12]";
    QTest::newRow("run with no room left goes to the next line") << "abcdefghij\rk"
                                                                 << "[abcdefghij 0,0] [k 0,12]";
    // 'W' is 150 wide, more than the page's 100, so it cannot share a line and takes one of its
    // own.
    QTest::newRow("over-wide character goes alone on its own line") << "aWb"
                                                                    << "[a 0,0] [W 0,12] [b 0,24]";
    QTest::newRow("over-wide character keeps its line to itself") << "W\rb"
                                                                  << "[W 0,0] [b 0,12]";
    QTest::newRow("over-wide characters in a row") << "WW"
                                                   << "[W 0,0] [W 0,12]";
    // 'H' is 20 high, so the line advances 22 instead of 12, the same 2 added as to a 10-high
    // line.
    QTest::newRow("tallest run sets the line height") << "a\rH\nb"
                                                      << "[a 0,0] [H 10,0] [b 0,22]";
    QTest::newRow("seven text lines fill a page and the break follows at once")
        << lines("a", 7) << "[a 0,0] [a 0,12] [a 0,24] [a 0,36] [a 0,48] [a 0,60] [a 0,72] |";
    QTest::newRow("eighth text line starts the next page")
        << lines("a", 7) + "b"
        << "[a 0,0] [a 0,12] [a 0,24] [a 0,36] [a 0,48] [a 0,60] [a 0,72] | [b 0,0]";
    // Ten empty lines at 10 each reach y = 100, exactly the bottom, without a break; an eleventh
    // passes it.
    QTest::newRow("ten empty lines end right at the bottom") << lines("", 10) << "";
    QTest::newRow("eleven empty lines start a new page") << lines("", 11) << "|";
    // Nine empty lines put "a" at y = 90, and its 10 height ends right at the bottom.
    QTest::newRow("text fitting above the bottom after empty lines stays") << lines("", 9) + "a"
                                                                           << "[a 0,90]";
    QTest::newRow("text reaching below the bottom after empty lines moves on") << lines("", 10) + "a"
                                                                               << "| [a 0,0]";
    // Three text lines and six empty ones reach 3·12 + 6·10 = 96; "b" would end at 106, so it
    // moves to a new page. With five empty lines (next row) it starts at 86 and ends at 96.
    QTest::newRow("text lines then empty lines down to the bottom") << lines("a", 3) + lines("", 6) + "b"
                                                                    << "[a 0,0] [a 0,12] [a 0,24] | [b 0,0]";
    QTest::newRow("text lines then empty lines leaving room") << lines("a", 3) + lines("", 5) + "b"
                                                              << "[a 0,0] [a 0,12] [a 0,24] [b 0,86]";
    // After moving to a new page, the line still begins with its tab, so "b" lands at the stop at
    // 80.
    QTest::newRow("moved line keeps its tab indent") << lines("", 10) + "\tb"
                                                     << "| [b 80,0]";
}

// Each row runs twice against the same expected log: once with a null Fitting (the stream's own
// search) and once with longestFittingOneByOne, the plain rule. A fresh surface each time keeps
// the two logs apart.
void TestPrinterTextStream::layout()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // The search, then the plain rule.
    for (PrinterTextStream::Fitting fitting :
        { PrinterTextStream::Fitting(nullptr), PrinterTextStream::Fitting(longestFittingOneByOne) }) {
        FakePrintSurface surface;
        PrinterTextStream stream(surface, fitting);
        stream.open();
        // Opening begins exactly one job and closing ends it, as the job counters checked below
        // confirm.
        QVERIFY(stream.isOpen());
        stream.write(text);
        stream.close();

        QCOMPARE(surface.log.trimmed(), expected);
        QCOMPARE(surface.jobsBegun, 1);
        QCOMPARE(surface.jobsEnded, 1);
        QVERIFY(!stream.isOpen());
    }
}

void TestPrinterTextStream::printLines_data()
{
    // Each entry is one notepad line; pages counts the printed pages, the first included.
    QTest::addColumn<QStringList>("notepadLines");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("pages");

    QTest::newRow("no lines print one empty page") << QStringList() << "" << 1;
    QTest::newRow("each line on its own printed line")
        << QStringList { "ab", "", "cd" } << "[ab 0,0] [cd 0,22]" << 1;
    // The form feed breaks the page inside the first line, and "ef" follows "cd" on the second
    // page at y = 12.
    QTest::newRow("form feed inside a line")
        << QStringList { "ab\fcd", "ef" } << "[ab 0,0] | [cd 0,0] [ef 0,12]" << 2;
}

void TestPrinterTextStream::printLines()
{
    QFETCH(QStringList, notepadLines);
    QFETCH(QString, expected);
    QFETCH(int, pages);

    FakePrintSurface surface;
    // printLines runs the whole job itself, from begin to end, so no stream is opened here.
    notepad::printLines(surface, QFont(), QColor(Qt::black), notepadLines);

    QCOMPARE(surface.log.trimmed(), expected);
    QCOMPARE(surface.pages, pages);
    QCOMPARE(surface.jobsBegun, 1);
    QCOMPARE(surface.jobsEnded, 1);
}

void TestPrinterTextStream::searchAgreesWithOneByOne_data()
{
    QTest::addColumn<int>("spread");

    // Widths from 1 to spread, fixed per character; the widest rows hold characters
    // wider than some rooms tried.
    QTest::newRow("equal widths") << 1;
    QTest::newRow("widths 1 to 5") << 5;
    QTest::newRow("widths 1 to 30") << 30;
    QTest::newRow("widths 1 to 400") << 400;
}

void TestPrinterTextStream::searchAgreesWithOneByOne()
{
    QFETCH(int, spread);

    FakePrintSurface surface;
    // Gives each code unit a fixed width from 1 to spread. For example, 'a' (97) with spread 5
    // gives 97·7919 = 768143, and 768143 mod 5 = 3, so a width of 4. With spread 1 every width is
    // 1.
    surface.widthOf = [spread](QChar c) { return 1 + int(c.unicode() * 7919u % unsigned(spread)); };
    // Letters, spaces, accents that join the letter before them, and surrogate pairs.
    const QStringList alphabet { "a", "b", "m", "w", " ", "e\u0301", "\U0001F600", "1" };
    // Seeding with spread makes each row's hundred samples the same on every run.
    QRandomGenerator random(spread);
    for (int sample = 0; sample < 100; ++sample) {
        QString run;
        // Each of the up to 159 entries is one or two code units, so a run can reach 318 code
        // units.
        const int length = random.bounded(160);
        for (int i = 0; i < length; ++i)
            run += alphabet[random.bounded(alphabet.size())];
        RunFitter search(surface, run);
        // The second begin may fall between a letter and its accent or inside a surrogate pair;
        // such starts are skipped, because a piece begins only at a character boundary.
        for (qsizetype begin : { qsizetype(0), qsizetype(run.size() / 3) }) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
            finder.setPosition(begin);
            if (!finder.isAtBoundary())
                continue;
            // The rooms cover negative and zero widths, 399 just under the widest character of
            // 400, and rooms far larger than any run.
            for (int room : { -1, 0, 1, 7, 50, 100, 399, 1000, 100000 }) {
                const RunPiece fast = search.longestFitting(begin, room);
                const RunPiece plain = longestFittingOneByOne(surface, run, begin, room);
                const QByteArray where
                    = QStringLiteral("sample %1 begin %2 room %3").arg(sample).arg(begin).arg(room).toUtf8();
                QVERIFY2(fast.begin == plain.begin && fast.end == plain.end, where);
                // Sizes are compared only for non-empty pieces; when nothing fits, only the bounds
                // must agree.
                QVERIFY2(fast.isEmpty() || fast.size == plain.size, where);
            }
        }
    }
}

void TestPrinterTextStream::piecesEndBetweenCharacters()
{
    FakePrintSurface surface;
    // Each repeat holds two characters in four code units, an 'e' with a joined accent and a
    // surrogate pair, so a cut at an odd offset would split one of them.
    const QString run = QString("e\u0301\U0001F600").repeated(20); // 4 code units a pair of characters
    RunFitter fitter(surface, run);
    for (int room = 0; room < 400; room += 3) {
        const RunPiece piece = fitter.longestFitting(0, room);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
        finder.setPosition(piece.end);
        // At every room from 0 to 399 in steps of 3, the piece must end on a character boundary
        // and its width must not exceed the room.
        QVERIFY2(finder.isAtBoundary(), qPrintable(QString::number(room)));
        QVERIFY(piece.size.width() <= room);
    }
    // The first character from 0 is the 'e' with its accent, ending at 2; from 2 it is the
    // surrogate pair, ending at 4.
    QCOMPARE(fitter.firstCharacter(0).end, 2);
    QCOMPARE(fitter.firstCharacter(2).end, 4);
}

// A 4096-character line broken into 80-character printed lines: the plain rule measures it
// thousands of times per printed line; the search a handful.
void TestPrinterTextStream::longRunIsMeasuredFewTimes()
{
    FakePrintSurface surface;
    // Widths run from 5 to 15, so a room of 800 always holds at least 53 characters and every
    // piece is non-empty, which lets the loop below move forward.
    surface.widthOf = [](QChar c) { return 5 + int(c.unicode() % 11); };
    QString run;
    for (int i = 0; i < 4096; ++i)
        run += QChar(u'a' + i * 7 % 26);
    RunFitter fitter(surface, run);
    int printedLines = 0;
    // Each printed line starts where the previous piece ended; the loop counts the lines until the
    // run is used up.
    for (qsizetype begin = 0; begin < run.size(); ++printedLines)
        begin = fitter.longestFitting(begin, 800).end;
    // On average the search may measure at most 8 times per printed line.
    QVERIFY2(surface.measurements <= 8 * printedLines, qPrintable(QString::number(surface.measurements)));
}

QTEST_GUILESS_MAIN(TestPrinterTextStream)
#include "tst_printertextstream.moc"
