#!/usr/bin/python3
"""Meets the running program as a screen reader does, over the AT-SPI accessibility bus.

Starts the program given on the command line, finds its main window in the desktop's tree, checks
that the roll form's controls are there under their names, that each roll field's text is one
attribute run from its first character to its last (Orca reads a field line by line and splits it
at every run), and that the notification that announces rolls is one of the window's children.
Then it presses "Roll them Bones" through its action interface and waits for the roll's
announcement: a notification that appears (object:state-changed:showing), the event Orca reads
out without the focus moving, with a label child holding the roll's text (what Orca brailles and
keeps in its notification history). Last it opens the odds window through the Help menu, gives
the focus to the chart's list of totals and checks that the focus ends on the current total, the
one a screen reader then reads. Exits 0 when all of it happened, 1 otherwise, saying what was
missing.
"""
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
ODDS_WINDOW = "Odds of the Roll"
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
        elif "{ 2d6" not in announcements[0]:
            failures.append(f"the announcement is not the roll: '{announcements[0]}'")
        else:
            print(f"heard: {announcements[0]!r}")
        chart_focus = focus_entering_chart(window)
        if chart_focus:
            failures.append(chart_focus)
    finally:
        program.terminate()
        program.wait(timeout=10)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
