/*
 * Replaces Qt's tooltip timing for registered controls. The event filter maps each event to its
 * control (a scroll area's viewport counts as the area), swallows Qt's own ToolTip events, and
 * restarts a single-shot timer on each Enter or mouse move. When the timer fires, showHint shows
 * the tool tip below underPointer. underPointer is a QPointer, so it reads null once its control
 * is destroyed, and silenced holds the controls that are switched off.
 */
#include "ui/widgets/HintController.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

HintController::HintController(QObject* parent)
    : QObject(parent)
{
    // Starting a running single-shot timer restarts it, so each mouse move pushes the hint back:
    // it shows only once the pointer has been still for the whole delay.
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, this, &HintController::showHint);
}

void HintController::addControl(QWidget* control)
{
    controls.append(control);
    control->installEventFilter(this);
    // A text area receives the mouse in its viewport, not in itself.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        area->viewport()->installEventFilter(this);
}

void HintController::setHintsShown(QWidget* control, bool shown)
{
    // Removing first means repeated calls leave at most one entry, and shown = true simply clears
    // it.
    silenced.removeAll(control);
    if (!shown) {
        silenced.append(control);
        if (underPointer == control) {
            delay.stop();
            QToolTip::hideText();
        }
    }
}

bool HintController::hintsShown(const QWidget* control) const
{
    // An unregistered control counts as not shown, even when it has never been silenced.
    return controls.contains(control) && !silenced.contains(control);
}

void HintController::hideHint()
{
    delay.stop();
    QToolTip::hideText();
}

QWidget* HintController::controlOf(QObject* watched) const
{
    for (QWidget* control : controls) {
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        if (watched == control || (area && watched == area->viewport()))
            return control;
    }
    return nullptr;
}

bool HintController::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* control = controlOf(watched);
    if (!control)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        // Returning true keeps the ToolTip event from its control, so Qt never shows its own tip
        // there.
        return true; // the hint timing here replaces Qt's own
    case QEvent::Enter:
    case QEvent::MouseMove:
        pointerRests(control);
        break;
    case QEvent::Leave:
        // A Leave from a control other than the current one is ignored. It can arrive after the
        // Enter of the next control.
        if (underPointer == control) {
            delay.stop();
            underPointer = nullptr;
        }
        break;
    default:
        break;
    }
    return false;
}

void HintController::pointerRests(QWidget* control)
{
    // While any tip is up, moving to another control waits only NextDelayMs, so 50 ms instead of
    // 500.
    const bool hintShowing = QToolTip::isVisible();
    if (hintShowing && underPointer == control)
        return; // the hint of this control is up already
    underPointer = control;
    // A control without tool-tip text, or one that is silenced, still becomes underPointer, which
    // lets a later Leave clear it.
    if (!hintsShown(control) || control->toolTip().isEmpty()) {
        delay.stop();
        return;
    }
    delay.start(hintShowing ? NextDelayMs : FirstDelayMs);
}

void HintController::showHint()
{
    QWidget* control = underPointer;
    // Between the start and the timeout, the control may have been silenced or destroyed.
    if (!control || !hintsShown(control))
        return;
    const QPoint belowControl = control->mapToGlobal(QPoint(0, control->height()));
    QToolTip::showText(belowControl, control->toolTip(), control, QRect(), ShowForMs);
    // showText() offsets the tip by the cursor's size; put it exactly below the control.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The tool tip window is found by Qt's class name for it among the top-level widgets.
        if (window->inherits("QTipLabel") && window->isVisible())
            window->move(belowControl);
    }
}
