#!/usr/bin/python3
"""Meets the running program as a screen reader does, over the AT-SPI accessibility bus.

Starts the program given on the command line, finds its main window in the desktop's tree, checks
that the roll form's controls are there under their names, that each roll field's text is one
attribute run from its first character to its last (Orca reads a field line by line and splits it
at every run), and that the notification that announces rolls is one of the window's children.
Then it presses "Roll them Bones" through its action interface and waits for the roll's
announcement: a notification that appears (object:state-changed:showing), the event Orca reads
out without the focus moving, with a label child holding the roll's text (what Orca brailles and
keeps in its notification history), the roll's total first and on one line for a braille display.
It checks that the notepad's second line lies below its first, as flat review reads it. Typing
with xdotool where it is installed: Alt+F, Left and Right from the roll button move the focus over
the highlighted menu items and never back to a control of the window; the help page "Dice" has a
caret that Down moves a line on, and the help's tab list names its current tab as it is entered. Last it opens the odds window through the Help menu, gives the
focus to the chart's list of totals and checks that the focus ends on the current total, the one
a screen reader then reads, and that Tab goes on to the statistics. Exits 0 when all of it
happened, 1 otherwise, saying what was missing.
"""
import re
import shutil
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APPLICATION = "Tamblers Dice Roller"
MAIN_WINDOW = "Orm's Dice Roller"
# What Tab in the roll form reads out: role and name of each control.
CONTROLS = [
    (pyatspi.ROLE_TEXT, "Notes"),
    (pyatspi.ROLE_TEXT, "Number of dice"),
    (pyatspi.ROLE_TEXT, "Sides"),
    (pyatspi.ROLE_CHECK_BOX, "Drop High"),
    (pyatspi.ROLE_CHECK_BOX, "Drop Low"),
    (pyatspi.ROLE_TEXT, "Modifier"),
    (pyatspi.ROLE_TEXT, "Minimum roll"),
    (pyatspi.ROLE_TEXT, "Repetitions"),
    (pyatspi.ROLE_PUSH_BUTTON, "Roll them Bones"),
]
# The five roll fields: their text is read whole.
ROLL_FIELDS = ["Number of dice", "Sides", "Modifier", "Minimum roll", "Repetitions"]
# A roll of the form's dice as announced: the total first, then the dice and the shorthand, with no
# line break, so that a braille display shows the total at once.
ANNOUNCED_ROLL = re.compile(r"\d+ \(\d+\+\d+\); 2d6")
ODDS_WINDOW = "Odds of the Roll"
HELP_WINDOW = "Orm's Dice Roller Help"
# After the chart's list Tab reads the figures, the statistics first.
ODDS_FIGURES = ("Mean: 7.00", "Standard deviation: 2.42")
# The list starts at the target, 7 for two six-sided dice.
CURRENT_TOTAL = "7: 16.6667%, at least 58.3333%"
WAIT_SECONDS = 20


def find_main_window(program):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline and program.poll() is None:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is None or application.name != APPLICATION:
                continue
            for window in application:
                if window is not None and window.name == MAIN_WINDOW:
                    return window
        time.sleep(0.25)
    return None


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def split_attribute_runs(found):
    """The roll fields whose text is not one attribute run from start to end."""
    failures = []
    for name in ROLL_FIELDS:
        field = found.get((pyatspi.ROLE_TEXT, name))
        if field is None:
            continue
        text = field.queryText()
        length = text.characterCount
        runs = [tuple(text.getAttributeRun(offset, False)[1:]) for offset in range(length)]
        if length == 0 or any(run != (0, length) for run in runs):
            failures.append(f"'{name}' ({text.getText(0, -1)!r}) has the attribute runs {runs}")
    return failures


def misplaced_notification(window):
    """What is wrong with the notification's place in the window's tree, if anything."""
    notifications = [child for child in window
                     if child is not None and child.getRole() == pyatspi.ROLE_NOTIFICATION]
    if len(notifications) != 1:
        return f"expected one notification among the window's children, found {len(notifications)}"
    notification = notifications[0]
    index = notification.getIndexInParent()
    if notification.parent != window or index < 0 or window[index] != notification:
        return f"the notification's parent is {notification.parent}, its index there {index}"
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def stop():
    pyatspi.Registry.stop()
    return False


def run_events(start):
    """Runs the event loop: start() once it runs, until something stops it or WAIT_SECONDS."""
    deadline = GLib.timeout_add(WAIT_SECONDS * 1000, stop)
    GLib.timeout_add(500, start)
    pyatspi.Registry.start()
    source = GLib.MainContext.default().find_source_by_id(deadline)
    if source is not None:
        source.destroy()


def find_window(application, name):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        for window in application:
            if window is not None and window.name == name:
                return window
        time.sleep(0.25)
    return None


