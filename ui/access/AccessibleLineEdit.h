// The line edits (the roll fields above all) as screen readers read them: the role, states, value
// and text of Qt's own interface, but with the whole text as one run of plain attributes.
//
// Qt 6.4 answers every attribute question of a line edit with an empty run at the offset asked
// ([0, 0], [1, 1], ...). Orca splits the field's line at each run boundary and so reads "Non" for
// "None", "+" for "+0" and nothing of a one-digit value. A line edit has no formatting of its
// own, so one run from the first character to the last is the truth.
//
// The selection a field makes of its own as Tab enters it is not reported (see the source).
#pragma once

// A spin box is read the same way: its name, its value once, and the text of its line edit through
// this interface.
//
// Gives every line edit and spin box made from now on these interfaces; a second call changes
// nothing. Call it before the first of them is made: Qt keeps the interface it made first for the
// life of the widget.
void presentLineEditsWhole();
