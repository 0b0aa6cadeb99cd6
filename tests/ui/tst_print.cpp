// File > Print from the main window: the missing-printer error, the notepad as it is displayed
// printed for real into a PDF file named after the notes, long lines printed as they wrap, and
// prints through a CUPS queue that makes PDF files, with and without a default printer.
#include "notepad/print/NotepadPrintSource.h"
#include "tests/TestRun.h"
#include "tests/ui/UserActions.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <optional>

namespace {

// The screen lines Qt's own word wrap gives a paragraph at the notepad's width.
QStringList qtWordWrap(const QPlainTextEdit& notepad, const QString& paragraph)
{
    QTextLayout layout(paragraph, notepad.document()->defaultFont());
    layout.setTextOption(notepad.document()->defaultTextOption());
    const qreal width = notepad.viewport()->width() - 2 * notepad.document()->documentMargin();
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        lines << paragraph.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The title a PDF file carries, as pdfinfo (poppler-utils) reads it.
QString pdfTitle(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { pdf });
    info.waitForFinished(30000);
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    }
    return QString();
}

// The folder where cups-pdf writes the files of the given queue's jobs, watched for the next one.
class CupsPdfOutput {
public:
    explicit CupsPdfOutput(QString queue)
        : queue(std::move(queue))
        , earlier(files())
    {
    }

    // The file of the next job once CUPS has handed the job over, or empty when none comes.
    QString awaitNext() const
    {
        QStringList written;
        const bool came = QTest::qWaitFor(
            [&] {
                written = files();
                return written.size() > earlier.size() && !pending();
            },
            60000);
        return came ? folder.filePath(written.first()) : QString();
    }

private:
    QStringList files() const
    {
        return folder.entryList({ QStringLiteral("*.pdf") }, QDir::Files, QDir::Time);
    }
    bool pending() const
    {
        QProcess jobs;
        jobs.start(QStringLiteral("lpstat"), { QStringLiteral("-o"), queue });
        jobs.waitForFinished(10000);
        return !jobs.readAllStandardOutput().trimmed().isEmpty();
    }

    const QDir folder { QDir::homePath() + QStringLiteral("/PDF") };
    QString queue;
    QStringList earlier;
};

// The first print queue that cups-pdf serves, or empty.
QString cupsPdfQueue()
{
    for (const QPrinterInfo& queue : QPrinterInfo::availablePrinters()) {
        if (queue.makeAndModel().contains(QStringLiteral("CUPS-PDF")))
            return queue.printerName();
    }
    return QString();
}

} // namespace

