// How the windows find one another: the main window's Help items show the about box and the help
// window through their globals; the odds window follows the main window's roll form, linked
// here so that neither window knows the other.
#pragma once

#include "ui/main/Ormroll.h"
#include "ui/odds/OddsWindow.h"

#include <QObject>

inline void linkOddsWindow(TForm1& form, TOddsWindow& odds)
{
    odds.followForm(&form);
    QObject::connect(&form, &TForm1::oddsWanted, &odds, &TOddsWindow::showOdds);
    QObject::connect(&form, &TForm1::rollChanged, &odds, &TOddsWindow::followRoll);
    QObject::connect(&form, &TForm1::rolled, &odds, &TOddsWindow::markRoll);
    QObject::connect(&form, &TForm1::oddsOfRollWanted, &odds, &TOddsWindow::showOddsOf);
}
