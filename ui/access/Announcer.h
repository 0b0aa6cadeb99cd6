// Spoken announcements: a short text that a screen reader reads out once, at once, while the
// keyboard focus stays where it is (a roll's result after "Roll them Bones", the target's chance
// in the odds window).
//
// Qt 6.4 has no announcement event. What Orca speaks without the focus moving is a notification
// that appears: an object of the notification role whose "showing" state turns on. Text inserted
// into the notepad or a changed name is spoken only for the focused object. So each window that
// announces holds an Announcer: a hidden child widget, presented as a notification that
// "appears" again for each new announcement.
//
// Orca speaks the notification's labels after its role, and takes from those labels alone what
// it shows in braille and keeps in its notification history. So the text is the name of the
// notification's one label; the notification itself stays unnamed, as Orca skips a label that
// repeats its notification's name.
#pragma once

#include <QString>
#include <QWidget>

class Announcer : public QWidget {
    Q_OBJECT
public:
    // Announces in the accessibility tree of window, which owns the announcer.
    explicit Announcer(QWidget* window);

    void announce(const QString& text);
    // The last announcement; empty before the first.
    QString text() const { return lastText; }

signals:
    // Sent with each announcement, as the screen reader is told of it.
    void announced(const QString& text);

private:
    QString lastText;
};
