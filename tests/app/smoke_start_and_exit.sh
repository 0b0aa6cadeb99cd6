#!/usr/bin/env bash
# Starts the real program on a virtual X display, waits for its main window, leaves it
# through File > Exit typed on the keyboard, and checks that it ended with status 0. Exits 77
# (skipped) where xvfb-run or xdotool is not installed.
set -euo pipefail
program=$1

for tool in xvfb-run xauth xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: needs $tool (packages xvfb, xauth, xdotool)"; exit 77; }
done

if [ -z "${DISPLAY_READY:-}" ]; then
    DISPLAY_READY=1 exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

"$program" &
pid=$!
window=$(timeout 20 xdotool search --sync --name "^Orm's Dice Roller$" | head -n 1)
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key x
status=0
timeout 20 tail --pid="$pid" -f /dev/null || { kill "$pid"; echo "program did not end"; exit 1; }
wait "$pid" || status=$?
echo "exit status $status"
exit "$status"
