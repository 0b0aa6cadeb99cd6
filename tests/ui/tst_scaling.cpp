// Every window shows all of its text at the screen densities desktops use: with Qt's scaling at
// 125, 150 and 200 %, and with fonts at 144 and 192 dots per inch and no scaling. The test runs
// once for each (the environment sets the density before the program starts) and checks, for
// every control that shows a text, that the text fits the control.
#include "tests/ui/ProgramWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// Why the control's text does not fit, or nothing when it does.
QString clipping(QWidget* control)
{
    const QFontMetrics metrics(control->font());
    QString text;
    QRect room;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return {};
        room = label->contentsRect();
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(room.width());
            return needed > label->height() ? QStringLiteral("needs %1 pixels of height, has %2").arg(needed).arg(label->height())
                                            : QString();
        }
        text = label->text().remove(QLatin1Char('&'));
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        QStyleOptionButton option;
        option.initFrom(box);
        room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        text = box->text().remove(QLatin1Char('&'));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        room = button->contentsRect();
        text = button->text().remove(QLatin1Char('&'));
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
        room = field->contentsRect().adjusted(2, 0, -2, 0);
        text = field->text();
    } else {
        return {};
    }
    if (text.isEmpty())
        return {};
    // The letters' ink: a single "}" advances further than it draws.
    const QRect ink = metrics.boundingRect(text);
    if (ink.width() > room.width() || ink.height() > room.height())
        return QStringLiteral("\"%1\" needs %2x%3, has %4x%5")
            .arg(text)
            .arg(ink.width())
            .arg(ink.height())
            .arg(room.width())
            .arg(room.height());
    return {};
}

} // namespace

class TestScaling : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramWindows> windows;

private slots:
    void initTestCase()
    {
        windows = std::make_unique<ProgramWindows>();
        QVERIFY(windows->showAll());
    }
    void cleanupTestCase() { windows.reset(); }

    void everyTextFits_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("main window") << 0;
        QTest::newRow("about box") << 1;
        QTest::newRow("help window") << 2;
        QTest::newRow("odds window") << 3;
    }
    void everyTextFits()
    {
        QFETCH(int, window);
        QStringList clipped;
        for (QWidget* control : windows->all().at(window)->findChildren<QWidget*>()) {
            if (!control->isVisible())
                continue;
            const QString why = clipping(control);
            if (!why.isEmpty())
                clipped.append(control->objectName() + QStringLiteral(": ") + why);
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
    }
};

QTEST_MAIN(TestScaling)
#include "tst_scaling.moc"
