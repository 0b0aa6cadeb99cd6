#include "ui/access/AccessibleLineEdit.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>

namespace {

// Tab into a line edit selects its text, so that typing replaces it, and Tab out of it clears
// that selection again. Qt tells both before it tells where the focus went, and Orca reads them
// as news: the value and "selected" before the field's name, "Text unselected" on the way out.
// That selection is the field's habit, not the user's choice, so it is kept from screen readers
// until the user changes the selection.
class SelectionOnEntry : public QObject {
public:
    explicit SelectionOnEntry(QLineEdit* edit)
        : QObject(edit)
        , edit(edit)
    {
        // A spin box takes the focus for its line edit and hands the focus events on directly,
        // past the line edit's event filters.
        QWidget* focusTaker = edit->focusProxy() ? edit->focusProxy() : edit;
        focusTaker->installEventFilter(this);
        connect(edit, &QLineEdit::selectionChanged, this, [this, edit] {
            entering = entering && edit->hasSelectedText() && edit->selectedText() == edit->text();
        });
    }
    // Whether the field's selection is the one it made itself as the focus came in.
    bool selectedOnEntry() const { return entering; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const bool byKey = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                || reason == Qt::ShortcutFocusReason;
            // The line edit selects all only where nothing is selected yet.
            entering = byKey && !edit->hasSelectedText();
        }
        return false;
    }

private:
    QLineEdit* edit;
    bool entering = false;
};

class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit)
        : QAccessibleWidget(edit, QAccessible::EditableText)
        , entry(new SelectionOnEntry(edit))
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = edit()->isReadOnly();
        state.passwordEdit = edit()->echoMode() != QLineEdit::Normal;
        state.selectableText = true;
        return state;
    }
    // The value is the text, or a star for each hidden character; without a description of its
    // own, the field is described by its placeholder, as Qt's interface does.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value && edit()->echoMode() != QLineEdit::NoEcho) {
            const QString value = readable() ? edit()->text() : QString(edit()->text().size(), u'*');
            if (!value.isEmpty())
                return value;
        }
        const QString given = QAccessibleWidget::text(kind);
        return given.isEmpty() && kind == QAccessible::Description ? edit()->placeholderText() : given;
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value)
            edit()->setText(text);
        else
            QAccessibleWidget::setText(kind, text);
    }

    // The text interface: the text as typed, unless it is hidden.
    QString text(int start, int end) const override
    {
        return readable() && start <= end ? edit()->text().mid(start, end - start) : QString();
    }
    int characterCount() const override { return edit()->text().size(); }
    // The one run that holds every character, and no attributes.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    int selectionCount() const override { return userSelected() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override
    {
        const bool selected = index == 0 && userSelected();
        *start = selected ? edit()->selectionStart() : 0;
        *end = selected ? edit()->selectionEnd() : 0;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int end) override { edit()->setCursorPosition(end); }

    void deleteText(int start, int end) override
    {
        edit()->setText(edit()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString& text) override
    {
        edit()->setText(edit()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString& text) override
    {
        edit()->setText(edit()->text().replace(start, end - start, text));
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
    bool readable() const { return edit()->echoMode() == QLineEdit::Normal; }
    bool userSelected() const { return edit()->hasSelectedText() && !(entry && entry->selectedOnEntry()); }

    QPointer<SelectionOnEntry> entry;
};

// Qt keeps the place of every character to itself; the caret's place is public. A character
// lies the width of the text between it and the caret away from the caret.
QRect AccessibleLineEdit::characterRect(int offset) const
{
    const QString shown = edit()->displayText();
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics(edit()->font());
    // The caret's rectangle is wider than the caret, and centred on it.
    const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = caret.left() + caret.width() / 2;
    const int caretAt = edit()->cursorPosition();
    const int x = offset >= caretAt ? caretX + metrics.horizontalAdvance(shown.mid(caretAt, offset - caretAt))
                                    : caretX - metrics.horizontalAdvance(shown.mid(offset, caretAt - offset));
    const QRect character(x, caret.y(), metrics.horizontalAdvance(shown.mid(offset, 1)), caret.height());
    return QRect(edit()->mapToGlobal(character.topLeft()), character.size());
}

// A spin box read as a roll field is: its name, then its value once, from the text of its line
// edit, with the selection Tab makes kept quiet. Qt's own interface reads the line edit with Qt's
// line edit interface, which tells that selection.
class AccessibleSpinBox : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSpinBox(QSpinBox* box)
        : QAccessibleWidget(box, QAccessible::SpinBox)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        // The text, caret and selection are the line edit's, as the line edit tells them.
        if (type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface) {
            if (QAccessibleInterface* edit = lineEdit())
                return edit->interface_cast(type);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->text();
        return QAccessibleWidget::text(kind);
    }

    QVariant currentValue() const override { return box()->value(); }
    void setCurrentValue(const QVariant& value) override { box()->setValue(value.toInt()); }
    QVariant maximumValue() const override { return box()->maximum(); }
    QVariant minimumValue() const override { return box()->minimum(); }
    QVariant minimumStepSize() const override { return box()->singleStep(); }

private:
    QSpinBox* box() const { return static_cast<QSpinBox*>(widget()); }
    // The spin box keeps its line edit to itself; it is its one line edit child.
    QAccessibleInterface* lineEdit() const
    {
        auto* edit = box()->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        return edit ? QAccessible::queryAccessibleInterface(edit) : nullptr;
    }
};

QAccessibleInterface* accessibleLineEdit(const QString& className, QObject* object)
{
    if (className == QLatin1String("QLineEdit"))
        return new AccessibleLineEdit(static_cast<QLineEdit*>(object));
    if (className == QLatin1String("QSpinBox"))
        return new AccessibleSpinBox(static_cast<QSpinBox*>(object));
    return nullptr;
}

} // namespace

void presentLineEditsWhole()
{
    QAccessible::installFactory(accessibleLineEdit);
}
