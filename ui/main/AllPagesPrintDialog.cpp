#include "ui/main/AllPagesPrintDialog.h"

#include <QComboBox>
#include <QRadioButton>

AllPagesPrintDialog::AllPagesPrintDialog(QPrinter* printer, QWidget* parent)
    : QPrintDialog(printer, parent)
{
    // Copies and collation stay; the paper and the printer's own settings are offered too.
    setOptions(QAbstractPrintDialog::PrintShowPageSize | QAbstractPrintDialog::PrintCollateCopies);
}

void AllPagesPrintDialog::showEvent(QShowEvent* event)
{
    QPrintDialog::showEvent(event);
    offerAllPagesOnly();
}

void AllPagesPrintDialog::offerAllPagesOnly()
{
    // The dialog shows its page choices again every time it opens, so they go every time.
    if (auto* all = findChild<QRadioButton*>(QStringLiteral("printAll")))
        all->setChecked(true);
    if (auto* pageSet = findChild<QComboBox*>(QStringLiteral("pageSetCombo")))
        pageSet->setCurrentIndex(0);
    for (const char* name : { "gbPrintRange", "pageSetCombo", "pageSetLabel" }) {
        if (auto* control = findChild<QWidget*>(QLatin1String(name)))
            control->hide();
    }
}
