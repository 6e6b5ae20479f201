#!/usr/bin/env bash
# shipped_programs.sh PLAYTEST PROGRAMS: where the build linked the drawing programs into PROGRAMS, a first start that
# shows the menus and a battle with its wounded heroes takes every program from there, and so keeps none of its own.
set -euo pipefail
[[ -n $(ls -A "$2" 2>/dev/null) ]] || { echo "the build linked no programs, having no drawing driver"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$1" --data-dir "$folder/data" --shots "$folder/shots" - <<'SCRIPT' >"$folder/log" 2>&1 || { cat "$folder/log"; exit 1; }
boot
wait-screen CampaignInfoScreen
shot menu.png
tap BattleButton
wait-screen CampaignPreBattleScreen
run 1
drag-by HeroPill_PoolInstance0 0.25 0.38
drag-by HeroPill_PoolInstance1 -0.15 0.38
tap HeroPill_PoolInstance2
run 1
shot prebattle.png
tap LaunchButton
wait-screen CampaignBattleScreen
run 0.5
shot battle.png
run 6
shot wounded.png
SCRIPT
kept=$(find "$folder/data" -path '*/temporary/programs/*' -type f)
if [[ -n $kept ]]; then
    echo "a first start linked $(wc -l <<<"$kept") programs from their sources, which the build did not link"
    exit 1
fi
echo "every program of a first start was the build's"
