/*
 * Gives the controls of the main window, the about box, the help window and the odds window a
 * screen-reader name and, for some, a description, all set through name(). The help and odds
 * windows also install a factory, once per process, that presents them as windows. In the odds
 * window the captions become buddies of their figures. nameAccessibleFigures then builds each
 * figure's name from its caption and current text, and builds the chart's and target's
 * descriptions from those names. So it must run after the buddies are set, and again after each
 * change of the figures.
 */
#include "ui/AccessibleNames.h"

#include "ui/Abdb.h"
#include "ui/GlyphButton.h"
#include "ui/Htdb.h"
#include "ui/OddsChart.h"
#include "ui/OddsWindow.h"
#include "ui/Ormroll.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Both fields are set on every call, so an omitted description clears any earlier one instead of
// keeping it.
void name(QWidget* control, const QString& name, const QString& description = QString())
{
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

// The caption that labels a figure, without its access key and colon: "Mean" for "Mean:".
QString captionOf(const QLabel* figure)
{
    // Only the figure's direct siblings are searched, so the caption must share the figure's
    // parent widget and name the figure as its buddy; with no such caption the result is empty.
    for (const QLabel* label : figure->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == figure) {
            QString caption = label->text();
            caption.remove(QLatin1Char('&'));
            // Trims any run of trailing colons and spaces, so "Mean: " becomes "Mean".
            while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QLatin1Char(' ')))
                caption.chop(1);
            return caption;
        }
    }
    return QString();
}

