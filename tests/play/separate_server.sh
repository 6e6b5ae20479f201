#!/usr/bin/env bash
# separate_server.sh PLAYTEST SERVER: the game plays against a server run apart, which keeps the system's time: it
# boots, plays and starts again with no word of a time discrepancy, and a second player beside it does as well.
set -euo pipefail
playtest=$1
server_program=$2
folder=$(mktemp -d)
server=
trap '[[ -z $server ]] || kill "$server" 2>/dev/null; rm -rf "$folder"' EXIT

"$(dirname "$0")/serve.sh" "$server_program" "$folder"
server=$(cat "$folder/server.pid")
address=$(cat "$folder/address")

cat >"$folder/play.play" <<'EOF_SCRIPT'
boot
wait-screen CampaignInfoScreen
run 5
expect-no-text "Time discrepancy"
restart cold
wait-screen CampaignInfoScreen
expect-no-text "Time discrepancy"
EOF_SCRIPT
status=0
for player in 1 2; do
    if ! "$playtest" --seed "$player" --server "$address" --data-dir "$folder/player$player" "$folder/play.play" \
        >"$folder/player$player.log" 2>&1; then
        echo "player $player:"
        cat "$folder/player$player.log"
        status=1
    fi
    # The player's own folder holds no server of its own.
    [[ ! -e $folder/player$player/server ]] || { echo "player $player started a server of its own"; status=1; }
done
kill -0 "$server" || { echo "the server went down:"; cat "$folder/server.said" "$folder/server.log"; status=1; }
exit $status
