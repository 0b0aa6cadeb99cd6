#include "ui/widgets/MainIcon.h"

#include <QIcon>
#include <QString>

QIcon mainIcon()
{
    // Every size is drawn from the same picture; the desktop picks the one it needs.
    QIcon icon;
    for (const int size : { 16, 24, 32, 48, 64, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/mainicon-%1.png").arg(size), QSize(size, size));
    return icon;
}
