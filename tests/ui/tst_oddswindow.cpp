// The odds window beside the real main window: opened from the Help menu, following the form's
// fields, reading problems shown in the window, the target, and the table in the notepad.
#include "app/WindowLinks.h"
#include "engine/OddsTable.h"
#include "engine/RollEngine.h"
#include "engine/RollNotation.h"
#include "engine/RollOdds.h"
#include "tests/ui/DesktopPalettes.h"
#include "tests/ui/UserActions.h"
#include "ui/main/Ormroll.h"
#include "ui/odds/OddsChart.h"
#include "ui/odds/OddsWindow.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/ReadableColour.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <memory>

namespace {

// The form's fields as typed, in the order aggregate initialisation fills them. The defaults are a
// single roll with no modifier and no minimum, and both drop boxes unticked.
struct Roll {
    QString dice, sides, modifier = QStringLiteral("+0"), times = QStringLiteral("1"),
                         minimum = QStringLiteral("None");
    bool dropHigh = false, dropLow = false;
};

// The message the engine gives for a roll whose odds it does not work out.
QString outOfReachMessage(std::int32_t dice, std::int32_t sides, bool dropHigh = false, bool dropLow = false)
{
    // The engine is asked directly with no modifier and no minimum, so a row tracks the engine's
    // wording rather than a copy of it.
    try {
        engine::DistributionOfRoll(dice, sides, 0, engine::NoMinimum, dropHigh, dropLow);
    } catch (const engine::OddsOutOfReach& failure) {
        return QString::fromUtf8(failure.what());
    }
    // If the engine does work the roll out, this text cannot match the window's message, so the
    // row fails visibly.
    return QStringLiteral("(no message: the engine worked it out)");
}

} // namespace

// Lets Roll be a column of test data.
Q_DECLARE_METATYPE(Roll)
Q_DECLARE_METATYPE(std::vector<double>)

class TestOddsWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // Both windows are made anew by init and destroyed by cleanup, so no position, target or mark
    // carries over between tests.
    std::unique_ptr<TOddsWindow> odds;

    // Fills all seven fields of the form; each test reads the window only after the last field is
    // set.
    void setRoll(const Roll& roll)
    {
        form->NumDice->setText(roll.dice);
        form->NumSides->setText(roll.sides);
        form->Modifier->setText(roll.modifier);
        form->NumTimes->setText(roll.times);
        form->MinimumRoll->setText(roll.minimum);
        form->DropHigh->setChecked(roll.dropHigh);
        form->DropLow->setChecked(roll.dropLow);
    }
    void openWindow()
    {
        // The Help menu's Odds action, the same path a user takes; the window must then become the
        // active one.
        form->Odds1->trigger();
        QVERIFY(QTest::qWaitForWindowActive(odds.get()));
    }
    // In the order of the expected columns: mean, deviation, median, lowest, highest.
    QStringList figures() const
    {
        return { odds->MeanValue->text(), odds->StandardDeviationValue->text(), odds->MedianValue->text(),
            odds->LowestValue->text(), odds->HighestValue->text() };
    }

