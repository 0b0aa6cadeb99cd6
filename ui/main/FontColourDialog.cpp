/*
 * Embeds Qt's font chooser as a plain child widget under a list of colour swatches, with one OK
 * and Cancel pair for both. setFontAndColour only stores the starting values; each showing loads
 * them into the chooser and the list, and only accept copies the choices back, so Cancel leaves
 * font() and colour() as they were.
 */
#include "ui/main/FontColourDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QFormLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// One entry of the colour list: its label, translated when added, and its value.
struct NamedColour {
    const char* name;
    QRgb rgb;
};

// The sixteen colours of the classic desktop palette.
constexpr NamedColour BasicColours[] = {
    { "Black", 0x000000 },
    { "Maroon", 0x800000 },
    { "Green", 0x008000 },
    { "Olive", 0x808000 },
    { "Navy", 0x000080 },
    { "Purple", 0x800080 },
    { "Teal", 0x008080 },
    { "Gray", 0x808080 },
    { "Silver", 0xC0C0C0 },
    { "Red", 0xFF0000 },
    { "Lime", 0x00FF00 },
    { "Yellow", 0xFFFF00 },
    { "Blue", 0x0000FF },
    { "Fuchsia", 0xFF00FF },
    { "Aqua", 0x00FFFF },
    { "White", 0xFFFFFF },
};

// A 16 by 16 square of the colour, outlined with the painter's default pen so that light colours
// such as White still show an edge.
QIcon swatch(const QColor& colour)
{
    QPixmap square(16, 16);
    square.fill(colour);
    QPainter frame(&square);
    frame.drawRect(0, 0, 15, 15);
    return QIcon(square);
}

} // namespace

FontColourDialog::FontColourDialog(QWidget* parent)
    : QDialog(parent)
    , chooser(new QFontDialog(this))
    , colours(new QComboBox(this))
{
    setWindowTitle(tr("Font"));
    // As a plain widget the chooser is laid out inside this dialog instead of opening its own
    // window, and without buttons it leaves OK and Cancel to this dialog.
    chooser->setWindowFlags(Qt::Widget);
    chooser->setOption(QFontDialog::NoButtons);
    for (const NamedColour& basic : BasicColours)
        colours->addItem(swatch(QColor(basic.rgb)), tr(basic.name), QColor(basic.rgb));

    auto* colourRow = new QFormLayout;
    colourRow->addRow(tr("&Colour:"), colours);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chooser);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
}

void FontColourDialog::setFontAndColour(const QFont& font, const QColor& colour)
{
    chosenFont = font;
    chosenColour = colour;
}

void FontColourDialog::showEvent(QShowEvent* event)
{
    // Every showing starts from the dialog's own font, not from what was last cancelled.
    // Without a style name the chooser may pick any style of the family (DejaVu Sans
    // came up Oblique): name the style the font really has.
    QFont start = chosenFont;
    if (start.styleName().isEmpty())
        start.setStyleName(QFontInfo(start).styleName());
    chooser->setCurrentFont(start);
    // A colour outside the sixteen, such as #123456, is appended with its hex name as the label
    // and stays in the list for later showings.
    int index = colours->findData(chosenColour);
    if (index < 0) {
        colours->addItem(swatch(chosenColour), chosenColour.name(), chosenColour);
        index = colours->count() - 1;
    }
    colours->setCurrentIndex(index);
    QDialog::showEvent(event);
}

void FontColourDialog::accept()
{
    chosenFont = chooser->currentFont();
    chosenColour = colours->currentData().value<QColor>();
    QDialog::accept();
}
