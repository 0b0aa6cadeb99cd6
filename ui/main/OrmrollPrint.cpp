// File > Print: the notepad's lines as it displays them, in its font, on the chosen printer.
#include "ui/main/Ormroll.h"

#include "notepad/print/NotepadPrintSource.h"
#include "notepad/print/QPrinterSurface.h"
#include "notepad/print/PrinterTextStream.h"
#include "ui/main/AllPagesPrintDialog.h"
#include "ui/main/NotesFilePath.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>

void TForm1::Print1Click(QObject*)
{
    // Without a default printer the dialog still offers the printers there are.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        throw notepad::PrinterError("There is no default printer currently selected");
    if (!PrintTDB)
        createPrintDialog();
    if (PrintTDB->exec() != QDialog::Accepted)
        return;
    if (printJobOpen)
        throw notepad::PrinterError("Printing in progress");
    // The copies chosen stay in the printer's settings, and the printer makes them: the
    // text is sent once.
    if (printer->copyCount() > 1 && !printer->supportsMultipleCopies())
        throw notepad::PrinterError("Operation not supported on selected printer");
    if (!printer->isValid())
        throw notepad::PrinterNotValid();
    printNotepad(*printer);
}

void TForm1::createPrintDialog()
{
    // One printer for the run keeps the printer, paper and copies chosen between prints.
    printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // With no default printer Qt's printer writes a PDF file, which the dialog does not offer:
    // it starts on the first printer there is instead.
    if (QPrinterInfo::defaultPrinter().isNull())
        printer->setPrinterName(QPrinterInfo::availablePrinterNames().value(0));
    PrintTDB = new AllPagesPrintDialog(printer.get(), this);
}

void TForm1::printNotepad(QPrinter& target)
{
    const QScopedValueRollback jobOpen(printJobOpen, true);
    // Print queues and PDF titles show the job by the name the window's title gives the notes.
    target.setDocName(notesName(FileName));
    notepad::QPrinterSurface surface(target);
    notepad::printLines(surface, notepad::printerFont(Memo1->font(), Memo1->logicalDpiY()),
        Memo1->palette().color(QPalette::Text), notepad::displayedLines(*Memo1->document()));
}
