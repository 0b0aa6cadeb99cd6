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
    # Xvfb takes a free display number itself, as it opens it (xvfb-run -a picks a number first and
    # may lose it to another server starting at that moment), and does not reset when its last
    # client leaves: a reset while the accessibility bus and the program were starting turned the
    # program away now and then ("could not connect to display"), more often on a busy machine.
    runtime=$(mktemp -d)
    Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$runtime"' EXIT
    for _ in $(seq 1 300); do
        [ -s "$runtime/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.1
    done
    if ! [ -s "$runtime/display" ]; then
        echo "check-accessibility.sh: Xvfb did not start:" >&2
        cat "$runtime/xvfb.log" >&2
        exit 1
    fi
    status=0
    DISPLAY=:$(cat "$runtime/display") ACCESSIBILITY_SESSION=1 dbus-run-session -- bash "$0" "$program" || status=$?
    exit "$status"
fi

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Debian's pyatspi and Orca are built for the system's python.
/usr/bin/python3 tests/accessibility/check_screen_reader.py "$program"
status=0
/usr/bin/python3 tests/accessibility/check_orca_speech.py "$program" || status=$?
# 77: skipped, and it said why.
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
