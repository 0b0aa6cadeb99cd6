#include "ui/about/Abdb.h"
#include "ui/widgets/GlyphButton.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {
// Closes the window from inside the application's event loop, where closing the last window
// that counts would end the program.
void closeInEventLoop(QWidget* window)
{
    QTimer::singleShot(0, window, [window] {
        window->close();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    QCoreApplication::exec();
}
} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hiddenAfterCreationAndLaidOutForTheScreen();
    void firstShowingIsCentredOnTheWholeScreen();
    void laterShowingsKeepThePlaceItWasLeftAt();
    void keys_data();
    void keys();
    void closeBoxHidesWithoutEndingTheProgram();
    void showAboutActivatesAnAlreadyVisibleBox();
    void okGlyphAtTheLeftEdgeCaptionCentredBesideIt_data();
    void okGlyphAtTheLeftEdgeCaptionCentredBesideIt();

private:
    void showActive();
    std::unique_ptr<TAboutBox> box;
};

void TestAboutBox::init()
{
    box = std::make_unique<TAboutBox>();
    AboutBox = box.get();
}

void TestAboutBox::cleanup()
{
    AboutBox = nullptr;
    box.reset();
}

void TestAboutBox::showActive()
{
    box->showAbout();
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
}

void TestAboutBox::hiddenAfterCreationAndLaidOutForTheScreen()
{
    QVERIFY(!box->isVisible());
    QCOMPARE(box->windowTitle(), QStringLiteral("About Orm's Dice Roller"));

    // Stored at 120 pixels per inch; the offscreen screen has 96, four fifths of that.
    QCOMPARE(box->logicalDpiY(), 96);
    QCOMPARE(box->minimumSize(), QSize(310, 225));
    QCOMPARE(box->maximumSize(), QSize(310, 225));
    QCOMPARE(box->OKButton->geometry(), QRect(111, 178, 77, 26));
    QCOMPARE(box->ProductName->font().pixelSize(), 12);

    // The wrapped notes keep clear of each other and of the panel's edge.
    const QRect copyright = box->Copyright->geometry();
    const QRect comments = box->Comments->geometry();
    QVERIFY2(copyright.bottom() < comments.top(), "the rights notice runs into the note below it");
    QVERIFY2(comments.bottom() < box->Panel1->height(), "the note runs out of the panel");
    QVERIFY(box->ProductName->geometry().right() < box->Panel1->width());
}

void TestAboutBox::firstShowingIsCentredOnTheWholeScreen()
{
    // The window's size as known when it first shows, before any frame is put around it.
    const QRect screen = box->screen()->geometry();
    const QSize size = box->frameGeometry().size();
    box->showAbout();
    QCOMPARE(box->frameGeometry().topLeft(),
        QPoint(screen.x() + (screen.width() - size.width()) / 2,
            screen.y() + (screen.height() - size.height()) / 2));
    // OK carries the desktop's OK icon, looked up as the box first shows.
    QVERIFY(!box->OKButton->icon().isNull());
    QCOMPARE(box->OKButton->geometry(), QRect(111, 178, 77, 26));
}

void TestAboutBox::laterShowingsKeepThePlaceItWasLeftAt()
{
    showActive();
    box->move(23, 45);
    QTest::mouseClick(box->OKButton, Qt::LeftButton);
    QVERIFY(!box->isVisible());

    // The window manager hands the activation on to the main window.
    QWidget mainWindow;
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

    showActive();
    QCOMPARE(box->pos(), QPoint(23, 45));
    QCOMPARE(QApplication::focusWidget(), box->OKButton);
}

void TestAboutBox::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysVisible");

    QTest::newRow("Escape does nothing") << int(Qt::Key_Escape) << true;
    QTest::newRow("Return presses OK") << int(Qt::Key_Return) << false;
    QTest::newRow("Enter on the keypad presses OK") << int(Qt::Key_Enter) << false;
    QTest::newRow("Space presses the focused OK") << int(Qt::Key_Space) << false;
}

void TestAboutBox::keys()
{
    QFETCH(int, key);
    QFETCH(bool, staysVisible);
    showActive();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(box->isVisible(), staysVisible);
}

void TestAboutBox::closeBoxHidesWithoutEndingTheProgram()
{
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);
    showActive();
    closeInEventLoop(box.get());
    QVERIFY(!box->isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);

    box->showAbout();
    QVERIFY(box->isVisible());
}

void TestAboutBox::showAboutActivatesAnAlreadyVisibleBox()
{
    showActive();
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    box->showAbout();
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
}

void TestAboutBox::okGlyphAtTheLeftEdgeCaptionCentredBesideIt_data()
{
    QTest::addColumn<bool>("pressed");
    QTest::newRow("at rest") << false;
    QTest::newRow("pressed") << true;
}

void TestAboutBox::okGlyphAtTheLeftEdgeCaptionCentredBesideIt()
{
    QFETCH(bool, pressed);
    // A red glyph and a blue caption, to tell the two apart in a picture of the button.
    GlyphButton* ok = box->OKButton;
    QPixmap red(ok->iconSize());
    red.fill(Qt::red);
    ok->setIcon(QIcon(red));
    QPalette colours = ok->palette();
    colours.setColor(QPalette::ButtonText, Qt::blue);
    ok->setPalette(colours);
    ok->setDown(pressed);
    const QImage picture = ok->grab().toImage();

    QRect glyph;
    QRect caption;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60)
                glyph |= QRect(x, y, 1, 1);
            else if (pixel.blue() > pixel.red() + 60 && pixel.blue() > pixel.green() + 60)
                caption |= QRect(x, y, 1, 1);
        }
    }
    // Two pixels from the left edge at the stored density, which rounds to two here too.
    QCOMPARE(glyph, QRect(QPoint(2, (ok->height() - red.height()) / 2), red.size()));
    QVERIFY(!caption.isEmpty());
    const double spaceCentre = (glyph.right() + 1 + ok->width()) / 2.0;
    const double captionCentre = (caption.left() + caption.right() + 1) / 2.0;
    QVERIFY2(qAbs(captionCentre - spaceCentre) <= 1.5,
        qPrintable(QStringLiteral("caption centred at %1, the space beside the glyph at %2")
                       .arg(captionCentre)
                       .arg(spaceCentre)));
}

QTEST_MAIN(TestAboutBox)
#include "tst_abdb.moc"
