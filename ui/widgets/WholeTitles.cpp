#include "ui/widgets/WholeTitles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// The frame's icon and its three buttons, each about a title bar's height wide, the bar's
// padding, and the gap a window manager leaves before it shortens a title.
constexpr int kFrameLines = 6;

const char* const kWidened = "dice-title-room";

} // namespace

int WholeTitles::widthForTitle(const QWidget& box)
{
    // Window managers draw titles in a bold font of about the program's size.
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    return metrics.horizontalAdvance(box.windowTitle()) + kFrameLines * metrics.height();
}

bool WholeTitles::eventFilter(QObject* watched, QEvent* event)
{
    // Show reaches this filter before the box's own handler, which fixes a message box's size
    // from its layout: the room goes into the layout, so that the box keeps it.
    if (event->type() != QEvent::Show || watched->property(kWidened).toBool())
        return false;
    if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
            grid->addItem(new QSpacerItem(widthForTitle(*box), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
            box->setProperty(kWidened, true);
        }
    } else if (auto* progress = qobject_cast<QProgressDialog*>(watched)) {
        progress->setMinimumWidth(widthForTitle(*progress));
        progress->setProperty(kWidened, true);
    }
    return false;
}
