/*
 * Swaps each full stop between two digits for the locale's decimal point, stepping past a
 * separator of more than one character.
 */
#include "ui/odds/LocalFigures.h"

#include <QLocale>

QString localFigures(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    const QString point = QLocale().decimalPoint();
    for (qsizetype at = shown.indexOf(u'.'); at > 0 && at + 1 < shown.size();
         at = shown.indexOf(u'.', at + 1)) {
        if (shown.at(at - 1).isDigit() && shown.at(at + 1).isDigit()) {
            shown.replace(at, 1, point);
            at += point.size() - 1;
        }
    }
    return shown;
}

QString localTwoDecimals(double value)
{
    QString text = QString::number(value, 'f', 2);
    // -0.001 rounds to "-0.00", whose sign goes here.
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return localFigures(text.toStdString());
}
