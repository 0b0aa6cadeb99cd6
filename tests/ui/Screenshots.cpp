// Shows the about box and the help window on a real display and saves pictures of them into the
// folder given as the argument, for a developer to look at:
//     xvfb-run -s "-screen 0 1280x1024x24" build/tests/ui/ui_screenshots <folder>
#include "ui/Abdb.h"
#include "ui/Htdb.h"
#include "ui/MainIcon.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder for the pictures>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QApplication::setWindowIcon(mainIcon());

    TAboutBox about;
    THelpDB help;
    AboutBox = &about;
    HelpDB = &help;
    help.showHelp();
    about.showAbout();

    int failures = 0;
    const auto save = [&](const QPixmap& picture, const QString& name) {
        if (!picture.save(folder.filePath(name)))
            ++failures;
    };
    QTimer::singleShot(500, &app, [&] {
        save(about.grab(), QStringLiteral("aboutbox.png"));
        for (int page = 0; page < help.TabbedNotebook1->count(); ++page) {
            help.TabbedNotebook1->setCurrentIndex(page);
            save(help.grab(), QStringLiteral("help-%1.png").arg(page));
        }
        help.TabbedNotebook1->setCurrentIndex(0);
        QTimer::singleShot(300, &app, [&] {
            save(QGuiApplication::primaryScreen()->grabWindow(0), QStringLiteral("screen.png"));
            app.exit(failures == 0 ? 0 : 1);
        });
    });
    return app.exec();
}