// The help and odds windows are plain widgets made windows; Qt would present them to screen
// readers as mere panels.
QAccessibleInterface* windowOfItsOwn(const QString& className, QObject* object)
{
    // Any other class gets null, which leaves the lookup to Qt's other factories and its default
    // interfaces.
    if (className == QLatin1String("THelpDB") || className == QLatin1String("TOddsWindow"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

void presentAsWindow()
{
    // The lambda runs on the first call only, so opening both the help and the odds window
    // installs the factory once.
    static const bool installed = [] {
        QAccessible::installFactory(windowOfItsOwn);
        return true;
    }();
    Q_UNUSED(installed);
}

// The description of a roll field: its hint, and the key that opens its presets.
QString rollFieldDescription(const QString& hint)
{
    return hint + QStringLiteral("; menu key: presets");
}

} // namespace

void nameAccessibleControls(TForm1& w)
{
    name(w.Memo1, QStringLiteral("Notes"),
        w.Memo1->toolTip() + QStringLiteral(" Shift+Tab: to the roll form."));
    name(w.GroupBox1, QStringLiteral("Dice"));
    name(w.NumDice, QStringLiteral("Number of dice"), rollFieldDescription(w.NumDice->toolTip()));
    name(w.Label4, QStringLiteral("d"));
    name(w.NumSides, QStringLiteral("Sides"), rollFieldDescription(w.NumSides->toolTip()));
    name(w.DropHigh, QStringLiteral("Drop High"), w.DropHigh->toolTip());
    name(w.DropLow, QStringLiteral("Drop Low"), w.DropLow->toolTip());
    name(w.GroupBox2, QStringLiteral("Total"));
    name(w.Modifier, QStringLiteral("Modifier"), rollFieldDescription(w.Modifier->toolTip()));
    name(w.GroupBox3, QStringLiteral("Lower limit"));
    name(w.MinimumRoll, QStringLiteral("Minimum roll"), rollFieldDescription(w.MinimumRoll->toolTip()));
    // The loop statement's punctuation, read as words.
    name(w.Label1, QStringLiteral("Repeat"));
    name(w.Label2, QStringLiteral("end of repeat"));
    name(w.NumTimes, QStringLiteral("Repetitions"), rollFieldDescription(w.NumTimes->toolTip()));
    name(w.Label3, QStringLiteral("times"));
    name(w.RollButton, QStringLiteral("Roll them Bones"));
    name(w.MainMenu1, QStringLiteral("Menu bar"));
    // A menu is named from its title with the access-key ampersand removed: a title "&Help" reads
    // "Help menu".
    for (QMenu* menu : { w.File1, w.Edit2, w.Help1, w.Preferences1 })
        name(menu, QString(menu->title()).remove(QLatin1Char('&')) + QStringLiteral(" menu"));
    name(w.NumDicePU, QStringLiteral("Number of dice presets"));
    name(w.NumSidesPU, QStringLiteral("Sides presets"));
    name(w.ModiifyPU, QStringLiteral("Modifier presets"));
    name(w.RepeatPU, QStringLiteral("Repetitions presets"));
    name(w.MinRollPU, QStringLiteral("Minimum roll presets"));
}

void nameAccessibleControls(TAboutBox& w)
{
    name(w.Panel1, QStringLiteral("About the program"));
    name(w.ProgramIcon, QStringLiteral("Picture of dice"));
    // An empty name leaves the static text read as its own text; the description says what that
    // text is.
    name(w.ProductName, QString(), QStringLiteral("Product name"));
    name(w.Version, QString(), QStringLiteral("Version"));
    name(w.Copyright, QString(), QStringLiteral("Rights notice"));
    name(w.Comments, QString(), QStringLiteral("Note"));
    name(w.OKButton, QStringLiteral("OK"), QStringLiteral("Closes this box"));
}

void nameAccessibleControls(THelpDB& w)
{
    presentAsWindow();
    name(w.TabbedNotebook1, QStringLiteral("Help pages"));
    // Qt would name the tab bar after its current tab.
    name(w.TabbedNotebook1->tabBar(), QStringLiteral("Help topics"));
    const QString pages[] = { QStringLiteral("Dice"), QStringLiteral("Notepad"), QStringLiteral("Menus") };
    QPlainTextEdit* texts[] = { w.HelpText, w.NotepadHelp, w.MenusHelp };
    // Pages are named by position: the loop assumes the notebook holds exactly these three pages,
    // in the order Dice, Notepad, Menus.
    for (int page = 0; page < 3; ++page) {
        name(w.TabbedNotebook1->widget(page), pages[page] + QStringLiteral(" page"));
        name(texts[page], pages[page] + QStringLiteral(" help"));
    }
}

void nameAccessibleControls(TOddsWindow& w)
{
    presentAsWindow();
    name(w.Chart, QStringLiteral("Odds of each total"));
    name(w.Problem, QString(), QStringLiteral("Why the roll has no odds"));
    name(w.Target, QStringLiteral("At least"));
    name(w.AppendToNotepad, QStringLiteral("Append to Notepad"),
        QStringLiteral("Writes the odds table into the notes"));
    // Each figure is labelled by the caption before it.
    const std::pair<const char*, QLabel*> figures[] = { { "MeanCaption", w.MeanValue },
        { "StandardDeviationCaption", w.StandardDeviationValue }, { "MedianCaption", w.MedianValue },
        { "LowestCaption", w.LowestValue }, { "HighestCaption", w.HighestValue },
        { "ChanceCaption", w.ChanceValue }, { "RepetitionsCaption", w.RepetitionsChance } };
    // A caption that can't be found by its object name is skipped, and its figure is then named
    // without a caption.
    for (const auto& [caption, figure] : figures) {
        if (auto* label = w.findChild<QLabel*>(QLatin1String(caption)))
            label->setBuddy(figure);
    }
    // This has to come after the buddies are set, because captionOf finds each caption through
    // them.
    nameAccessibleFigures(w);
}

void nameAccessibleFigures(TOddsWindow& w)
{
    for (QLabel* figure : { w.MeanValue, w.StandardDeviationValue, w.MedianValue, w.LowestValue,
             w.HighestValue, w.ChanceValue, w.RepetitionsChance }) {
        const QString caption = captionOf(figure);
        // A figure with no text reads as its caption alone, "Mean"; otherwise as "Mean: 7.00".
        figure->setAccessibleName(
            figure->text().isEmpty() ? caption : caption + QStringLiteral(": ") + figure->text());
    }
    // The summary is read as the chart's list gets the focus.
    QStringList summary;
    for (QLabel* figure :
        { w.MeanValue, w.StandardDeviationValue, w.MedianValue, w.LowestValue, w.HighestValue }) {
        // Figures with no text are left out, so the summary holds no caption without a value.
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
    // With no text the luck line would otherwise have no name at all, so the fixed words are read
    // alone.
    w.Luck->setAccessibleName(w.Luck->text().isEmpty() ? luck : luck + QStringLiteral(": ") + w.Luck->text());
}
