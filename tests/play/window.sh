#!/usr/bin/env bash
# window.sh PLAYTEST, on an X display: a real window answers real clicks, also after a resize, and SIGTERM ends it well.
set -euo pipefail
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
playtest=$1

# The window reports presses, releases and passing frames, so nothing here depends on how fast it draws.
await() {
    local line
    while read -r -u 3 line; do [[ $line == "$1" ]] && return; done
    return 1
}
frames() { for ((i = 0; i <= $1; i += 10)); do await "ten frames"; done; }
point() { xdotool mousemove --window "$window" "$1" "$2"; }
click() { point "$1" "$2" && xdotool click 1 && await released; }

open_window() {
    exec 3< <(exec "$playtest" - <<<"$1")
    game=$!
    await "window open"
    window=$(xdotool search --sync --name Playtest)
}
close_window() { kill -TERM $game && wait $game; }
trap 'kill $game 2>/dev/null || true' EXIT

open_window $'scene SC_Gallery\nwindow\nexpect-text Mythic'
xdotool windowsize --sync "$window" 405 720
click 300 156
# The Pause key sends the game to the background and brings it back.
xdotool key Pause && await paused
xdotool key Pause && await resumed
frames 10
close_window

# The first minute: into the campaign, one hero dragged onto the field and one tapped, and the fight begun.
open_window $'boot\nwindow\nexpect Portrait2\nexpect-no Portrait3'
xdotool windowsize --sync "$window" 405 720
frames 20
click 202 610
frames 120
point 52 544 && xdotool mousedown 1 && await pressed
for y in 500 400 300; do point 120 $y && frames 10; done
xdotool mouseup 1 && await released
click 127 544
frames 20
click 202 684
frames 90
close_window

refusal=$(env -u DISPLAY "$playtest" - <<<window 2>&1) && exit 1
grep -q "There is no display" <<<"$refusal"
