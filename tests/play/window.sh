#!/usr/bin/env bash
# window.sh PLAYTEST, on an X display: a real window answers a real click after a resize, and SIGTERM ends it well.
set -euo pipefail
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
script='scene SC_Gallery
window
expect-text Mythic'

exec 3< <(exec "$1" - <<<"$script")
game=$!
trap 'kill $game 2>/dev/null || true' EXIT
read -r -u 3 _
window=$(xdotool search --sync --name Playtest)
xdotool windowsize --sync "$window" 405 720

# The window reports each frame that takes a release, so nothing here depends on how fast it draws.
xdotool mousemove --window "$window" 300 156 click 1
read -r -u 3 _
kill -TERM $game
wait $game

refusal=$(env -u DISPLAY "$1" - <<<window 2>&1) && exit 1
grep -q "There is no display" <<<"$refusal"
