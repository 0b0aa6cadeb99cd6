// How the windows find one another: the main window's Help items show the about box and the help
// window through their globals; the odds window follows the main window's roll form, linked
// here so that neither window knows the other.
#pragma once

#include "ui/main/Ormroll.h"
#include "ui/odds/OddsWindow.h"
#include "ui/widgets/DiceApplication.h"

#include <QObject>

inline void linkOddsWindow(TForm1& form, TOddsWindow& odds)
{
    odds.followForm(&form);
    QObject::connect(&form, &TForm1::oddsWanted, &odds, DiceApplication::guarded([&odds] { odds.showOdds(); }));
    QObject::connect(&form, &TForm1::rollChanged, &odds, DiceApplication::guarded([&odds] { odds.followRoll(); }));
    QObject::connect(&form, &TForm1::rolled, &odds,
        DiceApplication::guarded([&odds](const engine::RollRequest& rolled, const std::vector<std::int32_t>& totals) {
            odds.markRoll(rolled, totals);
        }));
    QObject::connect(&form, &TForm1::oddsOfRollWanted, &odds,
        DiceApplication::guarded([&odds](const engine::ParsedRoll& roll) { odds.showOddsOf(roll); }));
}
