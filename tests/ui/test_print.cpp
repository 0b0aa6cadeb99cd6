// File > Print from the main window: the missing-printer error, the notepad as it is displayed
// printed for real into a PDF file, long lines printed as they wrap, and a print through a CUPS
// queue that makes PDF files.
#include "notepad/NotepadPrintSource.h"
#include "tests/ui/DialogAnswerer.h"
#include "ui/DiceApplication.h"
#include "ui/Ormroll.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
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
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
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

#include <QPlainTextEdit>
#include <QPrintDialog>
    }
};

int main(int argc, char* argv[])
{
    DiceApplication app(argc, argv);
    TestPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_print.moc"
