#include "ui/main/Ormroll.h"

#include "engine/RollNotation.h"
#include "engine/notation/ExpressionRoller.h"
#include "engine/RollSummary.h"
#include "notepad/LinePieces.h"
#include "ui/about/Abdb.h"
#include "ui/access/AccessibleLineEdit.h"
#include "ui/access/AccessibleNames.h"
#include "ui/access/AccessibleTabBar.h"
#include "ui/access/Announcer.h"
#include "ui/help/Htdb.h"
#include "ui/main/FontColourDialog.h"
#include "ui/main/NotepadRollMenu.h"
#include "ui/notes/AccessibleNotepad.h"
#include "ui/notes/NotepadLayout.h"
#include "ui/notes/NotepadUndoKeys.h"
#include "ui/widgets/DiceApplication.h"
#include "ui/widgets/HintController.h"
#include "ui/widgets/MenuKeyRouter.h"
#include "ui/widgets/StoredLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>

TForm1* Form1 = nullptr;

namespace {

// The layout is stored for a screen of 120 pixels per inch.
constexpr int StoredDpi = 120;
// The window font's text height in the stored layout.
constexpr int StoredTextHeight = 20;
// The window's place on the screen and its outer size, frame included; neither is scaled.
constexpr QPoint StoredPosition(234, 159);
constexpr QSize StoredOuterSize(733, 460);
// The notepad ends this far before the right and bottom edges of the client area.
constexpr int NotepadMargin = 25;

// The description of a roll field: its hint, and the key that opens its presets.
QString rollFieldDescription(const QString& hint)
{
    return hint + QStringLiteral("; menu key: presets");
}

// What a screen reader says of each control (AccessibleNames.h).
void nameAccessibleControls(TForm1& w)
{
    nameControl(w.Memo1, QStringLiteral("Notes"),
        w.Memo1->toolTip() + QStringLiteral(" Shift+Tab: to the roll form."));
    nameControl(w.GroupBox1, QStringLiteral("Dice"));
    nameControl(w.NumDice, QStringLiteral("Number of dice"), rollFieldDescription(w.NumDice->toolTip()));
    nameControl(w.Label4, QStringLiteral("d"));
    nameControl(w.NumSides, QStringLiteral("Sides"), rollFieldDescription(w.NumSides->toolTip()));
    nameControl(w.DropHigh, QStringLiteral("Drop High"), w.DropHigh->toolTip());
    nameControl(w.DropLow, QStringLiteral("Drop Low"), w.DropLow->toolTip());
    nameControl(w.GroupBox2, QStringLiteral("Total"));
    nameControl(w.Modifier, QStringLiteral("Modifier"), rollFieldDescription(w.Modifier->toolTip()));
    nameControl(w.GroupBox3, QStringLiteral("Lower limit"));
    nameControl(w.MinimumRoll, QStringLiteral("Minimum roll"), rollFieldDescription(w.MinimumRoll->toolTip()));
    // The loop statement's punctuation, read as words.
    nameControl(w.Label1, QStringLiteral("Repeat"));
    nameControl(w.Label2, QStringLiteral("end of repeat"));
    nameControl(w.NumTimes, QStringLiteral("Repetitions"), rollFieldDescription(w.NumTimes->toolTip()));
    nameControl(w.Label3, QStringLiteral("times"));
    nameControl(w.RollButton, QStringLiteral("Roll them Bones"));
    nameControl(w.MainMenu1, QStringLiteral("Menu bar"));
    for (QMenu* menu : { w.File1, w.Edit2, w.Help1, w.Preferences1 })
        nameControl(menu, QString(menu->title()).remove(QLatin1Char('&')) + QStringLiteral(" menu"));
    nameControl(w.NumDicePU, QStringLiteral("Number of dice presets"));
    nameControl(w.NumSidesPU, QStringLiteral("Sides presets"));
    nameControl(w.ModiifyPU, QStringLiteral("Modifier presets"));
    nameControl(w.RepeatPU, QStringLiteral("Repetitions presets"));
    nameControl(w.MinRollPU, QStringLiteral("Minimum roll presets"));
}

} // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
    , hintController(new HintController(this))
    , rollAnnouncer(new Announcer(this))
    , menuKeys(new MenuKeyRouter(this))
    , notesFileBoxes(this)
    , notesFile(this, notesFileBoxes)
{
    Form1 = this;
    // Before the first line edit, notepad and tab bar of the program are made.
    presentLineEditsWhole();
    presentNotepadsByLine();
    presentTabBarsByName();
    setupUi(this);
    showTitle();
    useNotepadLayout(*Memo1);
    move(StoredPosition);
    // Until a frame is known, the client area takes the whole outer size.
    fittedClientSize = StoredOuterSize;
    resize(fittedClientSize);
    applyStoredLayout();
    buildPresetMenus();
    registerHints();
    routeMenuKeys();
    watchClipboard();
    connectHandlers();
    new NotepadRollMenu(this);
    new NotepadUndoKeys(Memo1);
    acceptFileDrops();
    nameAccessibleControls(*this);
    centralWidget()->installEventFilter(this);
    RollButton->installEventFilter(this);
    FormCreate(this);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::applyStoredLayout()
{
    const StoredLayout layout = StoredLayout::forWindow(this, StoredDpi, StoredTextHeight);
    setFont(layout.windowFont(QStringLiteral("System"), 21));
    layout.placeAll(centralWidget());
    // The labels fitted their text where the layout was drawn; here the font's letters may be a
    // pixel wider than the stored width ("}"), so a label takes at least its text's width.
    for (QLabel* label : centralWidget()->findChildren<QLabel*>()) {
        if (!label->wordWrap() && label->sizeHint().width() > label->width())
            label->resize(label->sizeHint().width(), label->height());
    }

    Memo1->setFont(layout.fixedFont(QStringLiteral("Fixedsys"), 17));
    // Black on white whatever the desktop's colours: black text alone on a dark desktop's base
    // would be unreadable.
    QPalette notepadColours = Memo1->palette();
    notepadColours.setColor(QPalette::Text, Qt::black);
    notepadColours.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(notepadColours);
    keepRollFormInView();

    // The font dialog starts from a font of its own, not from the notepad's; it speaks in
    // points, so its 13 pixels at the stored density are given as points.
    fontDialogFont = layout.font(QStringLiteral("System"), 13);
    fontDialogFont.setPointSize(qRound(13 * 72.0 / StoredDpi));
    fontDialogColour = palette().color(QPalette::WindowText);
}

QList<QWidget*> TForm1::hintedControls() const
{
    return { NumDice, NumSides, Modifier, Memo1, NumTimes, DropHigh, DropLow, MinimumRoll };
}

void TForm1::registerHints()
{
    for (QWidget* control : hintedControls())
        hintController->addControl(control);
}

void TForm1::connectHandlers()
{
    connect(RollButton, &QPushButton::clicked, this, DiceApplication::guarded([this] { DoRoll(RollButton); }));
    connect(New1, &QAction::triggered, this, DiceApplication::guarded([this] { New1Click(New1); }));
    connect(Load1, &QAction::triggered, this, DiceApplication::guarded([this] { Load1Click(Load1); }));
    connect(Save1, &QAction::triggered, this, DiceApplication::guarded([this] { Save1Click(Save1); }));
    connect(Saveas1, &QAction::triggered, this, DiceApplication::guarded([this] { Saveas1Click(Saveas1); }));
    connect(Print1, &QAction::triggered, this, DiceApplication::guarded([this] { Print1Click(Print1); }));
    connect(Exit1, &QAction::triggered, this, DiceApplication::guarded([this] { Exit1Click(Exit1); }));
    connect(Memo1, &QPlainTextEdit::modificationChanged, this, &QWidget::setWindowModified);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::commitNotes);
    connect(Abiout1, &QAction::triggered, this, DiceApplication::guarded([this] { ShowAmout(Abiout1); }));
    connect(Notebook1, &QAction::triggered, this, DiceApplication::guarded([this] { ShowHelp(Notebook1); }));
    connect(Odds1, &QAction::triggered, this, DiceApplication::guarded([this] { ShowOdds(Odds1); }));
    for (QLineEdit* field : { NumDice, NumSides, Modifier, NumTimes, MinimumRoll })
        connect(field, &QLineEdit::textChanged, this, DiceApplication::guarded([this, field] { RollChange(field); }));
    for (QCheckBox* drop : { DropHigh, DropLow })
        connect(drop, &QCheckBox::toggled, this, DiceApplication::guarded([this, drop] { RollChange(drop); }));
    connect(NotebookFont1, &QAction::triggered, this, DiceApplication::guarded([this] { SelectFont(NotebookFont1); }));
    connect(ShowBalloons1, &QAction::triggered, this, DiceApplication::guarded([this] { DoBalloons(ShowBalloons1); }));
    connect(Edit2, &QMenu::aboutToShow, this, &TForm1::EnableEditItems);
    connect(Cut1, &QAction::triggered, this, DiceApplication::guarded([this] { Cut1Click(Cut1); }));
    connect(Copy1, &QAction::triggered, this, DiceApplication::guarded([this] { Copy1Click(Copy1); }));
    connect(Paste1, &QAction::triggered, this, DiceApplication::guarded([this] { Paste1Click(Paste1); }));
    connect(Delete1, &QAction::triggered, this, DiceApplication::guarded([this] { Delete1Click(Delete1); }));
    connect(SelectAll1, &QAction::triggered, this, DiceApplication::guarded([this] { SelectAll1Click(SelectAll1); }));
}

