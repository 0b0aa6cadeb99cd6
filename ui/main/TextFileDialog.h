// The notepad's Open and Save as dialogs: text files listed first, every file on request, the
// name preset and selected so that typing replaces it, and a Save as name refused in a folder
// that does not exist, as the dialog's own check does not.
#pragma once

#include <QFileDialog>

class QLineEdit;

class TextFileDialog : public QFileDialog {
public:
    TextFileDialog(QWidget* parent, AcceptMode mode);

    // The name field as the dialog shows it next: the path, or empty.
    void presetName(const QString& path);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Each showing starts clean. Open shows the name last chosen in it, Save as the name its
    // caller preset, never what was typed the time before; the name is selected, so that a
    // name typed now replaces it instead of being glued to its end.
    void setVisible(bool visible) override;
    void done(int result) override;
    void accept() override;

private:
    QLineEdit* nameField() const;
    void keepNameSelected();

    QString chosenPath;
    bool userTyped = false;
};
