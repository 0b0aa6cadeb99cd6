// A tab bar as screen readers meet it: a list of page tabs under a name of its own. Qt 6.4 names
// every tab bar after its current tab, whatever name it is given, so the help window's bar would
// read "Dice" like its first tab. A bar without a name of its own keeps Qt's.
#pragma once

// Gives every tab bar made from now on this interface; a second call changes nothing.
// Call it before the first tab bar is made: Qt keeps the interface it made first.
void presentTabBarsByName();

class QTabBar;

// As the keyboard focus enters bar, a screen reader is told that the current tab has it: Qt tells
// only of the bar, and a reader then names the list without saying which page is shown.
void tellCurrentTabOnEntry(QTabBar* bar);
