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

# spoiled BINARY FILE FROM TO [FILE FROM TO]...: the path of BINARY in a copy of its installed folders whose each FILE,
# named from its share folder, has the text FROM changed to TO, or is left out where FROM is empty; a table's text must
# keep its length, so that the packed cell keeps its size. The rest of the copy links to the original.
spoiled() {
    local binary=$1
    shift
    local share root entry file
    local -a files=()
    share=$(realpath "$(dirname "$binary")/../share")
    root=$(mktemp -d -p "$folder")
    mkdir -p "$root/bin"
    # The program finds its folders beside its own file, which a symbolic link would not move.
    ln "$binary" "$root/bin/" 2>/dev/null || cp "$binary" "$root/bin/"
    for ((at = 1; at <= $#; at += 3)); do
        files+=("${!at}")
    done
    # is_on_the_way INSIDE: whether INSIDE is one of the files, or a folder that holds one.
    is_on_the_way() {
        for file in "${files[@]}"; do
            [[ $file == "$1" || $file == "$1"/* ]] && return 0
        done
        return 1
    }
    # Each folder on the way to a file is a real one, whose other entries link to the original's.
    link_folder() {
        local inside=$1 name
        mkdir -p "$root/share/$inside"
        for entry in "$share/$inside"/* "$share/$inside"/.[!.]*; do
            [[ -e $entry ]] || continue
            name=${inside:+$inside/}${entry##*/}
            if ! is_on_the_way "$name"; then
                ln -s "$(realpath "$entry")" "$root/share/$name"
            elif [[ -d $entry ]]; then
                link_folder "$name"
            fi
        done
    }
    link_folder ""
    while (($# >= 3)); do
        [[ -z $2 ]] || python3 - "$share/$1" "$root/share/$1" "$2" "$3" <<'EOF_SPOIL'
import sys
source, target, old, new = sys.argv[1], sys.argv[2], sys.argv[3].encode(), sys.argv[4].encode()
data = open(source, "rb").read()
if (source.endswith(".bytes") and len(old) != len(new)) or old not in data:
    sys.exit(f"{source} holds no {old!r} to change to {new!r}")
open(target, "wb").write(data.replace(old, new, 1))
EOF_SPOIL
        shift 3
    done
    echo "$root/bin/$(basename "$binary")"
}

# A saved game past consent and the opening, so that each start below goes straight to the first screen.
"$playtest" --data-dir "$data" - <<<boot >"$folder/log" 2>&1 || { cat "$folder/log"; exit 1; }

# quits SPOILED PICTURE WHAT: SPOILED plays the script on standard input to the message, which it pictures as PICTURE,
# and then the message's button, which must end the game; WHAT names the spoiling in a failure.
quits() {
    local spoiled_playtest=$1 picture=$2 what=$3
    # The button quits, so the line after it finds the game gone.
    { cat; printf 'run 1\nshot %s\ntap-text Quit\nrun 1\n' "$picture"; } |
        "$spoiled_playtest" --data-dir "$data" --shots "$shots" - >"$folder/log" 2>&1 && fail "the game played on at $what"
    grep -q "the game has quit" "$folder/log" || fail "$what gave: $(cat "$folder/log")"
}

# Each way of spoiling a table or the texts, the file spoiled, and what the message says of it: where, and what is
# wrong there. The first stage's rewards are "A[sc:320;xp:200;playerXp:30]"; a table keeps each text once, so the first
# enemy's name changes in every wave that names it, and the first of them is met first.
stage="Rules/campaignLoopStage.bytes|xp:200;playerXp:30]"
where="campaignLoopStage, row stage_1_1, column rewards"
cases=(
    "$stage|xq:200;playerXp:30]|$where|Invalid currency sku"
    "$stage|xp:200;playerXp:300|$where|expected ']'"
    # The built-in server's check of the columns meets this one first, before the loop that reads the wave.
    "Rules/campaignLoopWave.bytes|hero_scrapper|hero_scrappex|campaignLoopWave, row wave_1_1, column enemiesSkus|hero_scrappex"
    # The runner reads a quote in a quoted word as \".
    'Languages/english.bytes|Gains Attack|Gains <ttack|languages, row TID_PASSIVE_VOLT_DESC, column english|a \"<\" without its \">\"'
)
number=0
for case in "${cases[@]}"; do
    IFS='|' read -r file from to place problem <<<"$case"
    number=$((number + 1))
    spoiled_playtest=$(spoiled "$playtest" "resources/$file" "$from" "$to")
    quits "$spoiled_playtest" "unusable_content_$number.png" "\"$to\"" <<EOF_SCRIPT
launch
expect-text "Unusable game data"
expect-text "$place"
expect-text "$problem"
EOF_SCRIPT
done

# An interface template that names a badge category the game does not know: the interface's root, which takes it in,
# fails to load, and the start-up, which waits for that root, stops there rather than wait for ever.
template=assets/Moulds/UI/Root/PF_MainMenu.mould
badges=("badges: [PlayerClaimRewards, KinfoldJoinRequest]" "badges: [PlayerClaimRewards, KinfoldJoinRequesX]")
template_problem="$template:70: There is no badge category KinfoldJoinRequesX"
# The interface is not up, so the start-up's own popup tells it, and its button quits rather than meet it again.
spoiled_playtest=$(spoiled "$playtest" "$template" "${badges[@]}")
quits "$spoiled_playtest" unusable_content_template.png "the spoiled template" <<EOF_SCRIPT
launch
expect-error "$template_problem"
expect-error "Load operation failed for asset"
expect-text "Unusable game data"
expect-text "$template_problem"
EOF_SCRIPT

# Templates of screens, spoiled: one that names a text there is not, on the first screen, which the start-up opens;
# and one that names a file there is not, on a screen that the player opens later, which then tells it as it is met.
# Each SCRIPT is what brings its screen up; the second is played past the start-up, so that "launch" would not do.
templates=(
    "assets/Moulds/UI/Screens/SecLoopsBriefing/Campaign/PF_CampaignInfoScreen.mould|tid: TID_UI_LOOP_BATTLE,|tid: TID_UI_LOOP_BATTLX,|:124: unknown text id 'TID_UI_LOOP_BATTLX'|launch"
    "assets/Moulds/UI/Screens/HeroSelection/PF_HeroSelectionScreen.mould|HeroSelection/HeroTabs.mould|HeroSelection/HeroTab.mould|:11: there is no asset at Assets/Moulds/UI/Screens/HeroSelection/HeroTab.mould|launch\nrun 2\ntap HeroesButton"
)
for case in "${templates[@]}"; do
    IFS='|' read -r file from to problem opening <<<"$case"
    number=$((number + 1))
    spoiled_playtest=$(spoiled "$playtest" "$file" "$from" "$to")
    quits "$spoiled_playtest" "unusable_content_$number.png" "\"$to\"" <<EOF_SCRIPT
$(printf '%b' "$opening")
expect-error "$file$problem"
expect-text "Unusable game data"
expect-text "An asset could not be loaded: $file$problem"
EOF_SCRIPT
done

# What the start-up needs from the installed assets and tables and cannot load, each named at the file that a person must
# put right: a hero's list naming a file there is not, and two tables gone at once, which one message tells together.
heroes=assets/Settings/Visuals/Currencies/Heroes.asset
heroes_line=$(grep -n "Heroes/Volt.asset" "$(dirname "$playtest")/../share/$heroes" | cut -d: -f1)
number=$((number + 1))
quits "$(spoiled "$playtest" "$heroes" Heroes/Volt.asset Heroes/Voltt.asset)" "unusable_content_$number.png" \
    "a hero's list naming a missing file" <<EOF_SCRIPT
launch
expect-text "Unusable game data"
expect-text "$heroes:$heroes_line: There is no asset at Assets/Settings/Visuals/Heroes/Voltt.asset"
EOF_SCRIPT
gone=(resources/Rules/heroAbility.bytes "" "" resources/Rules/gearRarity.bytes "" "")
number=$((number + 1))
quits "$(spoiled "$playtest" "${gone[@]}")" "unusable_content_$number.png" "two missing tables" <<EOF_SCRIPT
launch
expect-text "Unusable game data"
expect-text "resources/Rules/heroAbility.bytes: the file of this table is missing"
expect-text "resources/Rules/gearRarity.bytes: the file of this table is missing"
EOF_SCRIPT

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
ends "$(spoiled "$program" "${gone[@]}")" "the missing tables" \
    "kinfolds: The game's data cannot be used: resources/Rules/*.bytes: the file of this table is missing; resources/Rules/*.bytes: the file of this table is missing"
ends "$(spoiled "$program" "$template" "${badges[@]}")" "the spoiled template" \
    "kinfolds: The game's data cannot be used: *$template_problem*"
exit $status
