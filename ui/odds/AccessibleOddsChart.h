// The odds chart as screen readers meet it: a list with one item per possible total, named by
// the total and its chances ("7: 16.6667%, at least 58.3333%"), in place of a picture without
// words. The items are made as they are asked for and read the chart's odds when read, so a roll
// with a million totals costs nothing until someone walks the list.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The factory that gives an OddsChart its accessible list; installed once by the first chart.
QAccessibleInterface* accessibleOddsChart(const QString& className, QObject* object);
