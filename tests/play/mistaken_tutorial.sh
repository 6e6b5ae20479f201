#!/usr/bin/env bash
# mistaken_tutorial.sh PLAYTEST [SHOTS]: a new player's first start with a main tutorial that holds a mistake the build would
# stop, as a script put in place after the build may: a wait for a screen that its tap does not open, and a tap on
# the portrait of a hero who is not in the team. Each step that cannot go on says so at its file and line and ends as
# done, with the battle unpaused; the player reaches the first battle, wins it and claims its rewards.
set -euo pipefail
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
playtest=$1
shots=${2:-$(realpath "$(dirname "$playtest")/..")/shots/mistaken_tutorial}
folder=$(mktemp -d)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$folder"' EXIT
share=$(realpath "$(dirname "$playtest")/../share")
script=data/resources/Tutorial/tutorial_main.json
status=0

# mistaken NAME FROM TO: the path of a playtest whose share folder is the built one but for the main tutorial, in
# which the text FROM is changed to TO. Every other entry links to the built one.
mistaken() {
    local root=$folder/$1 inside=""
    mkdir -p "$root/bin"
    # The program finds its folders beside its own file, which a symbolic link would not move.
    ln "$playtest" "$root/bin/" 2>/dev/null || cp "$playtest" "$root/bin/"
    for part in share ${script//\// }; do
        inside=${inside:+$inside/}$part
        [[ $inside == share/$script ]] && break
        mkdir -p "$root/$inside"
        for entry in "$share/${inside#share}"/*; do
            local name=$inside/${entry##*/}
            [[ share/$script == "$name" || share/$script == "$name"/* ]] || ln -s "$(realpath "$entry")" "$root/$name"
        done
    done
    python3 - "$share/$script" "$root/share/$script" "$2" "$3" <<'EOF_MISTAKE'
import sys
source, target, old, new = sys.argv[1:]
text = open(source, encoding="utf-8").read()
if old not in text:
    sys.exit(f"{source} holds no {old!r} to change to {new!r}")
open(target, "w", encoding="utf-8").write(text.replace(old, new, 1))
EOF_MISTAKE
    echo "$root/bin/$(basename "$playtest")"
}

# line_of NAME TEXT: the line of the mistaken script that holds the text.
line_of() {
    grep -n -F -- "$2" "$folder/$1/share/$script" | head -1 | cut -d: -f1
}

# plays NAME: plays the script on standard input with the mistaken playtest NAME, from a first start.
plays() {
    "$folder/$1/bin/$(basename "$playtest")" --tutorial --data-dir "$folder/$1/data" --shots "$shots" - >"$folder/$1.log" 2>&1 || {
        echo "the player was held by the mistake $1:"
        cat "$folder/$1.log"
        status=1
    }
}

opening='boot
run 2
tap Continue
run 0.5
tap Continue
run 0.5
tap Continue
run 1
tap Continue
run 1
tap BattleButton
wait-screen CampaignPreBattleScreen'
# From the pre-battle screen: the team placed and launched, on to the ability step, whose note a tap lets by.
to_ability='tap HeroPill_PoolInstance0
run 1
tap HeroPill_PoolInstance1
run 1
tap HeroPill_PoolInstance2
run 1
tap LaunchButton
wait-screen CampaignBattleScreen
run 2
expect-text "Every hero has an ability"
run 0.5
tap Background'
fight='wait-screen CampaignLoopsVictoryPopupScreen 180
run 1.5
shot NAME_victory.png
tap ClaimButton
run 2
wait-screen CampaignInfoScreen'

# The wait for the pre-battle screen written as one for the shop: the pre-battle screen opens under the blocker, which
# holds it for the wait's bound, and the player then lines up the team alone.
mistaken screen '{"type": "waitForScreen", "screenId": "CampaignPreBattleScreen"}' \
    '{"type": "waitForScreen", "screenId": "ShopScreen"}' >/dev/null
line=$(line_of screen '"screenId": "ShopScreen"')
plays screen <<EOF_PLAY
$opening
run 5
expect-covered LaunchButton
run 6
expect-error "tutorial_main.json:$line: lt_mvp_place_heroes/waitForScreen_1 (ShopScreen) cannot go on: the screen ShopScreen"
run 1
shot screen_free.png
expect-no-text "Toll first"
$to_ability
run 1
tap Portrait2
${fight//NAME/screen}
EOF_PLAY

# The portrait that the ability step points at written as that of a hero who is not in the team: the search for it
# gives up, and the battle, paused for the step, plays on.
mistaken portrait '"loop_hero_interactuable_portrait_hero_volt"' '"loop_hero_interactuable_portrait_hero_hydro"' \
    >/dev/null
line=$(line_of portrait '"loop_hero_interactuable_portrait_hero_hydro"')
plays portrait <<EOF_PLAY
$opening
run 1.5
$to_ability
run 3
expect-error "tutorial_main.json:$line: Timeout while waiting for target UI elements to be registered for UI action \"lt_mvp_first_ability/tap_1"
run 3
shot portrait_battle_on.png
${fight//NAME/portrait}
EOF_PLAY

exit $status
