// Hints: the small pop-up texts under the roll fields, the drop check boxes and the notepad.
//
// Qt's own tooltips wait 700 ms, show at the mouse pointer and cannot be switched per
// control; this shows a registered control's tool tip 500 ms after the pointer comes to
// rest on it (50 ms while another hint is showing), just below the control, for 2500 ms.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class HintController : public QObject {
    Q_OBJECT
public:
    static constexpr int FirstDelayMs = 500;
    static constexpr int NextDelayMs = 50;
    static constexpr int ShowForMs = 2500;

    explicit HintController(QObject* parent = nullptr);

    // Takes over the hint of control, whose text is its tool tip; on at start.
    void addControl(QWidget* control);
    // Switches the hint display of one registered control.
    void setHintsShown(QWidget* control, bool shown);
    bool hintsShown(const QWidget* control) const;
    // Puts away the hint showing or about to show, as when a menu opens over the control.
    void hideHint();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* controlOf(QObject* watched) const;
    void pointerRests(QWidget* control);
    void showHint();

    QList<QWidget*> controls;
    QList<QWidget*> silenced;
    QPointer<QWidget> underPointer;
    QTimer delay;
};
