#!/usr/bin/env bash
# Reads the program through the accessibility bus, as a screen reader does: on a virtual display
# with a session bus of its own (the AT-SPI bus starts on demand), starts the program with Qt's
# AT-SPI bridge on, and has tests/accessibility/check_screen_reader.py walk its tree, press
# "Roll them Bones", hear the roll announced and enter the odds chart. Then
# tests/accessibility/check_orca_speech.py has Orca itself read the program while keys are typed,
# and checks what Orca speaks and brailles; it is skipped, saying so, where Orca is not installed.
# The program is the first argument.
set -euo pipefail
program=$(realpath "$1")
cd "$(dirname "$0")/.."

if [ -z "${ACCESSIBILITY_SESSION:-}" ]; then
    ACCESSIBILITY_SESSION=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" \
        dbus-run-session -- bash "$0" "$program"
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Debian's pyatspi and Orca are built for the system's python.
/usr/bin/python3 tests/accessibility/check_screen_reader.py "$program"
status=0
/usr/bin/python3 tests/accessibility/check_orca_speech.py "$program" || status=$?
# 77: skipped, and it said why.
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
