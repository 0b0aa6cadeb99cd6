// The program's four windows, built as start-up builds them and reachable through the globals
// the windows use to find one another, for tests that look at all of them.
#pragma once

#include "app/WindowLinks.h"
#include "ui/about/Abdb.h"
#include "ui/help/Htdb.h"

#include <QList>
#include <QTest>

struct ProgramWindows {
    TForm1 form;
    TAboutBox about;
    THelpDB help;
    TOddsWindow odds;

    ProgramWindows()
    {
        AboutBox = &about;
        HelpDB = &help;
        linkOddsWindow(form, odds);
    }
    ~ProgramWindows()
    {
        HelpDB = nullptr;
        AboutBox = nullptr;
    }
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    QList<QWidget*> all() { return { &form, &about, &help, &odds }; }

    // Shows the three windows that start hidden; true once all four are on the screen.
    bool showAll()
    {
        about.showAbout();
        help.showHelp();
        odds.showOdds();
        for (QWidget* window : all()) {
            if (!QTest::qWaitForWindowExposed(window))
                return false;
        }
        return true;
    }
};
