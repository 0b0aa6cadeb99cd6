// The odds window's figures in the user's locale. The engine writes every figure in one fixed form
// ("58.3333%", "7.00"), which the notepad and dice-roll keep so that each reads back what the
// other wrote; on screen a figure takes the decimal separator of the user's locale, with the digits
// and signs of the fixed form and no digit grouping, as the target field shows its numbers.
#pragma once

#include <QString>

#include <string>

// text from the engine with each decimal point between digits in the locale's form: "58,3333%" and
// "at least as high in 27,2 % of rolls." for German; the full stop after a sentence stays.
QString localFigures(const std::string& text);

// A figure with two decimals, "7,00" for German; never "-0.00".
QString localTwoDecimals(double value);
