// The notebook font dialog: Qt's font chooser with a text colour beside its effects.
//
// QFontDialog offers face, style, size, underline and strike-out but no colour; the
// notepad's font is chosen with a colour, so the chooser is embedded here with a list of
// the sixteen basic colours under it.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

class FontColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit FontColourDialog(QWidget* parent = nullptr);

    // The dialog's own font and colour: what it starts from, and what OK confirmed.
    QFont font() const { return chosenFont; }
    QColor colour() const { return chosenColour; }
    void setFontAndColour(const QFont& font, const QColor& colour);

    // The embedded chooser and colour list, for tests that answer the dialog.
    QFontDialog* fontChooser() const { return chooser; }
    QComboBox* colourList() const { return colours; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFontDialog* chooser;
    QComboBox* colours;
    QFont chosenFont;
    QColor chosenColour;
};