private slots:
    void init()
    {
        form = std::make_unique<TForm1>();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        odds = std::make_unique<TOddsWindow>();
        // Links the two windows before any test opens the odds window.
        linkOddsWindow(*form, *odds);
    }
    void cleanup()
    {
        // The odds window goes first, then the form is used as if it still had one. Nothing may
        // fail in the form's action or its field handling.
        odds.reset();
        // The form goes on without the window it was linked to.
        form->Odds1->trigger();
        form->NumDice->setText(QStringLiteral("37"));
        form.reset();
    }

    void menuItemShowsTheWindowAndBringsItBack()
    {
        const QList<QAction*> items = form->Help1->actions();
        // Odds sits directly after the Notebook item in the Help menu.
        QCOMPARE(items.indexOf(form->Odds1), items.indexOf(form->Notebook1) + 1);
        QCOMPARE(form->Odds1->text(), QStringLiteral("Odds ..."));
        QVERIFY(!odds->isVisible());

        openWindow();
        QCOMPARE(odds->windowTitle(), QStringLiteral("Odds of the Roll"));
        QCOMPARE(odds->pos(), QPoint(440, 200));
        // With this attribute off, closing the odds window does not end the program.
        QVERIFY(!odds->testAttribute(Qt::WA_QuitOnClose));
        odds->move(60, 70);

        // A second "Odds ..." brings a window lost behind the main window or minimised back to
        // the front, where it was.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        openWindow();
        QCOMPARE(odds->pos(), QPoint(60, 70));
        odds->showMinimized();
        QTRY_VERIFY(odds->isMinimized());
        openWindow();
        QVERIFY(!odds->isMinimized());
        QCOMPARE(odds->pos(), QPoint(60, 70));

        // Closing hides it; it comes back where it was.
        odds->close();
        QVERIFY(!odds->isVisible());
        openWindow();
        QCOMPARE(odds->pos(), QPoint(60, 70));
    }

    void escapeClosesTheWindow_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::newRow("from the target") << QStringLiteral("Target");
        QTest::newRow("from the chart") << QStringLiteral("Chart");
        QTest::newRow("from Append to Notepad") << QStringLiteral("AppendToNotepad");
    }
    void escapeClosesTheWindow()
    {
        QFETCH(QString, focused);
        openWindow();
        auto* control = odds->findChild<QWidget*>(focused);
        QVERIFY(control);
        control->setFocus();
        // Noted first, so an Escape that reached the spin box and changed the value would show.
        const int target = odds->Target->value();
        QTest::keyClick(control, Qt::Key_Escape);
        QVERIFY(!odds->isVisible());
        QCOMPARE(odds->Target->value(), target);
        QVERIFY(form->isVisible());
    }

    // Mean and deviation have two decimals, the rest are whole numbers. For 3d6 the mean is 10.5
    // and the deviation is sqrt(3 × 35/12) = sqrt(8.75) ≈ 2.96.
    void figuresFollowTheForm_data()
    {
        QTest::addColumn<Roll>("roll");
        QTest::addColumn<QStringList>("expected"); // mean, deviation, median, lowest, highest

        QTest::newRow("3d6") << Roll { "3", "6" } << QStringList { "10.50", "2.96", "10", "3", "18" };
        QTest::newRow("4d6 dropping the lowest") << Roll { "4", "6", "+0", "1", "None", false, true }
                                                 << QStringList { "12.24", "2.85", "12", "3", "18" };
        // Each fudge die gives -1, 0 or 1 with variance 2/3, so four dice give sqrt(8/3) ≈ 1.63.
        QTest::newRow("four fudge dice")
            << Roll { "4", "Fudge" } << QStringList { "0.00", "1.63", "0", "-4", "4" };
        QTest::newRow("one die dropped as highest and lowest") << Roll { "1", "6", "+0", "1", "None", true,
            true } << QStringList { "-3.50", "1.71", "-4", "-6", "-1" };
        QTest::newRow("modifier and minimum")
            << Roll { "2", "6", "+3", "1", "9" } << QStringList { "10.56", "1.74", "10", "9", "15" };
    }
    void figuresFollowTheForm()
    {
        QFETCH(Roll, roll);
        QFETCH(QStringList, expected);
        openWindow();
        // The form starts at 2d6: mean 7, deviation sqrt(2 × 35/12) ≈ 2.42.
        QCOMPARE(figures(), (QStringList { "7.00", "2.42", "7", "2", "12" })); // the form's 2d6
        setRoll(roll);
        QCOMPARE(figures(), expected);
        QVERIFY(odds->Chart->isVisible());
        QVERIFY(!odds->Problem->isVisible());
        QVERIFY(odds->AppendToNotepad->isEnabled());
    }

    void hiddenWindowCatchesUpOnShowing()
    {
        openWindow();
        odds->close();
        setRoll(Roll { "3", "6" });
        // Still the 2d6 mean of 7.00, because a hidden window is not updated.
        QCOMPARE(odds->MeanValue->text(), QStringLiteral("7.00")); // left alone while hidden
        openWindow();
        QCOMPARE(odds->MeanValue->text(), QStringLiteral("10.50"));
    }

    // Each field changed alone from 4d6 dropping the lowest: the figures are those of the new
    // roll counted afresh, whether the window counts the dice again or keeps their count.
    void eachChangeGivesTheNewRollsFigures_data()
    {
        QTest::addColumn<Roll>("roll");
        QTest::newRow("dice") << Roll { "5", "6", "+0", "1", "None", false, true };
        QTest::newRow("sides") << Roll { "4", "8", "+0", "1", "None", false, true };
        QTest::newRow("fudge dice") << Roll { "4", "Fudge", "+0", "1", "None", false, true };
        QTest::newRow("the highest dropped too") << Roll { "4", "6", "+0", "1", "None", true, true };
        QTest::newRow("the lowest no longer dropped") << Roll { "4", "6" };
        QTest::newRow("the highest dropped instead") << Roll { "4", "6", "+0", "1", "None", true, false };
        QTest::newRow("modifier") << Roll { "4", "6", "-5", "1", "None", false, true };
        QTest::newRow("minimum") << Roll { "4", "6", "+0", "1", "12", false, true };
        QTest::newRow("repetitions") << Roll { "4", "6", "+0", "3", "None", false, true };
    }
    void eachChangeGivesTheNewRollsFigures()
    {
        QFETCH(Roll, roll);
        // Reads the Roll as the engine reads the form's text and works its distribution out from
        // scratch. Numbers are formatted as the window shows them in the C locale.
        const auto countedAfresh = [](const Roll& of) {
            const engine::RollNumbers read = engine::ReadRollNumbers(
                { of.dice.toStdString(), of.sides.toStdString(), of.modifier.toStdString(),
                    of.times.toStdString(), of.minimum.toStdString(), of.dropHigh, of.dropLow });
            const engine::RollDistribution fresh = engine::DistributionOfRoll(
                read.NumDice, read.NumSides, read.Modifier, read.MinimumRoll, of.dropHigh, of.dropLow);
            return QStringList { QString::number(fresh.Mean, 'f', 2),
                QString::number(fresh.StandardDeviation, 'f', 2), QString::number(fresh.Median),
                QString::number(fresh.Lowest), QString::number(fresh.highest()) };
        };
        openWindow();
        // Each row differs from this roll in one field only.
        const Roll before { "4", "6", "+0", "1", "None", false, true };
        setRoll(before);
        QCOMPARE(figures(), countedAfresh(before));
        setRoll(roll);
        QCOMPARE(figures(), countedAfresh(roll));
    }

    void unreadableRollShowsItsMessageInTheWindow_data()
    {
        QTest::addColumn<Roll>("roll");
        QTest::addColumn<QString>("message");

        QTest::newRow("dice not a number") << Roll { "two", "6" } << "'two' is not a valid integer value";
        QTest::newRow("empty modifier") << Roll { "2", "6", "" } << "'' is not a valid integer value";
        // Both the sides and the minimum are unreadable, yet the message names the minimum, so it
        // is checked first.
        QTest::newRow("minimum read before the sides")
            << Roll { "2", "x", "+0", "1", "low" } << "'low' is not a valid integer value";
        QTest::newRow("too many repetitions")
            << Roll { "2", "6", "+0", "100001" } << "'100001' is too many repetitions (at most 100000)";
        // These two messages come from the engine itself, through outOfReachMessage.
        QTest::newRow("negative sides, beyond the odds") << Roll { "3", "-6" } << outOfReachMessage(3, -6);
        QTest::newRow("too many totals") << Roll { "1000", "1000", "+0", "1", "None", true, true }
                                         << outOfReachMessage(1000, 1000, true, true);
    }
    void unreadableRollShowsItsMessageInTheWindow()
    {
        QFETCH(Roll, roll);
        QFETCH(QString, message);
        openWindow();
        // An error box would hold up setRoll until it is answered.
        const auto boxShown = std::make_shared<bool>(false);
        answerNextModal([boxShown](QWidget* box) {
            *boxShown = true;
            box->close();
        });
        setRoll(roll);
        QVERIFY(!*boxShown);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(odds->Problem->isVisible());
        QCOMPARE(odds->Problem->text(), message);
        QVERIFY(!odds->Chart->isVisible());
        // Five empty strings: every figure is blanked while the roll cannot be read.
        QCOMPARE(figures(), QStringList(5));
        QVERIFY(odds->ChanceValue->text().isEmpty() && odds->RepetitionsChance->text().isEmpty());
        QVERIFY(!odds->AppendToNotepad->isEnabled());

        // The program runs on: a readable roll brings the chart back.
        setRoll(Roll { "3", "6" });
        QVERIFY(odds->Chart->isVisible() && !odds->Problem->isVisible());
        QCOMPARE(odds->MeanValue->text(), QStringLiteral("10.50"));
        QVERIFY(odds->AppendToNotepad->isEnabled());
    }

    void targetPresetUntilTheUserSetsIt()
    {
        openWindow();
        // 2d6 has a mean of 7, a whole number, which becomes the target as it is.
        QCOMPARE(odds->Target->value(), 7); // 2d6: a whole mean stays as it is
        setRoll(Roll { "3", "6" });
        // 3d6 has a mean of 10.5, and the preset rounds it up to 11.
        QCOMPARE(odds->Target->value(), 11); // 10.5 rounded up
        QCOMPARE(odds->Chart->target(), 11);

        // Once the user types a target, later rolls keep it: 15 stays for 4d6 below.
        typeTarget(*odds, 15);
        QCOMPARE(odds->Chart->target(), 15);
        // 3d6 reaches 15 or more in 10 + 6 + 3 + 1 = 20 of 216 rolls, and 20/216 ≈ 9.2593%.
        QCOMPARE(odds->ChanceValue->text(), QStringLiteral("9.2593%")); // 20 of 216
        setRoll(Roll { "4", "6" });
        QCOMPARE(odds->Target->value(), 15);
        QCOMPARE(odds->MeanValue->text(), QStringLiteral("14.00"));
        QCOMPARE(odds->ChanceValue->text(), QStringLiteral("44.3673%")); // 575 of 1296
    }

    void targetFieldTakesEveryWholeNumber()
    {
        // The full 32-bit range, so any total, negative ones included, can be typed.
        QCOMPARE(odds->Target->minimum(), std::numeric_limits<std::int32_t>::min());
        QCOMPARE(odds->Target->maximum(), std::numeric_limits<std::int32_t>::max());
    }

    // For 3d6, "at least the target" covers 135 of 216 rolls for 10, which is 62.5%. Over n
    // repetitions the chance is 1 - (1 - p)^n; twice gives 1 - 0.375² = 85.9375%.
    void chances_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("chance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("inRepetitions");

        QTest::newRow("at least 10, once") << "1" << 10 << "62.5000%"
                                           << "Repeated once:"
                                           << "62.5000%";
        QTest::newRow("at least 10, twice") << "2" << 10 << "62.5000%"
                                            << "In any of 2 repetitions:"
                                            << "85.9375%";
        // 18 comes once in 216 rolls (0.4630%), and ten tries give 1 - (215/216)^10 ≈ 4.5344%.
        QTest::newRow("at least 18, ten times") << "10" << 18 << "0.4630%"
                                                << "In any of 10 repetitions:"
                                                << "4.5344%";
        // A count of zero or less shows "none" under a plain caption instead of a percentage.
        QTest::newRow("no repetitions") << "0" << 10 << "62.5000%"
                                        << "Repetitions:"
                                        << "none";
        QTest::newRow("a negative repeat count") << "-3" << 10 << "62.5000%"
                                                 << "Repetitions:"
                                                 << "none";
        // Certain and impossible chances are shown as 100% and 0%, without decimals.
        QTest::newRow("at least the lowest: certain") << "2" << 3 << "100%"
                                                      << "In any of 2 repetitions:"
                                                      << "100%";
        QTest::newRow("above the highest: impossible") << "2" << 19 << "0%"
                                                       << "In any of 2 repetitions:"
                                                       << "0%";
    }
    void chances()
    {
        QFETCH(QString, times);
        QFETCH(int, target);
        QFETCH(QString, chance);
        QFETCH(QString, caption);
        QFETCH(QString, inRepetitions);
        openWindow();
        setRoll(Roll { "3", "6", "+0", times });
        typeTarget(*odds, target);
        QCOMPARE(odds->ChanceValue->text(), chance);
        QCOMPARE(odds->RepetitionsCaption->text(), caption);
        QCOMPARE(odds->RepetitionsChance->text(), inRepetitions);
    }

    // The table goes in with the statistics under it, and the luck of the last roll when the chart
    // shows one, each as the window shows it.
    void appendToNotepad_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("rolled");
        QTest::newRow("after text without a final break") << "my notes" << false;
        QTest::newRow("after text ending in a break") << "my notes\n" << false;
        QTest::newRow("into an empty notepad") << "" << false;
        QTest::newRow("after a roll, with its luck") << "" << true;
    }
    void appendToNotepad()
    {
        QFETCH(QString, before);
        QFETCH(bool, rolled);
        // Ticked by default. The roll button would clear the notepad, but appending the table must
        // not.
        QVERIFY(form->ClearBeforeRoll1->isChecked()); // a roll would clear; the table does not
        openWindow();
        // Four dice dropping the lowest, repeated seven times. The heading must show both, as the
        // find below checks.
        setRoll(Roll { "4", "6", "+0", "7", "None", false, true });
        if (rolled)
            form->RollButton->click();
        form->Memo1->setPlainText(before);

        QTest::mouseClick(odds->AppendToNotepad, Qt::LeftButton);

        // The expected table is built from the engine's functions and the form's own request.
        const engine::RollRequest request = form->rollRequest();
        const engine::RollNumbers numbers = engine::ReadRollNumbers(request);
        const engine::RollDistribution distribution
            = engine::DistributionOfRoll(4, 6, 0, engine::NoMinimum, false, true);
        std::vector<std::string> table
            = engine::OddsTableLines(engine::DescribeRoll(request, numbers), distribution);
        QVERIFY(table.front().find("7x { 4d6 -low }") != std::string::npos);
        // The statistics line must match the chart's accessible description word for word.
        table.push_back("Mean: 12.24; Standard deviation: 2.85; Median: 12; Lowest: 3; Highest: 18");
        QCOMPARE(QString::fromStdString(table.back()), odds->Chart->accessibleDescription());
        // A luck line exists only after a roll.
        QCOMPARE(odds->Luck->text().isEmpty(), !rolled);
        if (rolled)
            table.push_back("Luck of the last roll: " + odds->Luck->text().toStdString());
        QString expected = before;
        // On a fresh line each table line is followed by a break; otherwise each is preceded by
        // one. So "my notes" becomes "my notes\n<line>\n<line>" with no final break.
        const bool freshLine = before.isEmpty() || before.endsWith(u'\n');
        for (const std::string& line : table)
            expected
                += freshLine ? QString::fromStdString(line) + u'\n' : u'\n' + QString::fromStdString(line);
        QCOMPARE(form->Memo1->toPlainText(), expected);
        // One undo restores the text before the append, so the whole table went in as a single
        // edit.
        form->Memo1->undo(); // one edit
        QCOMPARE(form->Memo1->toPlainText(), before);
    }

    // Under a German locale the window shows every figure with a decimal comma, while the notepad
    // takes the table in the fixed form dice-roll writes. Qt sets the C library's locale from the
    // user's as the program starts, as the test does here.
    void figuresInTheUsersLocale()
    {
        QTemporaryDir locales;
        const QString german = QStringLiteral("de_DE.UTF-8");
        // Builds the German locale into the temporary folder, so the test does not depend on the
        // locales installed on the machine.
        QProcess::execute(QStringLiteral("localedef"),
            { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                locales.filePath(german) });
        if (!QFileInfo(locales.filePath(german)).isDir())
            QSKIP("localedef could not make a German locale (Debian package locales)");
        // The C and Qt locales are saved first and restored by the guard, even when a check below
        // returns early.
        const QByteArray cLocale = std::setlocale(LC_ALL, nullptr);
        const QLocale qtLocale;
        const auto restore = qScopeGuard([&] {
            std::setlocale(LC_ALL, cLocale.constData());
            QLocale::setDefault(qtLocale);
            qunsetenv("LOCPATH");
        });
        // LOCPATH must be set before setlocale, so the C library looks in the temporary folder.
        qputenv("LOCPATH", QFile::encodeName(locales.path()));
        QVERIFY(std::setlocale(LC_ALL, german.toLatin1().constData()));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

        openWindow();
        setRoll(Roll { "2", "6" });
        // A seeded generator at state 0 makes the roll, and so the luck line, the same on every
        // run.
        engine::Seeded = true;
        engine::GeneratorState = 0;
        form->RollButton->click();
        QCOMPARE(figures(), QStringList({ "7,00", "2,42", "7", "2", "12" }));
        // The 2d6 target is preset to 7, reached in 21 of 36 rolls: 58.3333%.
        QCOMPARE(odds->ChanceValue->text(), QStringLiteral("58,3333%"));
        // Row 5 is the total 7, since 2d6 starts at 2; 6 of 36 rolls give exactly 7, which is
        // 16.6667%.
        QCOMPARE(odds->Chart->rowText(5), QStringLiteral("7: 16,6667%, at least 58,3333%"));
        QCOMPARE(odds->Luck->text(),
            QStringLiteral("2: at least as high in 100 % of rolls, at most as high in 2,8 %"));
        const QRegularExpression decimalPoint(QStringLiteral("\\d\\.\\d"));
        for (const QLabel* figure : odds->figures())
            QVERIFY2(!figure->text().contains(decimalPoint), qPrintable(figure->text()));

        form->Memo1->clear();
        QTest::mouseClick(odds->AppendToNotepad, Qt::LeftButton);
        const QStringList notes = form->Memo1->toPlainText().split(u'\n');
        QCOMPARE(notes.at(0), QStringLiteral("Odds: { 2d6  }"));
        QCOMPARE(notes.at(7), QStringLiteral("    7  16.6667%  58.3333%"));
        QCOMPARE(notes.at(13),
            QStringLiteral("Mean: 7.00; Standard deviation: 2.42; Median: 7; Lowest: 2; Highest: 12"));
        QCOMPARE(notes.at(14),
            QStringLiteral(
                "Luck of the last roll: 2: at least as high in 100 % of rolls, at most as high in 2.8 %"));
        // The notepad gets the fixed form with decimal points throughout; not one figure there may
        // use a comma.
        QVERIFY(!form->Memo1->toPlainText().contains(QRegularExpression(QStringLiteral("\\d,\\d"))));
    }

    void chartColoursTheBarsThatReachTheTarget()
    {
        openWindow();
        setRoll(Roll { "3", "6" });
        // With the target at 10, totals 3 to 9 are drawn in one colour and 10 to 18 in the other.
        typeTarget(*odds, 10);
        const OddsChart* chart = odds->Chart;
        QVERIFY(chart->belowTargetColour() != chart->atTargetColour());
        QCOMPARE(chart->barColour(3), chart->belowTargetColour());
        QCOMPARE(chart->barColour(9), chart->belowTargetColour());
        QCOMPARE(chart->barColour(10), chart->atTargetColour());
        QCOMPARE(chart->barColour(18), chart->atTargetColour());
    }

    // Bars stand out from the chart's background by 3:1 at least, the labels by 4.5:1, as the
    // accessibility guidelines ask of graphics and text, in light and dark colour schemes.
    void chartReadableInAnyPalette_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the style's own") << QApplication::style()->standardPalette();
        QTest::newRow("dark scheme") << darkDesktopPalette(QColor(0x2a, 0x82, 0xda));
        QTest::newRow("dark scheme with a dim highlight") << darkDesktopPalette(QColor(0x1d, 0x38, 0x5a));
        QTest::newRow("dark scheme with a pale highlight") << darkDesktopPalette(QColor(0x5c, 0x64, 0x6e));
    }
    void chartReadableInAnyPalette()
    {
        QFETCH(QPalette, palette);
        odds->setPalette(palette);
        const OddsChart* chart = odds->Chart;
        const QColor base = chart->palette().color(QPalette::Base);
        QCOMPARE(base, palette.color(QPalette::Base));
        // Bars below the target only need the 3:1 of graphics. Bars at the target are held to
        // 4.5:1, like the labels.
        QCOMPARE_GE(contrastRatio(chart->belowTargetColour(), base), 3.0);
        QCOMPARE_GE(contrastRatio(chart->atTargetColour(), base), 4.5);
        QCOMPARE_GE(contrastRatio(chart->labelColour(), base), 4.5);
        QVERIFY(chart->belowTargetColour() != chart->atTargetColour());
    }

    // Dice whose totals are all equally likely fill the chart's height, so one pixel in the middle
    // of the chart tells the colour of the bar or column there.
    void chartPicture_data()
    {
        QTest::addColumn<QString>("sides");
        QTest::addColumn<int>("target");
        QTest::newRow("a bar for every total") << "6" << 4;
        QTest::newRow("more totals than pixel columns") << "3000" << 1500;
    }
    void chartPicture()
    {
        QFETCH(QString, sides);
        QFETCH(int, target);
        openWindow();
        // One die makes every total equally likely. A fifth of the way across falls on a total
        // below the target, nine tenths of the way on one at or above it.
        setRoll(Roll { "1", sides });
        // If the engine leaves 1d3000 out, the test stops here and shows the engine's message.
        QVERIFY2(!odds->Problem->isVisible(),
            qPrintable(QStringLiteral("the engine leaves 1d%1 out: %2").arg(sides, odds->Problem->text())));
        typeTarget(*odds, target);
        OddsChart* chart = odds->Chart;
        const QImage picture = chart->grab().toImage();
        const int middle = picture.height() / 2;
        QCOMPARE(picture.pixel(picture.width() / 5, middle), chart->belowTargetColour().rgb());
        QCOMPARE(picture.pixel(picture.width() * 9 / 10, middle), chart->atTargetColour().rgb());
    }

    // From the generator's state 0, 3d6 gives 8, then 9, then 6. Of the 216 rolls of 3d6, 181 give
    // 8 or more and 56 give 8 or less; 160 give 9 or more; 20 give 6 or less.
    void rollMarksItsTotals_data()
    {
        QTest::addColumn<QString>("times");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("luck");
        QTest::newRow("one repetition")
            << "1" << QList { 8 } << "8: at least as high in 83.8 % of rolls, at most as high in 25.9 %";
        QTest::newRow("several repetitions")
            << "3" << QList { 6, 8, 9 }
            << "Highest 9: at least as high in 74.1 % of rolls. Lowest 6: at most as high in 9.3 % of rolls.";
    }
    void rollMarksItsTotals()
    {
        QFETCH(QString, times);
        QFETCH(QList<int>, marked);
        QFETCH(QString, luck);
        openWindow();
        setRoll(Roll { "3", "6", "+0", times });
        engine::Seeded = true;
        engine::GeneratorState = 0;
        form->RollButton->click();

        OddsChart* chart = odds->Chart;
        QCOMPARE(QList<int>(chart->rolledTotals().begin(), chart->rolledTotals().end()), marked);
        QCOMPARE(odds->Luck->text(), luck);
        QCOMPARE(odds->Luck->accessibleName(), QStringLiteral("Luck of the last roll: ") + luck);
        const QImage picture = chart->grab().toImage();
        // Every total of 3d6; its row index counts from the lowest total, 3.
        for (int total = 3; total <= 18; ++total) {
            const bool rolled = marked.contains(total);
            QCOMPARE(chart->rowText(total - 3).endsWith(QStringLiteral(", rolled")), rolled);
            const QRect mark = chart->markRect(total);
            QCOMPARE(mark.isEmpty(), !rolled);
            // A triangle in the labels' colour, its tip on the top of its bar.
            if (rolled) {
                // One pixel inside the mark's top is the labels' colour, and one pixel below its
                // bottom edge is already the bar.
                QCOMPARE(picture.pixel(mark.center().x(), mark.top() + 1), chart->labelColour().rgb());
                QCOMPARE(picture.pixel(mark.center().x(), mark.bottom() + 1), chart->barColour(total).rgb());
            }
        }
    }

    // A new roll replaces the marks; a change of the form, or a roll of another roll than the
    // window shows, leaves none.
    void marksLastUntilTheFormChanges()
    {
        openWindow();
        setRoll(Roll { "3", "6" });
        engine::Seeded = true;
        engine::GeneratorState = 0;
        form->RollButton->click();
        QCOMPARE(odds->Chart->rolledTotals(), std::vector<std::int32_t> { 8 });
        // The generator moves on, so the second roll gives 9 and replaces the 8 instead of adding
        // to it.
        form->RollButton->click();
        QCOMPARE(odds->Chart->rolledTotals(), std::vector<std::int32_t> { 9 });
        QVERIFY(odds->Luck->text().startsWith(QStringLiteral("9: ")));

        form->Modifier->setText(QStringLiteral("+1"));
        QVERIFY(odds->Chart->rolledTotals().empty());
        QVERIFY(odds->Luck->text().isEmpty());

        // Rolled while the window is hidden, the roll leaves no marks once the window shows again.
        odds->hide();
        form->RollButton->click();
        openWindow();
        QVERIFY(odds->Chart->rolledTotals().empty());
        QVERIFY(odds->Luck->text().isEmpty());

        // A default request differs from the 3d6 + 1 shown, so its total is not marked.
        odds->markRoll(engine::RollRequest {}, { 8 });
        QVERIFY(odds->Chart->rolledTotals().empty());
    }

    void largestChanceInEachColumn_data()
    {
        QTest::addColumn<std::vector<double>>("chances");
        QTest::addColumn<int>("columns");
        QTest::addColumn<std::vector<double>>("largest");
        // Totals are split into columns in order and each column keeps its largest chance. Six
        // values in three columns pair up as {1,2}, {6,3}, {5,4}.
        QTest::newRow("two totals a column")
            << std::vector<double> { 1, 2, 6, 3, 5, 4 } << 3 << std::vector<double> { 2, 6, 5 };
        // Seven over three columns gives {1,2}, {3,4}, {5,6,7}, the last column taking the extra
        // total.
        QTest::newRow("uneven columns")
            << std::vector<double> { 1, 2, 3, 4, 5, 6, 7 } << 3 << std::vector<double> { 2, 4, 7 };
        QTest::newRow("one column") << std::vector<double> { 3, 9, 1 } << 1 << std::vector<double> { 9 };
    }
    void largestChanceInEachColumn()
    {
        QFETCH(std::vector<double>, chances);
        QFETCH(int, columns);
        QFETCH(std::vector<double>, largest);
        QCOMPARE(largestChanceInColumns(chances, columns), largest);
    }
};

int main(int argc, char* argv[])
{
    // The program's own application class, where tst_notesfile uses a plain QApplication.
    DiceApplication app(argc, argv);
    TestOddsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_oddswindow.moc"
