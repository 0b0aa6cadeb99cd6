// Shows the main window after a roll, the about box, the help window and the odds window on a
// real display and saves pictures of them into the folder given as the argument, for a developer
// to look at (docs/screenshots holds two of them):
//     xvfb-run -s "-screen 0 1280x1024x24" build/tests/ui/ui_screenshots <folder>
#include "tests/ui/ProgramWindows.h"
#include "ui/widgets/MainIcon.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// The rolls the odds window is pictured with: dice, sides, drop high, drop low.
struct PicturedRoll {
    const char* name;
    const char* dice;
    const char* sides;
    bool dropHigh, dropLow;
};
constexpr PicturedRoll picturedRolls[] = {
    { "odds-4d6-low.png", "4", "6", false, true },
    { "odds-3d20.png", "3", "20", false, false },
    { "odds-100d100-both.png", "100", "100", true, true },
    { "odds-beyond-reach.png", "3", "-6", false, false },
    { "odds-unreadable.png", "two", "6", false, false },
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QApplication::setWindowIcon(mainIcon());

    ProgramWindows windows;
    TForm1& form = windows.form;
    TAboutBox& about = windows.about;
    THelpDB& help = windows.help;
    TOddsWindow& odds = windows.odds;
    help.showHelp();
    about.showAbout();
    odds.showOdds();

    int failures = 0;
    const auto save = [&](const QPixmap& picture, const QString& name) {
        if (!picture.save(folder.filePath(name)))
            ++failures;
    };
    const auto setRoll = [&](const PicturedRoll& roll) {
        form.NumDice->setText(QString::fromLatin1(roll.dice));
        form.NumSides->setText(QString::fromLatin1(roll.sides));
        form.DropHigh->setChecked(roll.dropHigh);
        form.DropLow->setChecked(roll.dropLow);
    };
    QTimer::singleShot(500, &app, [&] {
        // The character attributes roll of the help text: 4d6, the lowest dropped, seven times.
        form.NumDice->setText(QStringLiteral("4"));
        form.DropLow->setChecked(true);
        form.NumTimes->setText(QStringLiteral("7"));
        form.DoRoll(form.RollButton);
        save(form.grab(), QStringLiteral("main-window.png"));
        // The odds of the roll just made, with where its seven totals landed.
        save(odds.grab(), QStringLiteral("odds-window.png"));
        form.NumTimes->setText(QStringLiteral("1"));
        save(about.grab(), QStringLiteral("aboutbox.png"));
        for (int page = 0; page < help.TabbedNotebook1->count(); ++page) {
            help.TabbedNotebook1->setCurrentIndex(page);
            save(help.grab(), QStringLiteral("help-%1.png").arg(page));
        }
        help.TabbedNotebook1->setCurrentIndex(0);
        for (const PicturedRoll& roll : picturedRolls) {
            setRoll(roll);
            save(odds.grab(), QString::fromLatin1(roll.name));
        }
        setRoll(picturedRolls[0]);
        odds.raise();
        QTimer::singleShot(300, &app, [&] {
            save(QGuiApplication::primaryScreen()->grabWindow(0), QStringLiteral("screen.png"));
            app.exit(failures == 0 ? 0 : 1);
        });
    });
    return app.exec();
}