def focus_entering_chart(window):
    """Where the focus ends as the chart's list gets it: a failure, or None."""
    menu_items = [node for node in descendants(window)
                  if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == "Odds ..."]
    if not menu_items:
        return "no menu item 'Odds ...'"
    press(menu_items[0])
    odds = find_window(window.getApplication(), ODDS_WINDOW)
    if odds is None:
        return f"no window '{ODDS_WINDOW}' after 'Odds ...'"
    charts = [node for node in descendants(odds) if node.getRole() == pyatspi.ROLE_LIST]
    if not charts:
        return "no list of totals in the odds window"

    focused = []

    def heard(event):
        focused.append((event.source.getRole(), event.source.name, event.detail1))

    def enter():
        charts[0].queryComponent().grabFocus()
        GLib.timeout_add(2000, stop)
        return False

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    run_events(enter)
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:focused")
    gained = [(role, name) for role, name, gain in focused if gain]
    if not gained or gained[-1] != (pyatspi.ROLE_LIST_ITEM, CURRENT_TOTAL):
        return f"entering the chart, the focus went {focused}, not last to '{CURRENT_TOTAL}'"
    return None


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def focus_window(name):
    """Gives the X input focus to the window of that name (with the mark of unsaved notes or not),
    as a window manager would: keys typed with xdotool go there."""
    found = subprocess.run(["timeout", str(WAIT_SECONDS), "xdotool", "search", "--sync", "--onlyvisible", "--name",
                            f"^{name}\\*?$"], capture_output=True, text=True).stdout.split()
    if found:
        subprocess.run(["xdotool", "windowfocus", "--sync", found[0]], check=False)
        # The program takes the activation in its own time.
        time.sleep(1)


def focus_after_keys(keys, settle=1000):
    """The (role, name) of every object that gained the focus while keys were typed, in order."""
    gained = []

    def heard(event):
        if event.detail1:
            gained.append((event.source.getRole(), event.source.name))

    def type_keys():
        for name in keys:
            key(name)
            time.sleep(1)
        GLib.timeout_add(settle, stop)
        return False

    pyatspi.Registry.registerEventListener(heard, "object:state-changed:focused")
    run_events(type_keys)
    pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:focused")
    return gained


def notepad_line_extents(found):
    """A failure if the notepad's second line does not lie below its first, or None."""
    notes = found.get((pyatspi.ROLE_TEXT, "Notes"))
    if notes is None:
        return "no notepad named 'Notes'"
    text = notes.queryText()
    second = text.getText(0, -1).index("\n") + 1
    first_box = text.getCharacterExtents(0, pyatspi.DESKTOP_COORDS)
    second_box = text.getCharacterExtents(second, pyatspi.DESKTOP_COORDS)
    if first_box[3] <= 0 or second_box[1] < first_box[1] + first_box[3]:
        return f"the notepad's second line has the extents {second_box}, its first {first_box}"
    return None


def menus_read_as_menus(window):
    """Failures of Alt+F, Left and Right in the menu bar, from the roll button: the focus goes to
    the highlighted item of each menu, never back to a control of the window."""
    buttons = [node for node in descendants(window)
               if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == "Roll them Bones"]
    if not buttons:
        return ["no 'Roll them Bones' to start the menus from"]
    focus_window(MAIN_WINDOW)
    buttons[0].queryComponent().grabFocus()
    time.sleep(0.5)
    gained = focus_after_keys(["alt+f", "Left", "Right"])
    key("Escape")
    key("Escape")
    # Each menu as it opens: its entry in the bar, then its first item.
    wanted = [(pyatspi.ROLE_MENU_ITEM, name)
              for name in ("File", "New", "Preferences", "Notebook Font ...", "File", "New")]
    if gained != wanted:
        return [f"Alt+F, Left, Right from the roll button: the focus went {gained}, not {wanted}"]
    return []


