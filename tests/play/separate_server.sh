#!/usr/bin/env bash
# separate_server.sh PLAYTEST SERVER: the game plays against a server run apart, which keeps the system's time: it
# boots, plays and starts again with no word of a time discrepancy, and a second player beside it does as well.
set -euo pipefail
playtest=$1
server_program=$2
folder=$(mktemp -d)
server=
trap '[[ -z $server ]] || kill "$server" 2>/dev/null; rm -rf "$folder"' EXIT

mkfifo "$folder/said"
"$server_program" --data-dir "$folder/server" --listen 127.0.0.1:0 >"$folder/said" 2>"$folder/server.log" &
server=$!
# The pipe stays open for as long as the server runs: its first line gives the address, and whatever it says after
# goes on into a file, rather than into a pipe that nobody reads.
exec 3<"$folder/said"
read -r -t 30 listening <&3 || { echo "the server did not start"; cat "$folder/server.log"; exit 1; }
cat <&3 >"$folder/server.said" &
exec 3<&-
address=${listening#listening on }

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
