#!/usr/bin/env bash
# program.sh KINFOLDS, on an X display: the shipped program refuses bad arguments with one line, and starts twice in a
# real window over one data folder. Only the first start asks for consent and tells the opening story, a copy
# started while the game runs ends with the reason in one line, and so does a start whose saved game may not be read.
set -euo pipefail
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
folder=$(mktemp -d)
game=
trap 'kill $game 2>/dev/null || true; rm -rf "$folder"' EXIT
log=$folder/log

refuses() {
    answer=$("$program" "$@" 2>&1) && { echo "$* was taken"; return 1; }
    [[ $answer == kinfolds:* && $(wc -l <<<"$answer") == 1 ]] || { echo "$* gave: $answer"; return 1; }
}

# Repeats the command, if there is one, until the log holds the text.
await() {
    until grep -q "$1" "$log"; do
        kill -0 $game || { cat "$log"; exit 1; }
        "${@:2}"
        sleep 0.5
    done
}

# The log is emptied before the game starts, so that a wait cannot find what the start before wrote in it while the
# new game has yet to open it.
start() {
    : >"$log"
    "$program" --dev --data-dir "$folder/data" >>"$log" 2>&1 &
    game=$!
}

# The first start plays the opening story, which taps move on.
finish() {
    await "(UloadInitScene)" "${@:-true}"
    kill -TERM $game
    # A clean exit; 127 when the shell has already reaped the game and kept no status, which it may under load.
    status=0
    wait $game || status=$?
    ((status == 0 || status == 127)) || { echo "the game ended with status $status"; exit 1; }
    ! grep -E "^(error|exception)" "$log"
}

program=$1
"$program" --help >/dev/null
refuses --no-such-option
refuses --data-dir /dev/null/folder
refuses --data-dir "$folder/data" --server nowhere
refuses --data-dir ""
for address in 127.0.0.1:99999 127.0.0.1:65536 127.0.0.1:0 127.0.0.1 :7700; do
    refuses --data-dir "$folder/data" --server "$address"
done
refuses --data-dir "$folder/data" --tls
refuses --data-dir "$folder/data" --server 127.0.0.1:7700 --tls-certificate "$folder/none.pem"

start
await "Open screen \"PopupConsent" true
window=$(xdotool search --sync --name Kinfolds)
await "(ConsentFlow)" xdotool mousemove --window "$window" 270 790 click 1
finish xdotool mousemove --window "$window" 270 480 click 1

# The system's own sound drivers this time: without a sound card the game says once that it plays without sound, and
# the sound library's account of each device it looked for stays off the terminal.
unset SDL_AUDIODRIVER
start
# A second copy over the folder in use ends, and says why last.
await "(UloadInitScene)" true
status=0
answer=$(timeout 60 "$program" --data-dir "$folder/data" 2>&1) || status=$?
# A copy that runs on may have found the folder free: whether the game still held it, and what it last did, tell.
[[ $status != 0 && $answer == "kinfolds: Another Kinfolds is already using "* && $(wc -l <<<"$answer") == 1 ]] || {
    echo "a second copy ended with status $status (124: still running after 60 s) and gave: $answer"
    kill -0 $game 2>/dev/null && echo "The game was still running; its log ends:" || echo "The game had ended; its log ends:"
    tail -n 30 "$log"
    exit 1
}
finish
! grep "PopupConsent" "$log"
! grep "^ALSA lib" "$log"
(($(grep -c "Playing without sound" "$log") <= 1))

# Without a display, and without the runtime folder of a desktop's session, the one line says why.
answer=$(env -u DISPLAY -u XDG_RUNTIME_DIR "$program" --data-dir "$folder/data" 2>&1) && exit 1
[[ $answer == "kinfolds: There is no display to open a window on" ]] || { echo "without a display: $answer"; exit 1; }

# A saved game that may not be read ends the game with one line that names it, and is left where it is.
database=$folder/data/server/server.db
chmod 000 "$database"
forbidden=(timeout 60 "$program" --data-dir "$folder/data")
# Permissions hold no one back who may override them.
if ((EUID == 0)); then forbidden=(capsh --drop=cap_dac_override,cap_dac_read_search -- -c '"$0" "$@"' "${forbidden[@]}"); fi
answer=$("${forbidden[@]}" 2>&1) && exit 1
[[ $answer == "kinfolds: The server's database $database cannot be used: "*"(Permission denied)." &&
    $(wc -l <<<"$answer") == 1 ]] || { echo "an unreadable saved game gave: $answer"; exit 1; }
[[ -f $database && ! -e $database.bad ]]