def help_text_caret(window):
    """A failure if the help page's text has no caret that Down moves a line on, or None."""
    topics = [node for node in descendants(window)
              if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == "Topics ..."]
    if not topics:
        return "no menu item 'Topics ...'"
    press(topics[0])
    help_window = find_window(window.getApplication(), HELP_WINDOW)
    if help_window is None:
        return f"no window '{HELP_WINDOW}' after 'Topics ...'"
    texts = [node for node in descendants(help_window)
             if node.getRole() == pyatspi.ROLE_TEXT and node.name == "Dice help"]
    if not texts:
        return "no text 'Dice help' in the help window"
    page = texts[0]
    focus_window(HELP_WINDOW)
    page.queryComponent().grabFocus()
    time.sleep(0.5)
    text = page.queryText()
    if not page.getState().contains(pyatspi.STATE_FOCUSED):
        return "'Dice help' does not take the focus"
    moved = []

    def heard(event):
        moved.append(event.detail1)

    def down():
        key("Down")
        key("Down")
        GLib.timeout_add(1000, stop)
        return False

    pyatspi.Registry.registerEventListener(heard, "object:text-caret-moved")
    run_events(down)
    pyatspi.Registry.deregisterEventListener(heard, "object:text-caret-moved")
    lines = text.getText(0, -1).split("\n")
    caret = text.caretOffset
    line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)[0].rstrip("\n")
    if not moved or caret != len(lines[0]) + len(lines[1]) + 2 or line != lines[2]:
        return f"Down twice on 'Dice help': caret moves {moved}, caret at {caret}, line {line!r}"
    # The tab list, entered, names the page it shows.
    tab_lists = [node for node in descendants(help_window) if node.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
    gained = []

    def heard_tab(event):
        if event.detail1:
            gained.append((event.source.getRole(), event.source.name))

    def enter_tabs():
        tab_lists[0].queryComponent().grabFocus()
        GLib.timeout_add(1000, stop)
        return False

    pyatspi.Registry.registerEventListener(heard_tab, "object:state-changed:focused")
    run_events(enter_tabs)
    pyatspi.Registry.deregisterEventListener(heard_tab, "object:state-changed:focused")
    key("Escape")
    if not gained or gained[-1] != (pyatspi.ROLE_PAGE_TAB, "Dice"):
        return f"entering the help's tab list, the focus went {gained}, not last to the tab 'Dice'"
    return None


def odds_figures_by_tab():
    """A failure if Tab from the chart does not reach the statistics by name and value, or None."""
    focus_window(ODDS_WINDOW)
    gained = focus_after_keys(["Tab", "Tab"])
    labels = [name for role, name in gained if role == pyatspi.ROLE_LABEL]
    if labels[:2] != list(ODDS_FIGURES):
        return f"Tab after the chart went to {gained}, not to {list(ODDS_FIGURES)}"
    return None


def label_texts(node):
    return [child.name for child in node if child is not None and child.getRole() == pyatspi.ROLE_LABEL]


def main():
    program = subprocess.Popen([sys.argv[1]])
    failures = []
    try:
        window = find_main_window(program)
        if program.poll() is not None:
            print(f"the program ended with status {program.returncode} before it was read")
            return 1
        if window is None:
            print(f"no window '{MAIN_WINDOW}' of '{APPLICATION}' on the accessibility bus")
            return 1
        found = {(node.getRole(), node.name): node for node in descendants(window)}
        for role, name in CONTROLS:
            if (role, name) not in found:
                failures.append(f"no {pyatspi.Role(role).value_nick} named '{name}'")
        dice = found.get((pyatspi.ROLE_TEXT, "Number of dice"))
        if dice is not None and "menu key: presets" not in dice.description:
            failures.append(f"'Number of dice' is described as '{dice.description}'")
        failures += split_attribute_runs(found)
        misplaced = misplaced_notification(window)
        if misplaced:
            failures.append(misplaced)
        button = found.get((pyatspi.ROLE_PUSH_BUTTON, "Roll them Bones"))
        if button is None:
            print("\n".join(failures))
            return 1

        announcements = []

        def heard(event):
            source = event.source
            if event.detail1 and source.getRole() == pyatspi.ROLE_NOTIFICATION:
                announcements.append("\n".join(label_texts(source)))
                GLib.timeout_add(500, stop)

        def roll():
            press(button)
            return False

        pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
        # Listened to as Orca does: the bridge sends new names only to those who listen.
        pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change:accessible-name")
        run_events(roll)
        pyatspi.Registry.deregisterEventListener(heard, "object:state-changed:showing")

        if len(announcements) != 1:
            failures.append(f"expected one announcement of the roll, heard {announcements}")
        elif not ANNOUNCED_ROLL.fullmatch(announcements[0]):
            failures.append(f"the announcement is not the roll's total first on one line: '{announcements[0]}'")
        else:
            print(f"heard: {announcements[0]!r}")
        lines = notepad_line_extents(found)
        if lines:
            failures.append(lines)
        if shutil.which("xdotool") is None:
            print("not checked, without xdotool: the menus, the help text's caret, the odds figures by Tab")
        else:
            failures += menus_read_as_menus(window)
            caret = help_text_caret(window)
            if caret:
                failures.append(caret)
        chart_focus = focus_entering_chart(window)
        if chart_focus:
            failures.append(chart_focus)
        elif shutil.which("xdotool") is not None:
            figures = odds_figures_by_tab()
            if figures:
                failures.append(figures)
    finally:
        program.terminate()
        program.wait(timeout=10)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
