// What screen readers say of a control: a name that tells what the control is, and a
// description that tells how to use it. Each window names its own controls with these, in its
// constructor.
//
// The stored layouts label the controls for the eye: two fields share the frame "Dice Roll: ",
// the repetitions sit between "}" and "times ;", the notepad has only its hint. Qt would take a
// line edit's name from its frame's title and leave the others unnamed, so every control is
// named, whatever the layout shows around it. Static texts keep their own text as their name,
// so that they read as they show.
#pragma once

#include <QString>

class QLabel;
class QWidget;

void nameControl(QWidget* control, const QString& name, const QString& description = QString());

// The caption that labels a figure, without its access key and colon: "Mean" for "Mean:".
QString captionOf(const QLabel* figure);

// A plain widget made a window is presented to screen readers as a window, not as a panel.
// Called by the help and odds windows, which are such widgets.
void presentAsWindow();
