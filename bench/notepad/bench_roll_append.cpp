// How fast a roll lands in the notepad: "Roll them Bones" on the real main window, offscreen.
//
// Each timed step is DoRoll followed by the event processing it causes (layout, scrolling,
// painting into the offscreen backing store), so the time is until the roll is in the
// notepad and drawn, not only until the text is inserted.
//
// BM_DefaultRollOn10000Lines: the default fields appended below 10000 lines of earlier rolls
//   with "Clear Before Roll" off. The notepad grows by two lines a roll over the run.
// BM_LargestRoll/D: NumTimes "100000" (the most the engine rolls at once), NumDice D, multi-
//   line, appended to the notepad's start text. Counters: rolling_ms, the part of the time
//   spent inside DoRoll (engine and insertion; the rest is layout and painting), and
//   undos_to_restore, how many undo steps give back the text from before one more such roll
//   (1: the roll went in as one edit; -1: not within 500 steps).
// BM_MillionDiceShown: one roll of 1000000d6 with "Show Each Die" checked, the largest roll the
//   engine accepts: one line of about two million characters with no break opportunity, which
//   the notepad must wrap at its width.
// BM_MillionDiceWidthChange: the notepad holding that roll, the window made 40 pixels wider or
//   narrower in turn, until the notepad is wrapped again and drawn.
#include "notepad/LinePieces.h"
#include "ui/main/Ormroll.h"
#include "ui/widgets/DiceApplication.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

namespace {

// Lines like the ones rolls leave in a notepad after a long session.
QString earlierRolls(int lines)
{
    QString text;
    text.reserve(lines * 24);
    for (int i = 1; i <= lines; ++i) {
        if (i % 2)
            text += QStringLiteral("Dice Roll: { 2d6  }\n");
        else
            text += QStringLiteral("1: %1+%2 = %3\n").arg(i % 6 + 1).arg(i % 5 + 1).arg(i % 6 + i % 5 + 2);
    }
    return text;
}

// A fresh main window as the user sees it after start, with "Clear Before Roll" off.
std::unique_ptr<TForm1> appendingForm()
{
    auto form = std::make_unique<TForm1>();
    form->ClearBeforeRoll1->setChecked(false);
    QCoreApplication::processEvents();
    return form;
}

void rollUntilShown(TForm1& form)
{
    form.DoRoll(form.RollButton);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

int lineCount(const TForm1& form)
{
    return form.Memo1->document()->blockCount();
}

void BM_DefaultRollOn10000Lines(benchmark::State& state)
{
    const auto form = appendingForm();
    form->Memo1->setPlainText(earlierRolls(10000));
    QCoreApplication::processEvents();
    const int linesBefore = lineCount(*form);

    for (auto _ : state)
        rollUntilShown(*form);

    const int added = lineCount(*form) - linesBefore;
    if (added == 0)
        state.SkipWithError("the roll added no line to the notepad: is the dice engine built?");
    state.counters["lines_per_roll"] = double(added) / double(state.iterations());
}
BENCHMARK(BM_DefaultRollOn10000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// How many undo steps it takes to get back the text from before one more roll: 1 when the
// roll went in as one edit. (QTextDocument::availableUndoSteps counts the commands inside an
// edit, one per inserted line, so it cannot tell.) Gives up after a few hundred steps.
int undosToRestore(TForm1& form)
{
    constexpr int MostUndos = 500;
    const QString before = form.Memo1->document()->toRawText();
    rollUntilShown(form);
    for (int undos = 1; undos <= MostUndos && form.Memo1->document()->isUndoAvailable(); ++undos) {
        form.Memo1->undo();
        if (form.Memo1->document()->toRawText() == before)
            return undos;
    }
    return -1;
}

void BM_LargestRoll(benchmark::State& state)
{
    const auto form = appendingForm();
    form->NumTimes->setText(QStringLiteral("100000"));
    form->NumDice->setText(QString::number(state.range(0)));
    const QString startText = form->Memo1->toPlainText();
    int added = 0;
    double rollingMs = 0;

    for (auto _ : state) {
        state.PauseTiming();
        form->Memo1->setPlainText(startText);
        QCoreApplication::processEvents();
        const int linesBefore = lineCount(*form);
        state.ResumeTiming();

        try {
            QElapsedTimer rolling;
            rolling.start();
            form->DoRoll(form->RollButton);
            rollingMs += double(rolling.nsecsElapsed()) / 1e6;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        } catch (const std::exception& error) {
            // The engine refuses a roll it finds too large.
            state.SkipWithError(error.what());
            break;
        }

        added = lineCount(*form) - linesBefore;
    }

    if (state.error_occurred())
        return;
    if (added == 0) {
        state.SkipWithError("the roll added no line to the notepad: is the dice engine built?");
        return;
    }
    state.counters["lines"] = added;
    state.counters["rolling_ms"] = rollingMs / double(state.iterations());
    state.counters["undos_to_restore"] = undosToRestore(*form);
}
// 100000 rolls of 2 dice, and of 10 dice (a million dice in one press).
BENCHMARK(BM_LargestRoll)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A main window whose notepad holds one roll of a million dice, every die shown.
std::unique_ptr<TForm1> formWithMillionDice()
{
    auto form = appendingForm();
    form->ShowEachDie1->setChecked(true);
    form->NumDice->setText(QStringLiteral("1000000"));
    form->NumSides->setText(QStringLiteral("6"));
    form->NumTimes->setText(QStringLiteral("1"));
    return form;
}

void BM_MillionDiceShown(benchmark::State& state)
{
    const auto form = formWithMillionDice();
    const QString startText = form->Memo1->toPlainText();
    qsizetype longestLine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        form->Memo1->setPlainText(startText);
        QCoreApplication::processEvents();
        state.ResumeTiming();

        rollUntilShown(*form);

        state.PauseTiming();
        // The line as the notepad's file holds it, whatever pieces it is shown in.
        for (const QStringView line : QStringView(notepad::notepadText(*form->Memo1->document())).split(u'\n'))
            longestLine = std::max(longestLine, line.size());
        state.ResumeTiming();
    }
    state.counters["longest_line"] = double(longestLine);
}
BENCHMARK(BM_MillionDiceShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MillionDiceWidthChange(benchmark::State& state)
{
    const auto form = formWithMillionDice();
    rollUntilShown(*form);
    const QSize size = form->size();
    int turn = 0;
    for (auto _ : state) {
        form->resize(size + QSize(++turn % 2 ? 40 : 0, 0));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    state.counters["screen_lines"] = form->Memo1->document()->lineCount();
}
BENCHMARK(BM_MillionDiceWidthChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

} // namespace

int main(int argc, char** argv)
{
    // The window is built and painted offscreen, the same on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    DiceApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
