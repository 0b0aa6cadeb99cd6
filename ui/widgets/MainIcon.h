// The program's own icon ("MAINICON"): the picture the desktop shows for the program and for
// each of its windows that has no icon of its own.
#pragma once

class QIcon;

QIcon mainIcon();
