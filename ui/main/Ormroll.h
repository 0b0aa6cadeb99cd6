// The main window: the roll form on the left, the notepad on the right, the menu bar.
//
// A roll flows from the form to the engine and back to the notepad: DoRoll gathers the
// five field texts, the drop check boxes and the Preferences flags, engine::ComposeRoll
// reads and rolls them (or throws, changing nothing), and the lines are appended to the
// notepad Memo1. The notepad is also a plain text editor: the Edit menu acts on it from
// anywhere in the program, the File menu empties, opens, saves and prints it. The odds window
// (Help, "Odds ...") follows the form through the signals below and the RollForm it is given:
// every change of a roll field or drop box reaches it.
//
// Every control, menu and item of the stored layout is a public member under its own name
// (from Ui::TForm1); the handlers are public slots named after what they do.
#pragma once

#include "engine/RollNotation.h"
#include "engine/notation/ExpressionParser.h"
#include "ui/main/NotesFile.h"
#include "ui/main/NotesFileBoxes.h"
#include "ui/odds/RollForm.h"
#include "ui_Ormroll.h"

#include <QMainWindow>
#include <QMargins>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Announcer;
class FontColourDialog;
class QSessionManager;
class QPrintDialog;
class QPrinter;
class HintController;
class MenuKeyRouter;
class TextFileDialog;

class TForm1 : public QMainWindow, public Ui::TForm1, public RollForm {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The preset menus of the five roll fields and their items.
    QMenu* NumDicePU;
    QAction *N11, *N21, *N31, *N41, *N51, *N61, *N81, *N101, *N121, *N201;
    QMenu* NumSidesPU;
    QAction *N22, *N32, *Fudge1, *N42, *N62, *N82, *N102, *N122, *N202, *N301, *N1001, *N10001;
    QMenu* ModiifyPU;
    QAction *N203, *N103, *N83, *N63, *N52, *N43, *N33, *N23, *N12, *N01, *N13, *N24, *N34, *N44, *N53, *N64,
        *N84, *N104, *N204;
    QMenu* RepeatPU;
    QAction *N14, *N25, *N35, *N45, *N54, *N65, *N71, *N85, *N91, *N105, *N111, *N123, *N205;
    QMenu* MinRollPU;
    QAction *N66, *N55, *N46, *N36, *N26, *N15, *N02, *None1;
    QAction *N131, *N181; // the sides menu's "13" and "18"

    // The notepad's font dialog, with its own font and colour; made at its first use (it takes
    // time at start-up), it keeps them for the run after.
    FontColourDialog* MemoFont = nullptr;
    // The file dialogs, made at their first use; each keeps its folder and filter after.
    TextFileDialog* OpenTextDB = nullptr;
    TextFileDialog* SaveTDB = nullptr;
    // The print dialog, made at the first print (finding printers takes time at start-up).
    QPrintDialog* PrintTDB = nullptr;

    // Hints of the eight controls that have one.
    HintController* hints() const { return hintController; }
    // What a screen reader is told of each roll.
    Announcer* announcer() const { return rollAnnouncer; }

    // The path of the notepad's file; empty while it has none.
    const QString& currentFileName() const { return FileName; }

    // Opens the file at path as File, Open ... opens the file chosen in its dialog: after the
    // questions about unsaved notes and a recovery copy, throwing when it cannot be read. For the
    // files the desktop hands the program, on the command line or dropped on the window.
    void openFile(const QString& path);

    // Prints the notepad's displayed lines on target, set up already, as a job named after the
    // notes' file (or the window, while they have none).
    void printNotepad(QPrinter& target);

    // The roll as the form describes it now: the five field texts and the two drop boxes.
    engine::RollRequest rollRequest() const override;
    // Puts roll on the form: the five fields and the two drop boxes.
    void setRollForm(const engine::RollRequest& roll);
    // Rolls request as the roll button rolls the form's, by the Preferences: the notepad is
    // cleared first or not, the lines appended and announced. The form is left as it is.
    // Throws, changing nothing, on a field text that cannot be read.
    void roll(const engine::RollRequest& request);
    // Rolls a roll read from the notes as roll does: the form's kind of roll, or an expression.
    void rollFromNotes(const engine::ParsedRoll& roll);

