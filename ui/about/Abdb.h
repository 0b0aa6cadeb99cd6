// The about box: a picture of dice, the product name, the version, a rights notice and a short
// note, above an OK button that puts the box away. One instance, AboutBox, is created hidden at
// start-up and lives until the program ends, so the box keeps its place between showings.
#pragma once

#include <QDialog>

class GlyphButton;
class QFrame;
class QKeyEvent;
class QLabel;
class QShowEvent;

class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // "About ...": shows the box (centred on the screen the first time, where it was left
    // afterwards), brings it to the top and activates it, also when it is already visible.
    void showAbout();

    void setVisible(bool visible) override;

    QFrame* Panel1 = nullptr;
    GlyphButton* OKButton = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;

public slots:
    // OK: hides the box that AboutBox refers to.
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
