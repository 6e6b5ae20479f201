#!/usr/bin/env bash
# kills.sh PLAYTEST KILLS: buys recruits in the shop and kills the game, with the local server inside it, at a random
# moment, KILLS times over one data folder. Every start after a kill must boot, agree with the server, and still hold
# every purchase that the server had acknowledged before the kill: no fewer heroes and no more gems than then.
set -euo pipefail
playtest=$1
kills=$2
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
data=$folder/data

# The gems and heroes of a "wallet heroes=N ... hc=M ..." line.
field() { sed -n "s/.* $1=\([0-9]*\).*/\1/p" <<<"$2"; }

printf 'boot\nreach-stage 3 1\ngrant A[hc:10000000]\nrestart\nexpect-synced\nwallet\n' >"$folder/setup.play"
{
    printf 'boot\nexpect-synced\nwallet\ntap Buttons/ShopButton\nwait-screen ShopScreen\nrun 2\n'
    for _ in $(seq 2000); do
        # A hero already met is not shown as new.
        printf 'tap DrawOneButton\nrun 1\ntap-if ContinueButton\nwait-screen ShopScreen\n'
        printf 'expect-synced\nwallet\n'
    done
} >"$folder/buy.play"

"$playtest" --data-dir "$data" "$folder/setup.play" >"$folder/log" 2>&1 || { cat "$folder/log"; exit 1; }
acknowledged=$(grep '^wallet' "$folder/log" | tail -n 1)
purchases=0
for ((kill = 1; kill <= kills; kill++)); do
    "$playtest" --data-dir "$data" "$folder/buy.play" >"$folder/log" 2>&1 &
    game=$!
    sleep "$(awk -v seed="$RANDOM" 'BEGIN { srand(seed); printf "%.2f", 0.5 + rand() * 8 }')"
    if ! kill -KILL $game 2>/dev/null; then
        wait $game || { echo "kill $kill: the game failed before it was killed"; cat "$folder/log"; exit 1; }
        echo "kill $kill: the game ended before it was killed"
        exit 1
    fi
    wait $game 2>/dev/null || true
    mapfile -t lines < <(grep '^wallet' "$folder/log")
    if ((${#lines[@]} == 0)); then
        # Killed before it agreed with the server: the next start must still do so.
        continue
    fi
    first=${lines[0]}
    if (($(field heroes "$first") < $(field heroes "$acknowledged") || $(field hc "$first") > $(field hc "$acknowledged"))); then
        echo "kill $kill: a purchase was lost; before: $acknowledged; after: $first"
        exit 1
    fi
    purchases=$((purchases + ${#lines[@]} - 1))
    acknowledged=${lines[-1]}
done
# A save killed before it put its draft in place leaves the draft; the next start removes every such draft.
records=$data/localPersistence
printf 'cut short' >"$records/heroes.4242.tmp"
"$playtest" --data-dir "$data" - <<<$'boot\nexpect-synced\nwallet' >"$folder/log" 2>&1 || { cat "$folder/log"; exit 1; }
if drafts=$(compgen -G "$records/*.tmp"); then
    echo "drafts are left after a start: $drafts"
    exit 1
fi
last=$(grep '^wallet' "$folder/log")
if (($(field heroes "$last") < $(field heroes "$acknowledged") || $(field hc "$last") > $(field hc "$acknowledged"))); then
    echo "after the last kill a purchase was lost; before: $acknowledged; after: $last"
    exit 1
fi
echo "$kills kills, $purchases purchases acknowledged, none lost"
