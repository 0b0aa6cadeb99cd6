// The help window: tabbed pages of help texts ("Dice", "Notepad", "Menus", and "Expressions" on
// the dice expressions the notes and dice-roll read). One instance,
// HelpDB, is created hidden at start-up and lives until the program ends, so the selected page,
// the scroll positions, the carets and whatever the user typed on "Menus" last for the run.
//
// Every control of the stored layout is a public member under its own name (from Ui::Htdb):
// TabbedNotebook1 with the pages DicePage, NotepadPage, MenusPage and ExpressionsPage, holding
// the texts HelpText, NotepadHelp, MenusHelp and ExpressionsHelp.
#pragma once

#include "ui_Htdb.h"

#include <QWidget>

class THelpDB : public QWidget, public Ui::Htdb {
    Q_OBJECT

public:
    explicit THelpDB(QWidget* parent = nullptr);

    // "Topics ...": shows a hidden window where it was last, on top and activated, with the page
    // last selected. A window already visible is left exactly as it is, even behind others.
    void showHelp();

private:
    void applyStoredLayout();
};

extern THelpDB* HelpDB;
