// What screen readers say of each control of the program's windows: a name that tells what the
// control is, and a description that tells how to use it.
//
// The stored layouts label the controls for the eye: two fields share the frame "Dice Roll: ",
// the repetitions sit between "}" and "times ;", the notepad has only its hint. Qt would take a
// line edit's name from its frame's title and leave the others unnamed, so every control is
// named here, whatever the layout shows around it. Static texts keep their own text as their
// name, so that they read as they show.
#pragma once

class TAboutBox;
class TForm1;
class THelpDB;
class TOddsWindow;

void nameAccessibleControls(TForm1& window);
void nameAccessibleControls(TAboutBox& window);
void nameAccessibleControls(THelpDB& window);
void nameAccessibleControls(TOddsWindow& window);
// The odds window's figures read with their captions, as "Mean: 7.00"; the target's description
// holds its chances, the chart's the summary, and the luck line reads as "Luck of the last roll: "
// and its text. Called whenever the figures or the luck change.
void nameAccessibleFigures(TOddsWindow& window);
