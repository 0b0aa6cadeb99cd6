#include "ui/widgets/WholeTitles.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// The frame's icon and its three buttons, each about a title bar's height wide and spaced
// apart, the bar's padding, and the gap a window manager leaves before it shortens a title.
// Six lines were too few for a progress box with the desktop's default font: its title was
// shortened in the middle.
constexpr int kFrameLines = 9;

const char* const kWidened = "dice-title-room";

} // namespace

int WholeTitles::widthForTitle(const QWidget& box)
{
    // Window managers draw titles in a bold font of about the desktop's title font, which may
    // be larger than the box's own (a box takes the smaller font of the window it belongs to).
    QFont titleFont = box.font();
    const QFont desktopTitleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    if (QFontInfo(desktopTitleFont).pixelSize() > QFontInfo(titleFont).pixelSize())
        titleFont = desktopTitleFont;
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
