#!/usr/bin/env bash
# CI: makes the Debian package, installs it the way a user would, starts the installed program
# on a virtual display and waits for its main window to appear. Needs root (or sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build.sh deps test
bash tools/build.sh package
debs=(build-release/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
package=$(dpkg-deb --field "${debs[0]}" Package)
# --reinstall: a rebuilt package of the same version must replace the one installed before.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --reinstall "./${debs[0]}"
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y "$package" >/dev/null' EXIT

for f in /usr/games/dice-roller /usr/games/dice-roll /usr/share/man/man6/dice-roll.6.gz \
    /usr/share/applications/org.example.TamblersDiceRoller.desktop \
    /usr/share/metainfo/org.example.TamblersDiceRoller.metainfo.xml \
    /usr/share/man/man6/dice-roller.6.gz \
    /usr/share/doc/tamblers-dice-roller/copyright \
    /usr/share/icons/hicolor/32x32/apps/org.example.TamblersDiceRoller.png \
    /usr/share/icons/hicolor/scalable/apps/org.example.TamblersDiceRoller.svg; do
    [ -e "$f" ] || { echo "not installed: $f" >&2; exit 1; }
done

# The installed command-line roller rolls the dice the generator gives from state 0.
[ "$(/usr/games/dice-roll --seed 0 4d6-low)" = $'Dice Roll: { 4d6 -low }\n1: [1]+1+6+2 = 9' ] ||
    { echo "the installed dice-roll did not roll as expected" >&2; exit 1; }

# On the display: start the program, wait up to 20 s for a window titled "Orm's Dice Roller",
# and check that the program still runs. SIGTERM then ends it (Qt leaves that signal to its
# default action, so the status is 128 + 15); any other end is a failure.
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    /usr/games/dice-roller & pid=$!
    for _ in $(seq 1 40); do
        xwininfo -root -tree | grep -q "\"Orm'\''s Dice Roller\"" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    if ! xwininfo -root -tree | grep -q "\"Orm'\''s Dice Roller\""; then
        echo "the installed program showed no main window" >&2
        kill -KILL "$pid" 2>/dev/null || true
        exit 1
    fi
    kill -0 "$pid" || { echo "the installed program ended by itself" >&2; exit 1; }
    kill -TERM "$pid"
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 143 ] || { echo "the installed program ended with status $status" >&2; exit 1; }
    echo "installed program started and showed its window"
'
