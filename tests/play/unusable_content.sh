#!/usr/bin/env bash
# unusable_content.sh PLAYTEST KINFOLDS, on an X display: content that the game cannot use, as a table that got past the
# build's check or an update from a server may bring, stops the start-up with a message that names its table, row and
# column and what is wrong there, whose one button quits; the program then ends with the same in one line. So does an
# asset that the start-up needs and cannot load, by its file and line. Each program runs from a copy of its installed
# folders in which one table or asset is spoiled.
set -euo pipefail
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
playtest=$1
program=$2
folder=$(mktemp -d)
game=
trap 'kill $game 2>/dev/null || true; rm -rf "$folder"' EXIT
data=$folder/data
# The pictures go where the uncopied playtest would put them.
shots=$(realpath "$(dirname "$playtest")/..")/shots
status=0
fail() {
    echo "$1"
    status=1
}

# spoiled BINARY FILE FROM TO: the path of BINARY in a copy of its installed folders whose FILE, named from its share
# folder, has the text FROM changed to TO; a table's must be of the same length, so that the packed cell keeps its
# size. The rest of the copy links to the original.
spoiled() {
    local binary=$1 file=$2 from=$3 to=$4
    local share root entry folder_name=
    share=$(realpath "$(dirname "$binary")/../share")
    root=$(mktemp -d -p "$folder")
    mkdir -p "$root/bin" "$root/share/$(dirname "$file")"
    # The program finds its folders beside its own file, which a symbolic link would not move.
    ln "$binary" "$root/bin/" 2>/dev/null || cp "$binary" "$root/bin/"
    # Each folder on the way to the file is a real one, whose other entries link to the original's.
    local part rest=$file
    while [[ $rest == */* ]]; do
        part=${rest%%/*}
        rest=${rest#*/}
        for entry in "$share/$folder_name$part"/* "$share/$folder_name$part"/.[!.]*; do
            [[ -e $entry ]] || continue
            local name=${entry##*/}
            local inside=$folder_name$part/$name
            [[ $file == "$inside" || $file == "$inside"/* ]] || ln -s "$(realpath "$entry")" "$root/share/$inside"
        done
        folder_name=$folder_name$part/
    done
    for entry in "$share"/*; do
        [[ $file == "${entry##*/}"/* ]] || ln -s "$(realpath "$entry")" "$root/share/${entry##*/}"
    done
    python3 - "$share/$file" "$root/share/$file" "$from" "$to" <<'EOF_SPOIL'
import sys
source, target, old, new = sys.argv[1], sys.argv[2], sys.argv[3].encode(), sys.argv[4].encode()
data = open(source, "rb").read()
if (source.endswith(".bytes") and len(old) != len(new)) or old not in data:
    sys.exit(f"{source} holds no {old!r} to change to {new!r}")
open(target, "wb").write(data.replace(old, new, 1))
EOF_SPOIL
    echo "$root/bin/$(basename "$binary")"
}

# A saved game past consent and the opening, so that each start below goes straight to the first screen.
"$playtest" --data-dir "$data" - <<<boot >"$folder/log" 2>&1 || { cat "$folder/log"; exit 1; }

# Each way of spoiling the first stage's rewards, "A[sc:320;xp:200;playerXp:30]", and what the message says of it.
where="campaignLoopStage, row stage_1_1, column rewards"
cases=(
    "xp:200;playerXp:30]|xq:200;playerXp:30]|Invalid currency sku"
    "xp:200;playerXp:30]|xp:200;playerXp:300|expected ']'"
)
number=0
for case in "${cases[@]}"; do
    IFS='|' read -r from to problem <<<"$case"
    number=$((number + 1))
    spoiled_playtest=$(spoiled "$playtest" resources/Rules/campaignLoopStage.bytes "$from" "$to")
    # The button quits, so the line after it finds the game gone.
    "$spoiled_playtest" --data-dir "$data" --shots "$shots" - >"$folder/log" 2>&1 <<EOF_SCRIPT && fail "the game played on at \"$to\""
launch
expect-text "Unusable game data"
expect-text "$where"
expect-text "$problem"
run 1
shot unusable_content_$number.png
tap-text Quit
run 1
EOF_SCRIPT
    grep -q "the game has quit" "$folder/log" || fail "\"$to\" gave: $(cat "$folder/log")"
done

# An interface template that names a badge category the game does not know: the interface's root, which takes it in,
# fails to load, and the start-up, which waits for that root, stops there rather than wait for ever.
template=assets/Moulds/UI/Root/PF_MainMenu.mould
badges=("badges: [PlayerClaimRewards, KinfoldJoinRequest]" "badges: [PlayerClaimRewards, KinfoldJoinRequesX]")
template_problem="$template:70: There is no badge category KinfoldJoinRequesX"
spoiled_playtest=$(spoiled "$playtest" "$template" "${badges[@]}")
# The interface is not up, so the start-up's own popup tells it, and its button quits rather than meet it again.
"$spoiled_playtest" --data-dir "$data" --shots "$shots" - >"$folder/log" 2>&1 <<EOF_SCRIPT && fail "the game played on"
launch
expect-error "$template_problem"
expect-error "Load operation failed for asset"
expect-text "Unusable game data"
expect-text "$template_problem"
run 1
shot unusable_content_template.png
tap-text Quit
run 1
EOF_SCRIPT
grep -q "the game has quit" "$folder/log" || fail "the spoiled template gave: $(cat "$folder/log")"

# ends PROGRAM WHAT ENDING: PROGRAM, in a real window, stops at the content that it cannot use, WHAT, and after its
# message says in one line, the one matching ENDING, as it ends, however it is ended.
ends() {
    local spoiled_program=$1 what=$2 ending=$3
    local log=$folder/program.log
    # Emptied before the game starts, so that the wait cannot find what the game before wrote while this one has yet
    # to open the log.
    : >"$log"
    "$spoiled_program" --dev --data-dir "$data" >>"$log" 2>&1 &
    game=$!
    # A start-up that waits for ever is the fault this looks for, so the wait has an end.
    for ((wait = 0; ; ++wait)); do
        grep -q "The start-up stopped at content that it cannot use" "$log" && break
        kill -0 $game || { cat "$log"; exit 1; }
        ((wait < 240)) || { echo "the program did not stop at $what"; exit 1; }
        sleep 0.5
    done
    xdotool search --sync --name Kinfolds >/dev/null
    kill -TERM $game
    wait $game && fail "the program ended with status 0 after $what"
    game=
    local last
    last=$(tail -n 1 "$log")
    # shellcheck disable=SC2053 # the ending is a pattern
    [[ $last == $ending ]] || fail "the program ended after $what with: $last"
    [[ $(grep -c "^kinfolds:" "$log") == 1 ]] ||
        fail "the program said more than one line as it ended after $what: $(grep "^kinfolds:" "$log")"
}

ends "$(spoiled "$program" resources/Rules/campaignLoopStage.bytes "xp:200;playerXp:30]" "xq:200;playerXp:30]")" \
    "the spoiled table" "kinfolds: The game's data cannot be used: $where: *Invalid currency sku*"
ends "$(spoiled "$program" "$template" "${badges[@]}")" "the spoiled template" \
    "kinfolds: The game's data cannot be used: *$template_problem*"
exit $status
