// Every text of the four windows stands out from its background by the contrast that the
// accessibility guidelines ask of text (4.5 to 1), under a light desktop palette and a dark one,
// measured on the pixels each control renders.
#include "tests/ui/DesktopPalettes.h"
#include "tests/ui/ProgramWindows.h"
#include "ui/widgets/ReadableColour.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <memory>

namespace {

// The part of a control where its text is drawn: a check box's indicator is left out.
QRect textArea(QWidget* control)
{
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (auto* editor = qobject_cast<QPlainTextEdit*>(control))
        return editor->viewport()->geometry();
    return control->rect();
}

bool showsText(QWidget* control)
{
    if (!control->isVisible() || control->width() < 4 || control->height() < 4)
        return false;
    if (auto* label = qobject_cast<QLabel*>(control))
        return !label->text().isEmpty();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return !button->text().isEmpty();
    if (auto* field = qobject_cast<QLineEdit*>(control))
        return !field->text().isEmpty();
    if (auto* editor = qobject_cast<QPlainTextEdit*>(control))
        return !editor->document()->isEmpty();
    return false;
}

// The contrast between the area's most common colour (its background) and the colour that
// stands out from it most (the core of the letters).
double textContrast(const QImage& picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrastRatio(QColor(background), QColor(it.key())));
    return best;
}

} // namespace

class TestContrast : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramWindows> windows;

private slots:
    void initTestCase()
    {
        windows = std::make_unique<ProgramWindows>();
        windows->form.Memo1->setPlainText(QStringLiteral("Dice Roll: { 2d6  }\n1: 3+4 = 7"));
        QVERIFY(windows->showAll());
    }
    void cleanupTestCase() { windows.reset(); }

    void textStandsOut_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<bool>("dark");
        const char* names[] = { "main window", "about box", "help window", "odds window" };
        for (int window = 0; window < 4; ++window) {
            QTest::addRow("%s, light", names[window]) << window << false;
            QTest::addRow("%s, dark", names[window]) << window << true;
        }
    }
    void textStandsOut()
    {
        QFETCH(int, window);
        QFETCH(bool, dark);

        const PaletteScope palette(dark ? darkDesktopPalette(QColor(0x2a, 0x82, 0xda)) : QApplication::style()->standardPalette());
        QWidget* shown = windows->all().at(window);
        QApplication::processEvents();
        int measured = 0;
        for (QWidget* control : shown->findChildren<QWidget*>()) {
            if (!showsText(control))
                continue;
            const QRect area = textArea(control);
            const double contrast = textContrast(control->grab(area).toImage());
            QVERIFY2(contrast >= 4.5,
                qPrintable(QStringLiteral("%1 (%2): contrast %3")
                               .arg(control->objectName(), QString::fromLatin1(control->metaObject()->className()))
                               .arg(contrast, 0, 'f', 2)));
            ++measured;
        }
        QVERIFY(measured > 0);
    }
};

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
