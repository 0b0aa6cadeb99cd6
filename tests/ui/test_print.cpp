// File > Print from the main window: the missing-printer error, and the notepad as it is
// displayed printed for real into a PDF file.
#include "notepad/NotepadPrintSource.h"
#include "tests/ui/DialogAnswerer.h"
#include "ui/DiceApplication.h"
#include "ui/Ormroll.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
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

    // A roll of many dice is one long line without a break opportunity: it wraps at the
    // notepad's width where Qt's word wrap would, after the roll, edits inside it and a change
    // of width, and printing takes the same lines.
    void aLongRollWrapsAtTheWidthAndPrintsSo()
    {
        form->NumDice->setText(QStringLiteral("3000"));
        form->DoRoll(form->RollButton);
        const auto rollBlock = [this] {
            QTextBlock block = form->Memo1->document()->begin();
            while (block.isValid() && block.length() < 5000)
                block = block.next();
            return block;
        };
        QVERIFY2(rollBlock().isValid(), "the roll shows each of its dice on one line");
        const auto checkLines = [&](const QString& paragraph) {
            const QStringList expected = qtWordWrap(*form->Memo1, paragraph);
            QVERIFY(expected.size() > 20);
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
    return QTest::qExec(&test, argc, argv);
}

#include "test_print.moc"
