#include "ui/about/Abdb.h"

#include "common/ProgramVersion.h"
#include "ui/access/AccessibleNames.h"
#include "ui/widgets/FixedFrame.h"
#include "ui/widgets/GlyphButton.h"
#include "ui/widgets/ReadableColour.h"
#include "ui/widgets/StoredLayout.h"

#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

TAboutBox* AboutBox = nullptr;

namespace {

// The layout was drawn for 120 pixels per inch, where the window font's line is 20 pixels high.
constexpr int storedDpi = 120;
constexpr int storedLineHeight = 20;
constexpr int labelPixelSize = 15;
// The OK glyph's distance from the button's left edge.
constexpr int okGlyphIndent = 2;
// The contrast of text against its background that the accessibility guidelines ask for.
constexpr double kTextContrast = 4.5;

// What a screen reader says of each control (AccessibleNames.h).
void nameAccessibleControls(TAboutBox& w)
{
    nameControl(w.Panel1, QStringLiteral("About the program"));
    nameControl(w.ProgramIcon, QStringLiteral("Picture of dice"));
    nameControl(w.ProductName, QString(), QStringLiteral("Product name"));
    nameControl(w.Version, QString(), QStringLiteral("Version"));
    nameControl(w.Copyright, QString(), QStringLiteral("Rights notice"));
    nameControl(w.Comments, QString(), QStringLiteral("Note"));
    nameControl(w.OKButton, QStringLiteral("OK"), QStringLiteral("Closes this box"));
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    Version->setText(QStringLiteral("Version " DICE_VERSION));

    // An ordinary window of the program, not a dialog tied to the main window: clicking the
    // main window puts the box behind it. Closing the box only hides it, and the box never
    // keeps the program running once the main window has gone.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowIcon(QIcon(QStringLiteral(":/icons/aboutbox-32.png")));
    new FixedFrame(this);
    applyStoredLayout();
    nameAccessibleControls(*this);

    connect(OKButton, &QPushButton::clicked, this, &TAboutBox::Hide);
}

void TAboutBox::applyStoredLayout()
{
    const StoredLayout layout = StoredLayout::forWindow(this, storedDpi, storedLineHeight);
    setFixedSize(layout.scaled(width()), layout.scaled(height()));

    const QFont labelFont = layout.font(QStringLiteral("MS Sans Serif"), labelPixelSize, true);
    for (QWidget* control : std::initializer_list<QWidget*> {
             Panel1, OKButton, ProgramIcon, ProductName, Version, Copyright, Comments })
        layout.place(control);
    for (QLabel* label : { ProductName, Version, Copyright, Comments })
        label->setFont(labelFont);
    OKButton->setFont(labelFont);
    showTextInBlack();
    OKButton->setGlyphIndent(layout.scaled(okGlyphIndent));

    // The name and the version are as wide as their text; the two notes keep their width and
    // take the height their wrapped text needs.
    ProductName->adjustSize();
    Version->adjustSize();
    for (QLabel* note : { Copyright, Comments })
        note->resize(note->width(), note->heightForWidth(note->width()));
}

void TAboutBox::showTextInBlack()
{
    // Black on the desktop's own panel colour, as the box was drawn. Under a dark desktop
    // palette black would vanish into the panel: there the text turns as light as it takes to
    // read, which keeps the panel the desktop's like every other window's.
    QPalette text = palette();
    text.setColor(QPalette::WindowText, readableOn(Qt::black, palette().color(QPalette::Window), kTextContrast));
    text.setColor(QPalette::ButtonText, readableOn(Qt::black, palette().color(QPalette::Button), kTextContrast));
    for (QLabel* label : { ProductName, Version, Copyright, Comments })
        label->setPalette(text);
    OKButton->setPalette(text);
}

void TAboutBox::changeEvent(QEvent* event)
{
    // The desktop's palette can change while the program runs.
    if (event->type() == QEvent::PaletteChange)
        showTextInBlack();
    QDialog::changeEvent(event);
}

void TAboutBox::showAbout()
{
    show();
    raise();
    activateWindow();
}

void TAboutBox::setVisible(bool visible)
{
    // Until the box has a place of its own it opens centred on the whole screen (not the work
    // area); after that its position is left alone.
    if (visible && !testAttribute(Qt::WA_Moved)) {
        const QRect screenArea = screen()->geometry();
        const QSize size = frameGeometry().size();
        move(screenArea.x() + std::max(0, (screenArea.width() - size.width()) / 2),
            screenArea.y() + std::max(0, (screenArea.height() - size.height()) / 2));
    }
    QDialog::setVisible(visible);
}

void TAboutBox::Hide()
{
    hide();
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // OK is no cancel button: Escape leaves the box as it is.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Looking the icon up in the desktop's theme takes a while: the box, made at start-up,
    // gets it when it first shows.
    if (OKButton->icon().isNull())
        OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    QDialog::showEvent(event);
    OKButton->setFocus();
}
