// Printing for real: the notepad's lines through QPrinter into a PDF file, read back with
// poppler's pdfinfo and pdftotext.
#include "notepad/print/QPrinterSurface.h"
#include "notepad/print/PrinterTextStream.h"
#include "tests/TestRun.h"

#include <QColor>
#include <QFont>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using notepad::QPrinterSurface;

namespace {
// Passes everything on to the real surface and counts the pages the layout asks for.
class PageCounter : public notepad::PrintSurface {
public:
    // Forwards every call to inner. The referenced surface must outlive the counter.
    explicit PageCounter(notepad::PrintSurface& inner)
        : m_inner(inner)
    {
    }
    int pages = 0;

    // Sets the count to 1 rather than adding to it, because a job starts on a page no newPage call
    // made.
    void beginJob() override
    {
        m_inner.beginJob();
        pages = 1;
    }
    void endJob() override { m_inner.endJob(); }
    void newPage() override
    {
        m_inner.newPage();
        ++pages;
    }
    QSize pageSize() const override { return m_inner.pageSize(); }
    void setFont(const QFont& font, const QColor& color) override { m_inner.setFont(font, color); }
    QSize measure(QStringView run) const override { return m_inner.measure(run); }
    int characterHeight() const override { return m_inner.characterHeight(); }
    int averageCharacterWidth() const override { return m_inner.averageCharacterWidth(); }
    void draw(QStringView run, QPoint topLeft) override { m_inner.draw(run, topLeft); }

private:
    notepad::PrintSurface& m_inner;
};

// Returns the program's standard output, or an empty string if it does not finish within 30
// seconds or exits with a non-zero code; the matches below then fail and show the empty output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

void printToPdf(QPrinter& printer, const QString& fileName)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
}
} // namespace

class TestQPrinterSurface : public QObject {
    Q_OBJECT

private slots:
    void printsLinesInOrderOnTheExpectedPages();
    void printerThatCannotOpenIsNotValid();
};

void TestQPrinterSurface::printsLinesInOrderOnTheExpectedPages()
{
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty()
        || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdfinfo and pdftotext (poppler-utils) are needed");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath("notepad.pdf");

    // 150 numbered lines, a form feed before line 60, and one line far wider than the page.
    QStringList lines;
    QString wide;
    // Builds "w001 w002 … w100 ": 100 words of five characters each, 500 characters in all, far
    // wider than a page.
    for (int i = 1; i <= 100; ++i)
        wide += QStringLiteral("w%1 ").arg(i, 3, 10, QLatin1Char('0'));
    for (int i = 1; i <= 150; ++i)
        lines << (i == 60 ? "\f" : "") + QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
    // Inserting the wide line at index 10 leaves 151 lines; it holds no "Line", so the filters
    // below leave it out.
    lines.insert(10, wide);

    QPrinter printer(QPrinter::HighResolution);
    printToPdf(printer, pdf);
    printer.setDocName(QStringLiteral("notes.txt"));
    QPrinterSurface surface(printer);
    PageCounter counter(surface);
    notepad::printLines(counter, QFont("DejaVu Sans Mono", 10), QColor(Qt::black), lines);
    QVERIFY(!surface.failed());
    QCOMPARE(printer.docName(), QStringLiteral("notes.txt"));
    QVERIFY(counter.pages >= 3);

    const QString info = run("pdfinfo", { pdf });
    const QRegularExpressionMatch pageCount = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    QVERIFY2(pageCount.hasMatch(), qPrintable(info));
    // The PDF must have as many pages as the layout asked for, counting the first.
    QCOMPARE(pageCount.captured(1).toInt(), counter.pages);
    QVERIFY2(QRegularExpression(R"(Title:\s+notes\.txt\n)").match(info).hasMatch(), qPrintable(info));

    const QString text = run("pdftotext", { pdf, "-" });
    // pdftotext separates pages with form feeds.
    const QStringList pages = text.split(u'\f');
    QStringList numbered;
    for (const QRegularExpressionMatch& match : QRegularExpression(R"(Line \d\d\d)").globalMatch(text))
        numbered << match.captured();
    QCOMPARE(numbered, lines.filter("Line").replaceInStrings("\f", ""));
    const auto pageWithLine60 = std::find_if(
        pages.cbegin(), pages.cend(), [](const QString& page) { return page.contains("Line 060"); });
    QVERIFY(pageWithLine60 != pages.cend());
    QVERIFY2(pageWithLine60->trimmed().startsWith("Line 060"), qPrintable(*pageWithLine60));
    // The first line stands at the corner of the printable area, which for a PDF file is the
    // whole sheet: QPrinter's own margins (10 points) are not used.
    const QRegularExpressionMatch firstWord
        = QRegularExpression(R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)")re")
              .match(run("pdftotext", { "-bbox", pdf, "-" }));
    QVERIFY(firstWord.hasMatch());
    // The first word's top-left corner must lie within 2 points of the sheet's corner.
    QVERIFY2(firstWord.captured(1).toDouble() < 2.0 && firstWord.captured(2).toDouble() < 2.0,
        qPrintable(firstWord.captured()));
    // The wide line continues over several printed lines, nothing lost.
    QVERIFY(text.split(u'\n').filter(QRegularExpression("^w\\d")).size() > 1);
    QString flattened = text;
    flattened.remove(QRegularExpression(R"(\s)"));
    QString wideFlattened = wide;
    wideFlattened.remove(u' ');
    // With all whitespace removed from both texts, line breaks and spaces no longer matter, and
    // the words must appear whole and in order.
    QVERIFY(flattened.contains(wideFlattened));
}

void TestQPrinterSurface::printerThatCannotOpenIsNotValid()
{
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    // The folder in this path does not exist, so the printer cannot create the PDF file.
    printToPdf(printer, folder.filePath("missing-folder/notepad.pdf"));
    QPrinterSurface surface(printer);
    notepad::PrinterTextStream stream(surface);
    try {
        stream.open();
        QFAIL("the job began");
    } catch (const notepad::PrinterError& error) {
        // Opening must throw PrinterError with this message instead of beginning a job, and the
        // stream stays closed.
        QCOMPARE(QString(error.what()), "Printer selected is not valid");
    }
    QVERIFY(!stream.isOpen());
}

DICE_TEST_MAIN(TestQPrinterSurface)
#include "tst_qprintersurface.moc"
