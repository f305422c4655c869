#!/usr/bin/env bash
# Plays the real program on an X server that has no window manager, sound device or keyring: real clicks
# take it from the title to home, where it saves. A second copy on the same data must refuse to start.
# Usage: xvfb-run real_window.sh FOLDER_OF_PROGRAMS
set -euo pipefail

bin=$1
work=$(mktemp -d)
export HOME=$work XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/absent SDL_AUDIODRIVER=absent QT_QPA_PLATFORM=xcb

"$bin/marovelle" 2>"$work/messages" &
game=$!
trap 'kill "$game" 2>/dev/null; wait; rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $1"
    cat "$work/messages"
    exit 1
}

replay() { printf '%s\n' "$@" | "$bin/marovelle-replay" "${options[@]}" /dev/stdin; }

options=()
layout=$(replay "tick 120" "tap touchx" "tick 24" tree)
read -r width height < <(xdotool getdisplaygeometry)

click() {
    [[ $layout =~ [[:space:]]$1\ \[(-?[0-9]+)\ (-?[0-9]+)\ ([0-9]+)x([0-9]+) ]] || fail "the title has no $1"
    local box=("${BASH_REMATCH[@]:1}")
    xdotool mousemove $(((box[0] + box[2] / 2) * width / 850)) $(((box[1] + box[3] / 2) * height / 500)) \
        click 1 sleep 0.3
}

options=(--data "$work/copy")
saved() {
    rm -rf "$work/copy"
    cp -r "$work/data/marovelle" "$work/copy" && replay "expect-stored firsttime 2"
} &>/dev/null

until saved; do
    kill -0 "$game" || fail "the game has ended"
    ((SECONDS < 120)) || fail "the clicks never led home"
    for button in touchx agreebt continuebt; do click "$button"; done
done

"$bin/marovelle" 2>"$work/second" && fail "a second copy started"
grep -q "already running" "$work/second" || fail "the second copy did not say why it ended"
kill -0 "$game" || fail "the game has ended"
for lack in "No sound device" "No keyring"; do
    [[ $(grep -c "$lack" "$work/messages") == 1 ]] || fail "\"$lack\" was not said once"
done
grep -q secretid "$work/data/marovelle/account.json" || fail "the secrets were not kept"
