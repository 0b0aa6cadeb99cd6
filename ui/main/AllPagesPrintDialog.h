// The print dialog of the notepad, which always prints all its pages: neither page ranges, nor
// the selection, nor the current page, nor even or odd pages alone are offered. On CUPS, Qt's
// dialog shows a page range and a page set whatever its options say and hands them to the
// print server, which would print part of what the program sends; they are taken out of the
// dialog each time it shows, set back to all pages.
#pragma once

#include <QPrintDialog>

class AllPagesPrintDialog : public QPrintDialog {
    Q_OBJECT
public:
    AllPagesPrintDialog(QPrinter* printer, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void offerAllPagesOnly();
};
