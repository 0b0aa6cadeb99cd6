#include "ui/help/Htdb.h"

#include "ui/access/AccessibleNames.h"
#include "ui/access/AccessibleTabBar.h"
#include "ui/widgets/FixedFrame.h"
#include "ui/widgets/StoredLayout.h"

#include <QFile>
#include <QFontInfo>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

THelpDB* HelpDB = nullptr;

namespace {

// The layout was drawn for 96 pixels per inch, where the window font's line is 16 pixels high.
constexpr int storedDpi = 96;
constexpr int storedLineHeight = 16;
constexpr int windowFontPixelSize = 13;
constexpr int tabFontPixelSize = 12;
constexpr QPoint storedPosition(329, 114);

// A help text from the resources. Each line of the file ends in a line break, so the last one
// is not a line of the text; trailing blanks are part of the text and stay.
QString helpText(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// A read-only text box keeps Tab and Shift+Tab, as an editable one does, instead of handing
// them on as focus moves.
class TabKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// An icon with no picture at all. A window without an icon of its own takes the application's;
// with this one the window system is given none.
class NoPicture : public QIconEngine {
public:
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override { }
    QPixmap pixmap(const QSize&, QIcon::Mode, QIcon::State) override { return {}; }
    QPixmap scaledPixmap(const QSize&, QIcon::Mode, QIcon::State, qreal) override { return {}; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {}; }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new NoPicture; }
};

// What a screen reader says of each control (AccessibleNames.h).
void nameAccessibleControls(THelpDB& w)
{
    presentAsWindow();
    nameControl(w.TabbedNotebook1, QStringLiteral("Help pages"));
    // Qt would name the tab bar after its current tab.
    nameControl(w.TabbedNotebook1->tabBar(), QStringLiteral("Help topics"));
    tellCurrentTabOnEntry(w.TabbedNotebook1->tabBar());
    const QString pages[] = { QStringLiteral("Dice"), QStringLiteral("Notepad"), QStringLiteral("Menus"),
        QStringLiteral("Expressions") };
    QPlainTextEdit* texts[] = { w.HelpText, w.NotepadHelp, w.MenusHelp, w.ExpressionsHelp };
    for (int page = 0; page < 4; ++page) {
        nameControl(w.TabbedNotebook1->widget(page), pages[page] + QStringLiteral(" page"));
        nameControl(texts[page], pages[page] + QStringLiteral(" help"));
    }
}

} // namespace

THelpDB::THelpDB(QWidget* parent)
    : QWidget(parent)
{
    setupUi(this);

    // A fixed frame with the close box only and no icon, as an ordinary window of the program
    // that can lie behind the main window. Closing hides it, and it never keeps the program
    // running once the main window has gone.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(new NoPicture));
    new FixedFrame(this);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Escape puts the window away like its close box, from any page.
    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
    move(storedPosition);
    applyStoredLayout();

    HelpText->setPlainText(helpText(QStringLiteral(":/help/dice.txt")));
    NotepadHelp->setPlainText(helpText(QStringLiteral(":/help/notepad.txt")));
    MenusHelp->setPlainText(helpText(QStringLiteral(":/help/menus.txt")));
    ExpressionsHelp->setPlainText(helpText(QStringLiteral(":/help/expressions.txt")));
    auto* tabKeeper = new TabKeeper(this);
    for (QPlainTextEdit* readOnly : { HelpText, NotepadHelp, ExpressionsHelp }) {
        readOnly->installEventFilter(tabKeeper);
        // A caret the arrow keys move, as in any read-only text of the desktop: a screen reader
        // reads the page by line and word where the caret goes.
        readOnly->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    nameAccessibleControls(*this);
}

void THelpDB::applyStoredLayout()
{
    const StoredLayout layout = StoredLayout::forWindow(this, storedDpi, storedLineHeight);
    setFixedSize(layout.scaled(width()), layout.scaled(height()));
    layout.place(TabbedNotebook1);
    TabbedNotebook1->tabBar()->setFont(layout.font(QStringLiteral("MS Sans Serif"), tabFontPixelSize));

    // The desktop's ordinary sans serif runs wider than System: set semi-condensed it keeps the
    // help texts' lines of up to 60 characters whole.
    QFont windowFont = layout.font(QStringLiteral("System"), windowFontPixelSize);
    if (QFontInfo(windowFont).family() != QStringLiteral("System"))
        windowFont.setStretch(QFont::SemiCondensed);
    for (QPlainTextEdit* text : { HelpText, NotepadHelp, MenusHelp, ExpressionsHelp }) {
        layout.place(text);
        text->setFont(windowFont);
    }
}

void THelpDB::showHelp()
{
    if (isVisible())
        return;
    show();
    raise();
    activateWindow();
}