void TForm1::routeMenuKeys()
{
    // Ctrl+F belongs to the File entry, which has no handler: the key does nothing.
    menuKeys->addKey(
        QKeySequence(Qt::CTRL | Qt::Key_F), [] {}, nullptr);
    for (QAction* item : { Cut1, Copy1, Paste1, Delete1 })
        menuKeys->addKey(
            item->shortcut(), [this] { EnableEditItems(); }, item);
    // Alt and an access letter opens that menu of this window from the about box and the
    // help window too.
    for (QMenu* menu : { File1, Edit2, Help1 }) {
        menuKeys->addKeyForOtherWindows(QKeySequence::mnemonic(menu->title()), [this, menu] {
            activateWindow();
            raise();
            MainMenu1->setActiveAction(menu->menuAction());
        });
    }
    qApp->installEventFilter(menuKeys);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        FormResize(this);
    if (openPresetMenu(watched, event))
        return true;
    if (watched == RollButton && pressesFocusedButton(event)) {
        RollButton->click();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm1::pressesFocusedButton(const QEvent* event)
{
    // Qt presses a focused button on Enter only in a dialog. The roll button is no default
    // button (Enter in a roll field must not roll), yet Enter on the button itself is the key a
    // keyboard user tries first.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* press = static_cast<const QKeyEvent*>(event);
    const bool enter = press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter;
    return enter && (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void TForm1::keepRollFormInView()
{
    // Made smaller than this, the window would cut off the form, the roll button first; it keeps
    // the notepad's margins to the right and below.
    QRect form;
    for (QWidget* control : centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != Memo1)
            form |= control->geometry();
    }
    centralWidget()->setMinimumSize(form.right() + 1 + NotepadMargin, form.bottom() + 1 + NotepadMargin);
}

bool TForm1::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize)
        fitOuterSize();
    // Another program may have changed the notepad's file while the window was in the back.
    if (type == QEvent::WindowActivate)
        QTimer::singleShot(0, this, DiceApplication::guarded([this] { checkFileOnDisk(); }));
    return handled;
}

void TForm1::fitOuterSize()
{
    // The stored size is the window's outer size, frame included. The frame is known only once
    // the window manager has put it around the window, which may be well after the first
    // showing, so the client area is fitted again whenever the frame changes, until the user
    // has resized the window.
    if (!windowHandle() || windowState() != Qt::WindowNoState || size() != fittedClientSize)
        return;
    const QMargins frame = windowHandle()->frameMargins();
    if (frame == fittedFrame)
        return;
    fittedFrame = frame;
    fittedClientSize = StoredOuterSize.shrunkBy(frame);
    resize(fittedClientSize);
}

void TForm1::FormCreate(QObject*)
{
    Memo1->setFocus();
    show();
}

void TForm1::FormResize(QObject*)
{
    const QSize client = centralWidget()->size();
    const QRect notepad = Memo1->geometry();
    const int height = std::max(0, client.height() - notepad.top() - NotepadMargin);
    const int width = std::max(0, client.width() - notepad.left() - NotepadMargin);
    Memo1->resize(width, height);
}

void TForm1::Exit1Click(QObject*)
{
    close();
}

void TForm1::ShowAmout(QObject*)
{
    if (AboutBox)
        AboutBox->showAbout();
}

void TForm1::ShowHelp(QObject*)
{
    if (HelpDB)
        HelpDB->showHelp();
}

void TForm1::ShowOdds(QObject*)
{
    emit oddsWanted();
}

void TForm1::RollChange(QObject*)
{
    emit rollChanged();
}

engine::RollRequest TForm1::rollRequest() const
{
    engine::RollRequest request;
    request.DropLow = DropLow->isChecked();
    request.DropHigh = DropHigh->isChecked();
    request.NumDice = NumDice->text().toStdString();
    request.MinimumRoll = MinimumRoll->text().toStdString();
    request.NumSides = NumSides->text().toStdString();
    request.Modifier = Modifier->text().toStdString();
    request.NumTimes = NumTimes->text().toStdString();
    return request;
}

void TForm1::setRollForm(const engine::RollRequest& roll)
{
    // The sides before the minimum: "Fudge" in the sides puts "None" in the minimum.
    setFieldText(NumDice, QString::fromStdString(roll.NumDice));
    setFieldText(NumSides, QString::fromStdString(roll.NumSides));
    setFieldText(Modifier, QString::fromStdString(roll.Modifier));
    setFieldText(NumTimes, QString::fromStdString(roll.NumTimes));
    setFieldText(MinimumRoll, QString::fromStdString(roll.MinimumRoll));
    DropHigh->setChecked(roll.DropHigh);
    DropLow->setChecked(roll.DropLow);
}

void TForm1::DoRoll(QObject*)
{
    roll(rollRequest());
}

void TForm1::roll(const engine::RollRequest& request)
{
    engine::RollOptions options;
    options.ShowEachDie = ShowEachDie1->isChecked();
    options.MultilineRoll = MultilineRoll1->isChecked();
    options.ClearBeforeRoll = ClearBeforeRoll1->isChecked();

    const engine::RollOutput output = engine::ComposeRoll(request, options);
    appendLines(output.Lines, output.ClearFirst);
    announceRoll(output, options.MultilineRoll);
    emit rolled(request, output.Totals);
}

void TForm1::rollFromNotes(const engine::ParsedRoll& parsed)
{
    const auto* expression = std::get_if<engine::DiceExpression>(&parsed);
    if (!expression) {
        roll(std::get<engine::RollRequest>(parsed));
        return;
    }
    engine::RollOptions options;
    options.ShowEachDie = ShowEachDie1->isChecked();
    options.MultilineRoll = MultilineRoll1->isChecked();
    engine::CheckExpressionBounds(*expression);
    engine::RollOutput output;
    output.Description = expression->description();
    engine::RollExpressionLines(
        *expression, options, [&](std::string&& line) { output.Lines.push_back(std::move(line)); },
        [&](std::int32_t total, std::string&) { output.Totals.push_back(total); });
    appendLines(output.Lines, ClearBeforeRoll1->isChecked());
    announceRoll(output, options.MultilineRoll);
}

void TForm1::announceRoll(const engine::RollOutput& output, bool multiline)
{
    rollAnnouncer->announce(QString::fromStdString(engine::SummariseRoll(output, multiline)));
}

void TForm1::appendLines(const std::vector<std::string>& lines, bool replaceNotes)
{
    // Each line goes on a line of its own: after text that ends with a line break (or no
    // text) a line is followed by a break, otherwise a break comes first. The whole roll is
    // inserted as one edit, so that a large roll is fast and undone in one step; emptying
    // the notepad first is part of that edit.
    QTextDocument* notepad = Memo1->document();
    QTextCursor edit(notepad);
    edit.movePosition(QTextCursor::End, replaceNotes ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    const int length = replaceNotes ? 0 : notepad->characterCount() - 1;
    const bool onFreshLine = length == 0 || notepad->characterAt(length - 1) == QChar::ParagraphSeparator;
    QString text;
    for (const std::string& line : lines) {
        if (!onFreshLine)
            text += QLatin1Char('\n');
        text += QString::fromStdString(line);
        if (onFreshLine)
            text += QLatin1Char('\n');
    }
    Memo1->checkRoomFor(edit, text);
    notepad::insertNotepadText(edit, text);
    Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
}
