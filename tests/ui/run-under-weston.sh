#!/bin/sh
# Runs a command on a Wayland compositor of its own: weston without a screen, in a private
# runtime folder, with Qt told to use its Wayland platform. Exits 77 (skipped) where weston or
# Qt's Wayland platform is not installed.
command -v weston >/dev/null || { echo "skipped: needs weston"; exit 77; }
qt_plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
ls "$qt_plugins"/platforms/libqwayland-*.so >/dev/null 2>&1 ||
    { echo "skipped: needs Qt's Wayland platform (qt6-wayland)"; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
weston --backend=headless-backend.so --socket=wayland-dice --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null; wait "$weston" 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 1 100); do
    [ -S "$runtime/wayland-dice" ] && break
    kill -0 "$weston" 2>/dev/null || { cat "$runtime/weston.log" >&2; exit 1; }
    sleep 0.1
done
WAYLAND_DISPLAY=wayland-dice QT_QPA_PLATFORM=wayland "$@"
