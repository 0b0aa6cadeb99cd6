// How long the odds window takes to follow a keystroke in the roll form, on the real main window
// and odds window, offscreen.
//
// For each roll the window is open and the form holds the roll; a timed keystroke replaces the
// selected last digit of the modifier ("+0" and "+1" in turn), so that every keystroke is a new
// roll of the same size. The time runs from just before the key is sent to the field until the
// window has recomputed the odds and both windows are painted (an explicit repaint of the odds
// window, then the events that are still queued). The table gives the median and the largest
// time over the keystrokes of each roll, and the median until the window has counted (its
// figures set, the windows still to be drawn). Aim: under 50 ms for rolls up to 20 dice of 20
// sides.
//
// Before the table, the window's first counts in the process, open on the form's 2d6: the
// number of dice set to 100, then, with both drops checked, the sides set to 100, the first
// roll that needs Fourier transforms and so their plans. Each is timed from the field's change
// until the window has counted and shown the new figures (the chart waiting to be painted),
// and until it is drawn. Aims for the count: 2 ms and 30 ms.
//
//     bench_odds_window [keystrokes]      (50 by default)
#include "app/WindowLinks.h"
#include "ui/main/Ormroll.h"
#include "ui/odds/OddsWindow.h"
#include "ui/widgets/DiceApplication.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Roll {
    const char* dice;
    const char* sides;
    bool aimed; // within the 50 ms aim; the others are larger rolls, for information
};

constexpr Roll rolls[] = {
    { "1", "6", true },
    { "3", "6", true },
    { "4", "6", true },
    { "10", "10", true },
    { "20", "F", true },
    { "12", "20", true },
    { "20", "20", true },
    { "16", "10", false },
    { "100", "100", false },
    { "1001", "F", false },
    { "4", "10000", false },
    { "1000", "100", false },
    { "1000", "1000", false },
};

struct Drops {
    const char* name;
    bool high, low;
};

constexpr Drops drops[] = {
    { "none", false, false },
    { "high", true, false },
    { "low", false, true },
    { "both", true, true },
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One keystroke into the modifier, which now ends in the selected digit, until both windows
// are drawn; in milliseconds.
void setRoll(TForm1& form, const char* dice, const char* sides, bool dropHigh, bool dropLow)
{
    form.NumDice->setText(QString::fromLatin1(dice));
    form.NumSides->setText(QString::fromLatin1(sides));
    form.Modifier->setText(QStringLiteral("+0"));
    form.DropHigh->setChecked(dropHigh);
    form.DropLow->setChecked(dropLow);
    QCoreApplication::processEvents();
}

// A field set to a new text: until the odds window has counted (its figures set), and until it
// is drawn, in milliseconds.
struct Change {
    double countedMs, drawnMs;
};

Change timedChange(QLineEdit* field, const char* text, TOddsWindow& odds)
{
    QElapsedTimer clock;
    clock.start();
    field->setText(QString::fromLatin1(text));
    const double counted = double(clock.nsecsElapsed()) / 1e6;
    odds.repaint();
    QCoreApplication::processEvents();
    return { counted, double(clock.nsecsElapsed()) / 1e6 };
}

// A keystroke: until the odds window has counted (its figures set), and until both windows are
// drawn, in milliseconds.
Change timedKeystroke(TForm1& form, TOddsWindow& odds, Qt::Key digit)
{
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(form.Modifier, digit);
    const double counted = double(clock.nsecsElapsed()) / 1e6;
    odds.repaint();
    QCoreApplication::processEvents();
    return { counted, double(clock.nsecsElapsed()) / 1e6 };
}

} // namespace

int main(int argc, char* argv[])
{
    // The windows are built and painted offscreen, the same on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DiceApplication app(argc, argv);
    const int keystrokes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    TForm1 form;
    TOddsWindow odds;
    linkOddsWindow(form, odds);
    odds.showOdds();
    QCoreApplication::processEvents();

    const Change firstPlain = timedChange(form.NumDice, "100", odds);
    form.DropHigh->setChecked(true);
    form.DropLow->setChecked(true);
    QCoreApplication::processEvents();
    const Change firstTransformed = timedChange(form.NumSides, "100", odds);
    std::printf("Odds window, first counts in the process, from a field's change\n");
    std::printf("%-20s %10s %10s\n", "roll", "counted ms", "drawn ms");
    std::printf(
        "%-20s %10.2f %10.2f   aim: counted under 2 ms\n", "100d6", firstPlain.countedMs, firstPlain.drawnMs);
    std::printf("%-20s %10.2f %10.2f   aim: counted under 30 ms\n\n", "100d100, drop both",
        firstTransformed.countedMs, firstTransformed.drawnMs);
    form.Modifier->setFocus();
    QCoreApplication::processEvents();

    std::printf("Odds window: from a keystroke in the modifier to both windows drawn, %d keystrokes a roll\n",
        keystrokes);
    std::printf("%-10s %-5s %9s %10s %10s %10s  %s\n", "roll", "drop", "totals", "counted ms", "median ms",
        "max ms", "");
    double worstAimed = 0;
    bool allShown = true;
    for (const Roll& roll : rolls) {
        for (const Drops& drop : drops) {
            setRoll(form, roll.dice, roll.sides, drop.high, drop.low);

            std::vector<double> times, countedTimes;
            int changes = 0;
            const auto counting
                = QObject::connect(form.Modifier, &QLineEdit::textChanged, &app, [&changes] { ++changes; });
            for (int i = 0; i < keystrokes; ++i) {
                form.Modifier->setSelection(1, 1);
                const Change keystroke = timedKeystroke(form, odds, i % 2 ? Qt::Key_0 : Qt::Key_1);
                countedTimes.push_back(keystroke.countedMs);
                times.push_back(keystroke.drawnMs);
            }
            QObject::disconnect(counting);
            if (changes != keystrokes) {
                std::printf("only %d of %d keystrokes changed the modifier\n", changes, keystrokes);
                return 1;
            }
            const QString name
                = QStringLiteral("%1d%2").arg(QLatin1String(roll.dice), QLatin1String(roll.sides));
            if (odds.Problem->isVisible()) {
                std::printf("%-10s %-5s refused: %s\n", qPrintable(name), drop.name,
                    qPrintable(odds.Problem->text()));
                allShown = allShown && !roll.aimed;
                continue;
            }
            const long long totals
                = (odds.HighestValue->text().toLongLong() - odds.LowestValue->text().toLongLong()) + 1;
            const double longest = *std::max_element(times.begin(), times.end());
            if (roll.aimed)
                worstAimed = std::max(worstAimed, longest);
            std::printf("%-10s %-5s %9lld %10.2f %10.2f %10.2f  %s\n", qPrintable(name), drop.name, totals,
                median(countedTimes), median(times), longest, roll.aimed ? "" : "(beyond the aim's range)");
        }
    }
    std::printf("\nLongest keystroke up to 20d20: %.2f ms (aim: under 50 ms)%s\n", worstAimed,
        allShown ? "" : "; some rolls within the aim were refused");
    return worstAimed < 50 && allShown && firstPlain.countedMs < 2 && firstTransformed.countedMs < 30 ? 0 : 1;
}
