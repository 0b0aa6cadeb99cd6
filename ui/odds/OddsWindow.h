// The odds window: the exact chances of the roll that the main window's form describes, as a bar
// chart with the mean, standard deviation, median, lowest and highest total, and the chance of
// reaching a target total in one repetition and in any of the form's repetitions. After a roll
// of the roll it shows, it marks where each repetition's total landed and says how lucky it was.
//
// It follows the form live: the form tells it of every change of a roll field or drop box
// (followRoll), and while the window is visible it reads the form's roll request, has the
// engine read the fields and count the odds, and shows them. A field that cannot be read or a
// roll beyond what is counted exactly shows its message in place of the chart. One instance is
// created hidden at start-up, linked to the form (followForm), and lives until the program
// ends, so its place and the user's target last for the run.
//
// Every control of the stored layout is a public member under its own name (from
// Ui::OddsWindow): Chart; Problem, the message of a roll that has no odds to show, in place of
// the chart; the figures MeanValue, StandardDeviationValue, MedianValue, LowestValue and
// HighestValue, each after its caption (MeanCaption, ...); Target, "At least", preset to the mean
// rounded up for every new roll until the user sets it, with ChanceValue, RepetitionsCaption and
// RepetitionsChance; AppendToNotepad; and Luck, the luck of the last roll marked on the chart
// (empty without marks).
#pragma once

#include "engine/RollNotation.h"
#include "engine/notation/ExpressionParser.h"
#include "ui_OddsWindow.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Announcer;
class RollForm;

namespace engine {
struct CountedDice;
struct RollDistribution;
}

class TOddsWindow : public QWidget, public Ui::OddsWindow {
    Q_OBJECT

public:
    explicit TOddsWindow(QWidget* parent = nullptr);
    ~TOddsWindow() override;

    // The form whose roll the window shows, and whose notepad its table goes into; it must
    // outlive the window, or be unlinked with nullptr.
    void followForm(RollForm* form);

    // "Odds ...": shows the window where it was last, restored if it was minimised, on top and
    // activated, also when it is already visible.
    void showOdds();

    // The form's roll changed: recomputed at once while the window is visible, else when it
    // shows. The marks of the last roll go.
    void followRoll();

    // The form rolled request, whose repetitions gave totals: marked on the chart, in place of
    // an earlier roll's, with their luck, when the window is visible and shows that roll.
    void markRoll(const engine::RollRequest& rolled, const std::vector<std::int32_t>& totals);

    // "Odds of This" from the notes: shows the window with the odds of roll in place of the form's,
    // until the form's roll changes.
    void showOddsOf(const engine::ParsedRoll& roll);

    // Tells a screen reader the target's chances as the user changes the target, and the luck of
    // each roll marked on the chart.
    Announcer* ChanceAnnouncer = nullptr;

    // The labels that show a figure, in the order the keyboard reaches them after the chart.
    QList<QLabel*> figures() const;

public slots:
    void TargetChange(QObject* Sender);
    void AppendToNotepadClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyStoredLayout();
    void recompute();
    void showOddsOfRoll();
    void showProblem(const QString& message);
    void showTargetChances();

    RollForm* form = nullptr;
    // What the window shows: the roll as the form had it, and its odds (null when it has none).
    engine::RollRequest request;
    engine::RollNumbers numbers {};
    std::shared_ptr<const engine::RollDistribution> odds;
    // The last dice counted, kept while the user types the modifier, minimum or repetitions.
    std::unique_ptr<const engine::CountedDice> countedDice;
    // The description of a roll from the notes shown in place of the form's; empty while the
    // form's roll shows.
    std::string notesRollDescription;
    // Set once the user has chosen a target; the preset then leaves it alone.
    bool targetChosen = false;
    // The luck of the last roll marked on the chart, as the notepad takes it; empty without marks.
    std::string luck;
};
