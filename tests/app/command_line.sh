#!/usr/bin/env bash
# The program's command line as a terminal and the desktop use it: --help and --version answer
# without a display, an unknown option or a second file is a usage error (status 2), and a file
# named on the command line opens in the window, which carries the class that the desktop entry
# names as its StartupWMClass. A file that cannot be read is told in the error box, as for
# File, Open. Arguments: the program, its version, the desktop entry. Exits 77 (skipped) where
# xvfb-run, xdotool or xprop is not installed.
set -uo pipefail
program=$1 version=$2 entry=$3

for tool in xvfb-run xauth xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "skipped: needs $tool (packages xvfb, xauth, xdotool, x11-utils)"; exit 77; }
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check() { # expected status, pattern in the output, arguments...
    local expected=$1 pattern=$2 output status
    shift 2
    output=$("$program" "$@" 2>&1)
    status=$?
    [ "$status" -eq "$expected" ] || fail "dice-roller $*: status $status, not $expected: $output"
    grep -qF -- "$pattern" <<<"$output" || fail "dice-roller $*: no '$pattern' in: $output"
}

if [ -z "${DISPLAY_READY:-}" ]; then
    # In a terminal, where there may be no display at all.
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    check 0 "Usage: " --help
    check 0 "[FILE]" -h
    check 0 "dice-roller $version" --version
    check 2 "Unknown option 'bogus'" --bogus --help
    [ "$failures" -eq 0 ] || exit 1
    DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

# Qt's own options are taken out first; what is left must be ours.
check 2 "Unknown option 'bogus'" --bogus
check 2 "Only one file" one.txt two.txt

folder=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$folder"' EXIT
printf 'my notes\r\n' >"$folder/notes.txt"

# A file named on the command line, relative to the folder the program starts in.
(cd "$folder" && exec "$program" notes.txt) &
pid=$!
window=$(timeout 20 xdotool search --sync --name "^Orm's Dice Roller - notes.txt$" | head -n 1)
if [ -z "$window" ]; then
    fail "no window 'Orm's Dice Roller - notes.txt' after 'dice-roller notes.txt'"
else
    class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\(.*\)"$/\1/p')
    wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [ -n "$wanted" ] && [ "$class" = "$wanted" ] || fail "window class '$class', desktop entry's StartupWMClass '$wanted'"
fi
kill "$pid"
wait "$pid" 2>/dev/null

# A file that cannot be read: the window, and the error box over it.
"$program" "$folder/missing.txt" &
pid=$!
timeout 20 xdotool search --sync --name "^Tamblers Dice Roller$" >/dev/null \
    || fail "no error box after 'dice-roller $folder/missing.txt'"
kill "$pid"
wait "$pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "the command line works" || exit 1
