// The about box: a picture of dice, the product name, the version, a rights notice and a short
// note, above an OK button that puts the box away. One instance, AboutBox, is created hidden at
// start-up and lives until the program ends, so the box keeps its place between showings.
//
// Every control of the stored layout is a public member under its own name (from Ui::Abdb):
// Panel1, OKButton, ProgramIcon, ProductName, Version, Copyright, Comments.
#pragma once

#include "ui_Abdb.h"

#include <QDialog>

class QKeyEvent;
class QShowEvent;

class TAboutBox : public QDialog, public Ui::Abdb {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "About ...": shows the box (centred on the screen the first time, where it was left
    // afterwards), brings it to the top and activates it, also when it is already visible.
    void showAbout();

    void setVisible(bool visible) override;

public slots:
    // OK: puts the box away.
    void Hide();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyStoredLayout();
    // The texts' colour: black where the desktop's panel colour lets it be read.
    void showTextInBlack();
};

extern TAboutBox* AboutBox;
