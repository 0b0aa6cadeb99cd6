/*
 * Parts find their parent and window through their owning widget; AccessibleParts makes each
 * indexed part once, registers it with Qt's accessibility cache, and unregisters every one it
 * registered when it is destroyed.
 */
#include "ui/access/AccessibleParts.h"

QWindow* AccessiblePart::window() const
{
    return owner ? owner->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessiblePart::parent() const
{
    return QAccessible::queryAccessibleInterface(owner);
}

AccessibleParts::~AccessibleParts()
{
    for (QAccessible::Id id : std::as_const(ids))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleParts::at(int index, int count) const
{
    if (index < 0 || index >= count)
        return nullptr;
    if (auto found = ids.constFind(index); found != ids.cend())
        return QAccessible::accessibleInterface(*found);
    // On the first ask for an index the part is made and registered; later asks find it again by
    // its Id.
    QAccessibleInterface* part = make(index);
    ids.insert(index, QAccessible::registerAccessibleInterface(part));
    return part;
}

int AccessibleParts::indexOf(const QAccessibleInterface* part, int count) const
{
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == part)
            return it.key() < count ? it.key() : -1;
    }
    return -1;
}
