#!/usr/bin/env bash
# Runs a command with an X display: the current one if there is one, else a private Xvfb, large
# enough for the editor at twice its size.
set -euo pipefail

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi

for number in $(seq 90 130); do
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done

Xvfb ":$number" -screen 0 2560x1440x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
export DISPLAY=":$number"

for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

# Without a window manager the window-manager atoms don't exist yet, and the framework's window
# creation fails on them (BadAtom). Setting each as the root window's _NET_SUPPORTED interns it;
# one call per atom, since a list would intern one atom named after the whole list.
for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING \
    _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_STATE _NET_WM_STATE_HIDDEN \
    _NET_WM_ALLOWED_ACTIONS _MOTIF_WM_HINTS; do
    xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "$atom"
done

"$@"
