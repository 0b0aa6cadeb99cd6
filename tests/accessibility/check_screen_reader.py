#!/usr/bin/python3
"""Meets the running program as a screen reader does, over the AT-SPI accessibility bus.

Starts the program given on the command line, finds its main window in the desktop's tree, checks
that the roll form's controls are there under their names, presses "Roll them Bones" through its
action interface and waits for the roll's announcement: a notification of the roll's text that
appears (object:state-changed:showing), the event Orca reads out without the focus moving.
Exits 0 when all of it happened, 1 otherwise, saying what was missing.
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
        button = found.get((pyatspi.ROLE_PUSH_BUTTON, "Roll them Bones"))
        if button is None:
            print("\n".join(failures))
            return 1

        announcements = []

        def heard(event):
            source = event.source
            if event.detail1 and source.getRole() == pyatspi.ROLE_NOTIFICATION:
                announcements.append(source.name)
                GLib.timeout_add(500, stop)

        def press():
            action = button.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            action.doAction(names.index("Press") if "Press" in names else 0)
            return False

        def stop():
            pyatspi.Registry.stop()
            return False

        pyatspi.Registry.registerEventListener(heard, "object:state-changed:showing")
        GLib.timeout_add(500, press)
        GLib.timeout_add(WAIT_SECONDS * 1000, stop)
        pyatspi.Registry.start()

        if len(announcements) != 1:
            failures.append(f"expected one announcement of the roll, heard {announcements}")
        elif "{ 2d6" not in announcements[0]:
            failures.append(f"the announcement is not the roll: '{announcements[0]}'")
        else:
            print(f"heard: {announcements[0]!r}")
    finally:
        program.terminate()
        program.wait(timeout=10)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