class TestPrint : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void noPrinterIsReportedBeforeAnyDialog()
    {
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this machine has a printer");
        QString message;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            message = box->text();
            box->accept();
        });
        // As a click does: through the application's event dispatch.
        QMetaObject::invokeMethod(form->Print1, &QAction::trigger, Qt::QueuedConnection);
        QTRY_VERIFY(!message.isEmpty());
        QCOMPARE(message, QStringLiteral("There is no default printer currently selected."));
        QVERIFY(!form->PrintTDB);
    }

    void printsDisplayedLinesInOrder()
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        // A paragraph long enough to wrap in the notepad prints as the notepad shows it.
        const QString paragraph = QStringLiteral("wrapped ").repeated(40).trimmed();
        form->Memo1->setPlainText(QStringLiteral("Dice Roll: { 2d6  }\n1: 3+4 = 7\n\n") + paragraph + "\n");
        const QStringList shown = [this] {
            QStringList lines;
            for (QTextBlock block = form->Memo1->document()->begin(); block.isValid(); block = block.next()) {
                for (int i = 0; i < block.layout()->lineCount(); ++i) {
                    const QTextLine line = block.layout()->lineAt(i);
                    lines << block.text().mid(line.textStart(), line.textLength()).simplified();
                }
            }
            return lines;
        }();
        QVERIFY2(shown.size() > 5, "the paragraph wraps on screen");

        QTemporaryDir folder;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(folder.filePath(QStringLiteral("notes.pdf")));
        form->printNotepad(pdf);

        QProcess toText;
        toText.start(pdftotext, { QStringLiteral("-layout"), pdf.outputFileName(), QStringLiteral("-") });
        QVERIFY(toText.waitForFinished(30000));
        QStringList printed = QString::fromUtf8(toText.readAllStandardOutput()).split(QLatin1Char('\n'));
        // pdftotext spaces words by their printed positions: compare words, not blanks.
        for (QString& line : printed)
            line = line.simplified();
        printed.removeAll(QString());
        printed.removeAll(QStringLiteral("\f"));
        QStringList expected = shown;
        expected.removeAll(QString());
        QCOMPARE(printed, expected);
    }

    // As a user prints, through the print dialog and CUPS into cups-pdf's PDF files: the dialog
    // offers all pages only, all pages come out, and the text starts at the corner of the
    // printable area, which for cups-pdf is the whole sheet.
    void printsAllPagesThroughCupsFromThePrintableCorner()
    {
        const QPrinterInfo queue = QPrinterInfo::defaultPrinter();
        if (queue.isNull() || !queue.makeAndModel().contains(QStringLiteral("CUPS-PDF")))
            QSKIP("the default printer is no cups-pdf queue");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftotext.isEmpty() || pdftoppm.isEmpty())
            QSKIP("pdftotext and pdftoppm (poppler-utils) are not installed");
        const CupsPdfOutput output(queue.printerName());
        form->Memo1->setPlainText(QStringLiteral("Monday\fMarch\fMay"));

        QStringList offered;
        bool answered = false;
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            QVERIFY(dialog);
            // Everything the dialog offers, its options unfolded.
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                if (button->text().contains(QStringLiteral("Options")) && button->isVisible())
                    button->click();
            }
            for (const QWidget* control : dialog->findChildren<QWidget*>()) {
                if (!control->isVisibleTo(dialog))
                    continue;
                if (const auto* button = qobject_cast<const QAbstractButton*>(control))
                    offered << button->text();
                else if (const auto* label = qobject_cast<const QLabel*>(control))
                    offered << label->text();
                else if (const auto* group = qobject_cast<const QGroupBox*>(control))
                    offered << group->title();
            }
            dialog->accept();
            answered = true;
        });
        QMetaObject::invokeMethod(form->Print1, &QAction::trigger, Qt::QueuedConnection);
        QTRY_VERIFY(answered);
        QVERIFY2(!offered.filter(QStringLiteral("Copies"), Qt::CaseInsensitive).isEmpty(),
            qPrintable(offered.join(" | ")));
        for (const char* choice : { "Pages from", "Page Set", "Selection", "Current Page" })
            QVERIFY2(offered.filter(QLatin1String(choice), Qt::CaseInsensitive).isEmpty(), choice);

        const QString printed = output.awaitNext();
        QVERIFY2(!printed.isEmpty(), "cups-pdf wrote no file");
        const auto removePrinted = qScopeGuard([&] { QFile::remove(printed); });
        QProcess toText;
        toText.start(pdftotext, { QStringLiteral("-bbox"), printed, QStringLiteral("-") });
        QVERIFY(toText.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(toText.readAllStandardOutput()).count(QStringLiteral("<page ")), 3);

        // The print server's PDF keeps the glyphs' shapes but not their boxes: the ink of each
        // page's first letter, an M that fills its cell, shows where the text begins. At 72
        // pixels per inch a pixel is a point; QPrinter's own margins would put it 10 in.
        QTemporaryDir pictures;
        QProcess toPictures;
        toPictures.start(pdftoppm,
            { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), printed,
                pictures.filePath(QStringLiteral("page")) });
        QVERIFY(toPictures.waitForFinished(30000));
        const QStringList pages
            = QDir(pictures.path()).entryList({ QStringLiteral("page*.pgm") }, QDir::Files, QDir::Name);
        QCOMPARE(pages.size(), 3);
        for (const QString& page : pages) {
            const QImage picture(pictures.filePath(page));
            QRect ink;
            for (int y = 0; y < picture.height() / 4; ++y) {
                for (int x = 0; x < picture.width() / 4; ++x) {
                    if (qGray(picture.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
                }
            }
            QVERIFY2(!ink.isEmpty() && ink.left() <= 2 && ink.top() <= 4,
                qPrintable(QStringLiteral("%1: ink from %2, %3").arg(page).arg(ink.left()).arg(ink.top())));
        }
    }

    // The job is named as the title names the notes: after their file, without its folder, or
    // after the main window while they have none. The name is the PDF file's title.
    void printJobIsNamedAfterTheNotes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("unnamed notes") << QString() << "Orm's Dice Roller";
        QTest::newRow("notes from a file") << "roll notes.txt"
                                           << "roll notes.txt";
    }
    void printJobIsNamedAfterTheNotes()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QTemporaryDir folder;
        if (!file.isEmpty()) {
            QFile notes(folder.filePath(file));
            QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("notes") == 5);
            notes.close();
            answerNextModal<QFileDialog>([&](QFileDialog* dialog) {
                dialog->selectFile(notes.fileName());
                static_cast<QDialog*>(dialog)->accept();
            });
            form->Load1Click(form->Load1);
            QCOMPARE(form->currentFileName(), notes.fileName());
        }
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(folder.filePath(QStringLiteral("notes.pdf")));
        form->printNotepad(pdf);
        QCOMPARE(pdfTitle(pdf.outputFileName()), title);
    }

    // Print queues without a default among them: the dialog comes up on one of them rather
    // than on a PDF file it does not offer, the cups-pdf queue is chosen there, and the job
    // prints with its name as the PDF's title.
    void printsThroughTheDialogWithoutADefaultPrinter()
    {
        const QString queue = cupsPdfQueue();
        if (queue.isEmpty())
            QSKIP("no cups-pdf print queue");
        if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        // CUPS takes the user's default from LPDEST before its own: naming no queue there leaves
        // the queues without a default for this process, whatever the machine's default is.
        const std::optional<QByteArray> userDefault
            = qEnvironmentVariableIsSet("LPDEST") ? std::optional(qgetenv("LPDEST")) : std::nullopt;
        qputenv("LPDEST", "no-such-queue");
        const auto restoreDefault = qScopeGuard([&] {
            if (userDefault)
                qputenv("LPDEST", *userDefault);
            else
                qunsetenv("LPDEST");
        });
        QVERIFY(QPrinterInfo::defaultPrinter().isNull());

        const CupsPdfOutput output(queue);
        form->Memo1->setPlainText(QStringLiteral("no default"));
        QString presetPrinter;
        answerNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog) { // an error box in its place
                auto* box = qobject_cast<QMessageBox*>(modal);
                presetPrinter = box ? box->text() : QStringLiteral("another window");
                modal->close();
                return;
            }
            presetPrinter = dialog->printer()->printerName();
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            QVERIFY(printers);
            printers->setCurrentIndex(printers->findText(queue));
            dialog->accept();
        });
        QMetaObject::invokeMethod(form->Print1, &QAction::trigger, Qt::QueuedConnection);
        QTRY_VERIFY(!presetPrinter.isEmpty());
        QVERIFY2(QPrinterInfo::availablePrinterNames().contains(presetPrinter), qPrintable(presetPrinter));

        const QString printed = output.awaitNext();
        QVERIFY2(!printed.isEmpty(), "cups-pdf wrote no file");
        const auto removePrinted = qScopeGuard([&] { QFile::remove(printed); });
        QVERIFY2(
            pdfTitle(printed).contains(QStringLiteral("Orm's Dice Roller")), qPrintable(pdfTitle(printed)));
    }

    // A roll of many dice is one long line without a break opportunity: it wraps at the
    // notepad's width where Qt's word wrap would, after the roll, edits inside it and a change
    // of width, and printing takes the same lines.
    void aLongRollWrapsAtTheWidthAndPrintsSo()
    {
        form->NumDice->setText(QStringLiteral("3000"));
        form->DoRoll(form->RollButton);
        const QString words = QStringLiteral("wrapped ").repeated(40).trimmed(); // a short paragraph
        form->Memo1->appendPlainText(words);
        const auto rollBlock = [this] {
            QTextBlock block = form->Memo1->document()->begin();
            while (block.isValid() && block.length() < 5000)
                block = block.next();
            return block;
        };
        QVERIFY2(rollBlock().isValid(), "the roll shows each of its dice on one line");
        const auto checkLines = [&](const QString& paragraph) {
            const QStringList expected = qtWordWrap(*form->Memo1, paragraph);
            QVERIFY(expected.size() > 3); // it wraps
            const QStringList printed = notepad::displayedLines(*form->Memo1->document());
            QVERIFY2(printed.join(u'\n').contains(expected.join(u'\n')),
                "the roll is not printed in the lines Qt's word wrap gives it");
        };

        checkLines(rollBlock().text());
        QTextCursor inside(rollBlock());
        inside.setPosition(rollBlock().position() + rollBlock().length() / 2);
        form->Memo1->setTextCursor(inside);
        QTest::keyClicks(form->Memo1, QStringLiteral("99"));
        QVERIFY(rollBlock().text().contains(QStringLiteral("99")));
        checkLines(rollBlock().text());
        form->resize(form->width() - 77, form->height());
        QCoreApplication::processEvents();
        checkLines(rollBlock().text());
        checkLines(words);

        // Broken in two and joined again.
        QTest::keyClick(form->Memo1, Qt::Key_Return);
        const QTextBlock secondHalf = form->Memo1->textCursor().block();
        checkLines(secondHalf.previous().text());
        checkLines(secondHalf.text());
        QTest::keyClick(form->Memo1, Qt::Key_Backspace);
        checkLines(rollBlock().text());
    }
};

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    TestPrint test;
    return testrun::runTests(test, argc, argv);
}

#include "tst_print.moc"
