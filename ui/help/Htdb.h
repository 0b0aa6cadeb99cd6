// The help window: tabbed pages of help texts ("Dice", "Notepad", "Menus", and "Expressions" on
// the dice expressions the notes and dice-roll read). One instance,
// HelpDB, is created hidden at start-up and lives until the program ends, so the selected page,
// the scroll positions, the carets and whatever the user typed on "Menus" last for the run.
#pragma once

#include <QWidget>

class QPlainTextEdit;
class QTabWidget;

class THelpDB : public QWidget {
    Q_OBJECT

public:
    explicit THelpDB(QWidget* parent = nullptr);

    // "Topics ...": shows a hidden window where it was last, on top and activated, with the page
    // last selected. A window already visible is left exactly as it is, even behind others.
    void showHelp();

    QTabWidget* TabbedNotebook1 = nullptr;
    QPlainTextEdit* HelpText = nullptr;
    QPlainTextEdit* NotepadHelp = nullptr;
    QPlainTextEdit* MenusHelp = nullptr;
    QPlainTextEdit* ExpressionsHelp = nullptr;

private:
    void applyStoredLayout();
};

extern THelpDB* HelpDB;
