#include "ui/odds/OddsWindow.h"

#include "engine/OddsTable.h"
#include "engine/RollOdds.h"
#include "engine/notation/ExpressionOdds.h"
#include "ui/access/AccessibleLineEdit.h"
#include "ui/access/AccessibleNames.h"
#include "ui/access/Announcer.h"
#include "ui/odds/LocalFigures.h"
#include "ui/odds/OddsChart.h"
#include "ui/odds/RollForm.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/FixedFrame.h"
#include "ui/widgets/StoredLayout.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The layout was drawn for 96 pixels per inch, where the window font's line is 16 pixels high.
constexpr int StoredDpi = 96;
constexpr int StoredLineHeight = 16;
constexpr int WindowFontPixelSize = 13;
// Over the notepad, beside the roll form, so that the fields stay in view while the odds follow.
constexpr QPoint StoredPosition(440, 200);

// The mean rounded up. A mean that is a whole number may be counted a hair above it, which must
// not round it up to the next total.
std::int32_t meanRoundedUp(double mean)
{
    const double rounded = std::ceil(mean - 1e-9 * std::max(1.0, std::abs(mean)));
    return std::int32_t(std::clamp<double>(
        rounded, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void nameAccessibleFigures(TOddsWindow& w)
{
    for (QLabel* figure : { w.MeanValue, w.StandardDeviationValue, w.MedianValue, w.LowestValue,
             w.HighestValue, w.ChanceValue, w.RepetitionsChance }) {
        const QString caption = captionOf(figure);
        figure->setAccessibleName(
            figure->text().isEmpty() ? caption : caption + QStringLiteral(": ") + figure->text());
    }
    // The summary is read as the chart's list gets the focus.
    QStringList summary;
    for (QLabel* figure :
        { w.MeanValue, w.StandardDeviationValue, w.MedianValue, w.LowestValue, w.HighestValue }) {
        if (!figure->text().isEmpty())
            summary.append(figure->accessibleName());
    }
    w.Chart->setAccessibleDescription(summary.join(QStringLiteral("; ")));
    // Read with the target when it has the focus, and again whenever it changes.
    QStringList chances;
    for (QLabel* figure : { w.ChanceValue, w.RepetitionsChance }) {
        if (!figure->text().isEmpty())
            chances.append(figure->accessibleName());
    }
    w.Target->setAccessibleDescription(chances.join(QStringLiteral("; ")));
    // Empty until a roll is marked on the chart, so it needs a name of its own.
    const QString luck = QStringLiteral("Luck of the last roll");
    w.Luck->setAccessibleName(w.Luck->text().isEmpty() ? luck : luck + QStringLiteral(": ") + w.Luck->text());
    // A figure that shows is a stop of the Tab key, read by its name; an empty one is no stop.
    for (QLabel* figure : w.figures())
        figure->setFocusPolicy(figure->text().isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
}

// The figures are read-only texts that the keyboard reaches after the chart's list, in the order
// they show: the statistics, the target's chances, the luck of the last roll.
void makeFiguresReadable(TOddsWindow& w)
{
    QWidget* previous = w.Chart;
    for (QLabel* figure : w.figures()) {
        figure->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        QWidget::setTabOrder(previous, figure);
        previous = figure;
    }
}

// What a screen reader says of each control (AccessibleNames.h).
void nameAccessibleControls(TOddsWindow& w)
{
    presentAsWindow();
    nameControl(w.Chart, QStringLiteral("Odds of each total"));
    nameControl(w.Problem, QString(), QStringLiteral("Why the roll has no odds"));
    nameControl(w.Target, QStringLiteral("At least"));
    nameControl(w.AppendToNotepad, QStringLiteral("Append to Notepad"),
        QStringLiteral("Writes the odds table into the notes"));
    // Each figure is labelled by the caption before it.
    const std::pair<QLabel*, QLabel*> figures[] = { { w.MeanCaption, w.MeanValue },
        { w.StandardDeviationCaption, w.StandardDeviationValue }, { w.MedianCaption, w.MedianValue },
        { w.LowestCaption, w.LowestValue }, { w.HighestCaption, w.HighestValue },
        { w.ChanceCaption, w.ChanceValue }, { w.RepetitionsCaption, w.RepetitionsChance } };
    for (const auto& [caption, figure] : figures)
        caption->setBuddy(figure);
    makeFiguresReadable(w);
    nameAccessibleFigures(w);
}

} // namespace

TOddsWindow::TOddsWindow(QWidget* parent)
    : QWidget(parent)
{
    // Before the target is made, also where the odds window is made without the main window.
    presentLineEditsWhole();
    setupUi(this);
    ChanceAnnouncer = new Announcer(this);

    // Like the help window: a fixed frame with the close box only, an ordinary window of the
    // program that can lie behind the main window. Closing hides it, and it never keeps the
    // program running once the main window has gone.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Escape puts the window away like its close box.
    new QShortcut(QKeySequence::Cancel, this, this, &QWidget::close);
    new FixedFrame(this);
    move(StoredPosition);
    applyStoredLayout();
    Problem->hide();
    // Its text can be selected with the mouse, which would also let it take the focus: a stop
    // in the Tab order that shows nothing new, and a focus that screen readers follow into it.
    Problem->setFocusPolicy(Qt::NoFocus);
    AppendToNotepad->setEnabled(false);
    nameAccessibleControls(*this);
    // The window opens on the target, before the chart's list of totals.
    Target->setFocus();

    connect(Target, &QSpinBox::valueChanged, this, DiceApplication::guarded([this] { TargetChange(Target); }));
    connect(AppendToNotepad, &QPushButton::clicked, this,
        DiceApplication::guarded([this] { AppendToNotepadClick(AppendToNotepad); }));
}

TOddsWindow::~TOddsWindow() = default;

QList<QLabel*> TOddsWindow::figures() const
{
    return { MeanValue, StandardDeviationValue, MedianValue, LowestValue, HighestValue, ChanceValue,
        RepetitionsChance, Luck };
}

void TOddsWindow::followForm(RollForm* followed)
{
    form = followed;
    followRoll();
}

void TOddsWindow::applyStoredLayout()
{
    const StoredLayout layout = StoredLayout::forWindow(this, StoredDpi, StoredLineHeight);
    setFixedSize(layout.scaled(width()), layout.scaled(height()));
    setFont(layout.windowFont(QStringLiteral("System"), WindowFontPixelSize));
    layout.placeAll(this);
}

void TOddsWindow::showOdds()
{
    // The window easily drops behind the main window, whose form it follows: every "Odds ..."
    // brings it back to the front, from minimised too.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TOddsWindow::followRoll()
{
    if (isVisible())
        recompute();
}

void TOddsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    recompute();
}

void TOddsWindow::recompute()
{
    if (!form)
        return;
    notesRollDescription.clear();
    // Marks belong to the roll they were rolled for.
    Chart->setRolled({});
    luck.clear();
    Luck->clear();
    // The roll, its numbers and its odds change together, or not at all.
    const engine::RollRequest newRequest = form->rollRequest();
    try {
        const engine::RollNumbers read = engine::ReadRollNumbers(newRequest);
        // A change of the modifier, the minimum or the repetitions leaves the dice as counted.
        if (!countedDice
            || !countedDice->isCountOf(read.NumDice, read.NumSides, newRequest.DropHigh, newRequest.DropLow))
            countedDice = std::make_unique<const engine::CountedDice>(
                engine::CountDice(read.NumDice, read.NumSides, newRequest.DropHigh, newRequest.DropLow));
        odds = std::make_shared<const engine::RollDistribution>(
            engine::DistributionOfRoll(*countedDice, read.Modifier, read.MinimumRoll));
        request = newRequest;
        numbers = read;
    } catch (const engine::EngineError& failure) {
        showProblem(QString::fromUtf8(failure.what()));
        return;
    }
    showOddsOfRoll();
}

void TOddsWindow::markRoll(const engine::RollRequest& rolled, const std::vector<std::int32_t>& totals)
{
    if (!isVisible() || !odds || rolled != request || !notesRollDescription.empty())
        return;
    Chart->setRolled(totals);
    luck = engine::LuckOfRoll(*odds, totals);
    Luck->setText(localFigures(luck));
    nameAccessibleFigures(*this);
    // Told once, after the main window has told of the roll itself.
    const QString told = Luck->accessibleName();
    QTimer::singleShot(0, ChanceAnnouncer, [this, told] { ChanceAnnouncer->announce(told); });
}

void TOddsWindow::showOddsOf(const engine::ParsedRoll& roll)
{
    showOdds();
    Chart->setRolled({});
    Luck->clear();
    try {
        engine::CountedRoll counted = engine::CountRoll(roll);
        odds = std::make_shared<const engine::RollDistribution>(std::move(counted.odds));
        numbers.NumTimes = counted.times;
        notesRollDescription = std::move(counted.description);
    } catch (const engine::EngineError& failure) {
        notesRollDescription.clear();
        showProblem(QString::fromUtf8(failure.what()));
        return;
    }
    showOddsOfRoll();
}

void TOddsWindow::showOddsOfRoll()
{
    Problem->hide();
    Chart->setOdds(odds);
    Chart->show();
    MeanValue->setText(localTwoDecimals(odds->Mean));
    StandardDeviationValue->setText(localTwoDecimals(odds->StandardDeviation));
    MedianValue->setText(QString::number(odds->Median));
    LowestValue->setText(QString::number(odds->Lowest));
    HighestValue->setText(QString::number(odds->highest()));
    if (!targetChosen) {
        const QSignalBlocker presetting(Target);
        Target->setValue(meanRoundedUp(odds->Mean));
    }
    showTargetChances();
    nameAccessibleFigures(*this);
    AppendToNotepad->setEnabled(true);
}

void TOddsWindow::showProblem(const QString& message)
{
    odds.reset();
    Chart->setOdds(nullptr);
    Chart->hide();
    Problem->setText(message);
    Problem->show();
    for (QLabel* figure : { MeanValue, StandardDeviationValue, MedianValue, LowestValue, HighestValue,
             ChanceValue, RepetitionsCaption, RepetitionsChance })
        figure->clear();
    nameAccessibleFigures(*this);
    AppendToNotepad->setEnabled(false);
}

void TOddsWindow::showTargetChances()
{
    Chart->setTarget(Target->value());
    if (!odds)
        return;
    const double chance = odds->chanceAtLeast(Target->value());
    ChanceValue->setText(localFigures(engine::FormatChance(chance)));
    const std::int32_t times = numbers.NumTimes;
    if (times <= 0) {
        RepetitionsCaption->setText(tr("Repetitions:"));
        RepetitionsChance->setText(tr("none"));
        return;
    }
    RepetitionsCaption->setText(
        times == 1 ? tr("Repeated once:") : tr("In any of %1 repetitions:").arg(times));
    RepetitionsChance->setText(
        localFigures(engine::FormatChance(engine::ChanceInAnyRepetition(chance, times))));
}

void TOddsWindow::TargetChange(QObject*)
{
    targetChosen = true;
    showTargetChances();
    nameAccessibleFigures(*this);
    // Told with the target, as Qt 6.4 reports a changed description in a form Orca cannot read
    // out; after the spin box has told its new value, which would otherwise cut it short.
    const QString chances = tr("At least %1: %2").arg(Target->value()).arg(Target->accessibleDescription());
    QTimer::singleShot(0, ChanceAnnouncer, [this, chances] { ChanceAnnouncer->announce(chances); });
}

void TOddsWindow::AppendToNotepadClick(QObject*)
{
    if (!odds || !form)
        return;
    const std::string description
        = notesRollDescription.empty() ? engine::DescribeRoll(request, numbers) : notesRollDescription;
    // Written in the engine's fixed form, as dice-roll writes it, whatever the window shows.
    std::vector<std::string> lines = engine::OddsTableLines(description, *odds);
    lines.push_back(engine::StatisticsLine(*odds));
    if (!luck.empty())
        lines.push_back("Luck of the last roll: " + luck);
    form->appendToNotepad(lines);
}
