// Parts of a widget that screen readers meet as objects of their own, with no QObject behind
// them: a total of the odds chart, a tab of a tab bar, the label of an announcement.
#pragma once

#include <QAccessible>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

// A part without children of its own, whose parent is its widget. It holds no more than what
// finds it in the widget, and reads the rest from the widget when asked.
class AccessiblePart : public QAccessibleInterface {
public:
    explicit AccessiblePart(QWidget* owner)
        : owner(owner)
    {
    }

    bool isValid() const override { return owner; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override { }

protected:
    QPointer<QWidget> owner;
};

// A widget's parts by index, made as they are first asked for and registered with Qt's
// accessibility cache, which hands them to screen readers; removed with this.
class AccessibleParts {
public:
    using Maker = std::function<QAccessibleInterface*(int index)>;

    explicit AccessibleParts(Maker make)
        : make(std::move(make))
    {
    }
    ~AccessibleParts();
    AccessibleParts(const AccessibleParts&) = delete;
    AccessibleParts& operator=(const AccessibleParts&) = delete;

    // The part at index of count parts; null outside them.
    QAccessibleInterface* at(int index, int count) const;
    // Where part stands among count parts, or -1.
    int indexOf(const QAccessibleInterface* part, int count) const;

private:
    Maker make;
    mutable QHash<int, QAccessible::Id> ids;
};
