#!/bin/sh
# Runs a command on a Wayland compositor of its own, with a keyboard that a test can type on:
# weston in a window of a virtual X server (Xvfb), in a private runtime folder, with Qt told to
# use its Wayland platform. weston reads its keyboard from that X server, so keys that xdotool
# puts into the X server reach the Wayland windows through the compositor, as a person's
# typing does; DICE_TYPIST names xdotool for the command. (weston without a screen has no
# keyboard at all.) Exits 77 (skipped) where weston, Xvfb, xdotool or Qt's Wayland platform
# is not installed.
for tool in weston Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: needs $tool"; exit 77; }
done
qt_plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$qt_plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    { echo "skipped: needs Qt's Wayland platform (qt6-wayland)"; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
xvfb=
weston=
stop() {
    [ -n "$weston" ] && kill "$weston" 2>/dev/null && wait "$weston" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$runtime"
}
trap stop EXIT
trap 'exit 1' HUP INT TERM

fail() { # what went wrong, then the log to show
    echo "run-under-weston.sh: $1" >&2
    cat "$2" >&2
    exit 1
}

# Waits up to 10 s for a server to be ready, as the command given after its name, process and
# log says; fails with its log when it ends first or does not get ready.
wait_until_ready() { # name, process, log, then the command
    local name=$1 process=$2 log=$3
    shift 3
    for _ in $(seq 1 100); do
        "$@" && return 0
        kill -0 "$process" 2>/dev/null || fail "$name did not start" "$log"
        sleep 0.1
    done
    "$@" || fail "$name did not start" "$log"
}

# The X screen is larger than weston's window, so that the pointer can wait outside it, where
# it points at no window and no menu.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$runtime/display" >"$runtime/xvfb.log" 2>&1 &
xvfb=$!
wait_until_ready Xvfb "$xvfb" "$runtime/xvfb.log" test -s "$runtime/display"
DISPLAY=:$(cat "$runtime/display")
export DISPLAY

# The keyboard does not repeat: a test holds a key down until the program has answered it,
# which may take a while on a busy machine.
cat >"$runtime/weston.ini" <<'EOF'
[keyboard]
repeat-rate=0
EOF
weston --config="$runtime/weston.ini" --backend=x11-backend.so --use-pixman --width=1280 --height=1024 \
    --socket=wayland-dice --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston=$!
wait_until_ready weston "$weston" "$runtime/weston.log" test -S "$runtime/wayland-dice"

# The keyboard goes to weston's window for good; the pointer leaves it.
window=$(xdotool search --sync --class 'Weston Compositor' | head -n 1)
[ -n "$window" ] || fail "weston has no window on the X server" "$runtime/weston.log"
xdotool windowfocus --sync "$window" mousemove 1599 1199 || fail "xdotool could not reach weston" "$runtime/weston.log"

WAYLAND_DISPLAY=wayland-dice QT_QPA_PLATFORM=wayland DICE_TYPIST=xdotool "$@"