    // Appends lines at the notepad's end by the roll's rule, or puts them in place of the
    // whole text, as one edit that one undo takes back, and scrolls to the end. Throws
    // notepad::TextExceedsCapacity, touching nothing, when the notepad cannot take them.
    void appendLines(const std::vector<std::string>& lines, bool replaceNotes = false);
    // The odds window's table goes in as a roll's lines do.
    void appendToNotepad(const std::vector<std::string>& lines) override { appendLines(lines); }
    // Has a screen reader read out a roll, once, without moving the focus: the totals first, on
    // one line, as a braille display shows them best (engine::SummariseRoll).
    void announceRoll(const engine::RollOutput& output, bool multiline);

signals:
    // "Odds ...": the odds window is wanted on screen.
    void oddsWanted();
    // "Odds of This": the odds window is wanted with the odds of a roll from the notes.
    void oddsOfRollWanted(const engine::ParsedRoll& roll);
    // A roll field or drop box changed.
    void rollChanged();
    // request was rolled, and its repetitions gave totals.
    void rolled(const engine::RollRequest& request, const std::vector<std::int32_t>& totals);

public slots:
    void FormResize(QObject* Sender);
    void ShowAmout(QObject* Sender);
    void ShowHelp(QObject* Sender);
    void ShowOdds(QObject* Sender);
    // A roll field or drop box changed: told on as rollChanged.
    void RollChange(QObject* Sender);
    void SelectFont(QObject* Sender);
    void Load1Click(QObject* Sender);
    void Saveas1Click(QObject* Sender);
    void Print1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);
    void NumDiceChange(QObject* Sender);
    void NumSidesChange(QObject* Sender);
    void ModifierChange(QObject* Sender);
    void NumTimesChange(QObject* Sender);
    void DoBalloons(QObject* Sender);
    void DoRoll(QObject* Sender);
    void Cut1Click(QObject* Sender);
    void Copy1Click(QObject* Sender);
    void Paste1Click(QObject* Sender);
    void Delete1Click(QObject* Sender);
    void Save1Click(QObject* Sender);
    void New1Click(QObject* Sender);
    void SelectAll1Click(QObject* Sender);
    void MinRollChange(QObject* Sender);
    void SetSides(QObject* Sender);
    void FormCreate(QObject* Sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Unsaved notes are asked about first; the answer may keep the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    QString FileName;
    // The Edit items' enabled states, refreshed as the Edit menu opens and before its keys act.
    void EnableEditItems();

    void applyStoredLayout();
    void keepRollFormInView();
    void fitOuterSize();
    void buildPresetMenus();
    QMenu* presetMenuOf(QObject* field) const;
    bool openPresetMenu(QObject* field, QEvent* event);
    // Enter or Return, alone: the keys that press the focused roll button, as Space does.
    static bool pressesFocusedButton(const QEvent* event);
    // Writing a field's text: nothing at all happens when the text is already equal.
    static void setFieldText(QLineEdit* field, const QString& text);
    // The eight controls with a hint, in the order "Show Balloons" switches them.
    QList<QWidget*> hintedControls() const;
    void connectHandlers();
    void routeMenuKeys();
    void registerHints();
    void watchClipboard();
    // Files dropped on the window or the notepad are opened, not inserted as their address.
    void acceptFileDrops();
    // The notepad's text with "\n" line breaks, every character as typed.
    QString notepadText() const;
    // Makes path the notepad's file (empty: none). FileName and notesFile name the same file:
    // this is the one place either is set.
    void setFileName(const QString& path);
    // "Orm's Dice Roller", with " - " and the file's bare name when it has one.
    void showTitle();
    // True when the notepad may be emptied or replaced: it has no unsaved changes, or the
    // user chose to discard them, or saved them. Throws when the save fails.
    bool mayDiscardNotes();
    // A desktop log-off: the same question, and the log-off is cancelled with the command.
    void commitNotes(QSessionManager& manager);
    // Save and Save as; false when the user cancelled on the way. Throw when writing fails.
    bool saveNotes();
    bool saveNotesAs();
    // Writes the notepad to path and marks it saved; false when the user kept things as they
    // were on the way (NotesFile::write).
    bool writeNotes(const QString& path, bool mayAsk = true);
    // The notepad holds what its file holds, or what it started with: no unsaved changes.
    void markSaved();
    // Replaces the notepad's text with an opened file's; false when the user cancelled.
    bool fillNotepad(const QString& text);
    // Puts the file at path (or the copy an interrupted save of it left) into the notepad as
    // its notes, and makes it the notepad's file.
    void openNotes(const QString& path, NotesFile::Source source);
    // When the window comes to the front: tells once of each change another program made to
    // the notepad's file, and offers to reload it.
    void checkFileOnDisk();
    void createPrintDialog();
    void createFontDialog();

    HintController* hintController;
    Announcer* rollAnnouncer;
    MenuKeyRouter* menuKeys;
    // The client size that gives the stored outer size around the frame last seen.
    QSize fittedClientSize;
    QMargins fittedFrame;
    bool clipboardHasText = false;
    // What the font dialog starts from until it is made.
    QFont fontDialogFont;
    QColor fontDialogColour;
    std::unique_ptr<QPrinter> printer;
    bool printJobOpen = false;
    // The notepad's file: its format, its state on disk, the questions about it (asked as
    // message boxes over this window).
    NotesFileBoxes notesFileBoxes;
    NotesFile notesFile;
};

// The one main window of the program, set as soon as its construction begins and cleared
// when it is destroyed.
extern TForm1* Form1;
