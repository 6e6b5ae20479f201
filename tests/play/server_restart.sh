#!/usr/bin/env bash
# server_restart.sh PLAYTEST SERVER [SHOTS]: the game plays against a server run apart, which stops and starts again on the
# same folder and address: once between two packets of a game under way, and once while the game starts. Each time the
# game carries on by itself once the server is back, having said no more than that the server cannot be reached.
# Pictures of the outage and after go into SHOTS when it is given.
set -euo pipefail
playtest=$1
server_program=$2
folder=$(mktemp -d)
shots=${3:-$folder/shots}
trap 'for pid in "$folder"/*.pid; do [[ ! -f $pid ]] || kill "$(cat "$pid")" 2>/dev/null; done; rm -rf "$folder"' EXIT

# start ADDRESS: the server in the background, its number in server.pid, once it listens; its address in address.
cat >"$folder/start" <<EOF_START
#!/usr/bin/env bash
exec "$(dirname "$0")/serve.sh" "$server_program" "$folder" "\$1"
EOF_START
# stop: as an operator stops it, and waits until it has gone.
cat >"$folder/stop" <<EOF_STOP
#!/usr/bin/env bash
exec "$(dirname "$0")/unserve.sh" "$folder"
EOF_STOP
chmod +x "$folder/start" "$folder/stop"
"$folder/start" 127.0.0.1:0
address=$(cat "$folder/address")

# Errors may be logged while the server is away, but no message beyond the one that says so may be left on screen
# once it is back, and the game must answer taps that reach the server.
cat >"$folder/play.play" <<EOF_SCRIPT
boot
wait-screen CampaignInfoScreen
run 5
tolerate-errors on
sh "$folder/stop"
tap Buttons/HeroesButton
run 20
expect-text "cannot be reached"
shot server_away.png
sh "$folder/start $address"
run 15
tolerate-errors off
expect-no-text "cannot be reached"
expect-no-text "lost touch"
expect-no-text "unable to continue"
expect-no-text "time and date"
shot server_back.png
tap Buttons/CampaignButton
wait-screen CampaignInfoScreen
tap BattleButton
wait-screen CampaignPreBattleScreen
back
wait-screen CampaignInfoScreen

tolerate-errors on
sh "$folder/stop"
sh "(sleep 40; $folder/start $address; rm $folder/later.pid) >/dev/null 2>&1 & echo \$! >$folder/later.pid"
restart cold
tolerate-errors off
wait-screen CampaignInfoScreen
run 15
expect-no-text "cannot be reached"
expect-no-text "lost touch"
expect-no-text "unable to continue"
expect-no-text "time and date"
shot started_while_away.png
tap BattleButton
wait-screen CampaignPreBattleScreen
EOF_SCRIPT
status=0
if ! "$playtest" --seed 3 --server "$address" --data-dir "$folder/player" --shots "$shots" "$folder/play.play" >"$folder/player.log" 2>&1; then
    cat "$folder/player.log"
    status=1
fi
# Else the second outage ended before the game tried to log in, and proved nothing.
[[ $status == 1 ]] || grep -q "OnLogin ERROR" "$folder/player.log" ||
    { echo "the game did not start while the server was away"; cat "$folder/player.log"; status=1; }
kill -0 "$(cat "$folder/server.pid")" || { echo "the server went down:"; cat "$folder/server.said" "$folder/server.log"; status=1; }
exit $status
