#!/usr/bin/env bash
# eight_players_one_address.sh PLAYTEST SERVER: eight players of one house, behind one address, play at once on one
# server run apart over TLS. Each starts a new account and levels a hero; the server then stops and starts again on
# the same folder and address, each game says the server cannot be reached and carries on by itself once it is back,
# and each plays on. No connection, call or account of theirs may be refused. The new connections that the eight open
# are counted, and the most in any one second is printed against the bound of one address.
set -euo pipefail
playtest=$1
server_program=$2
players=8
folder=$(mktemp -d)
said=$folder/signs
mkdir "$said"
trap 'for pid in "$folder"/*.pid; do [[ ! -f $pid ]] || kill "$(cat "$pid")" 2>/dev/null; done; rm -rf "$folder"' EXIT

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj "/CN=localhost" \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$folder/server.key" -out "$folder/server.pem" \
    2>/dev/null
tls=(--tls-certificate "$folder/server.pem" --tls-key "$folder/server.key")
serve() { "$(dirname "$0")/serve.sh" "$server_program" "$folder" "$1" "${tls[@]}"; }
serve 127.0.0.1:0
address=$(cat "$folder/address")

# Each connection to the server's port, by the time it is first seen. Read twenty times a second, this sees every one
# that the games keep; one that the server closes at once it logs as refused anyway.
(
    while true; do
        now=$(date +%s.%N)
        ss -Htn state established "( sport = :${address##*:} )" | awk -v now="$now" '{ print now, $4 }'
        sleep 0.05
    done
) >"$folder/seen" 2>/dev/null &
echo $! >"$folder/counter.pid"

# wait_for SIGN SECONDS: until every game has touched SIGN-N, failing if one has ended meanwhile.
wait_for() {
    local n deadline=$((SECONDS + $2))
    for ((n = 1; n <= players; n++)); do
        until [[ -f $said/$1-$n ]]; do
            kill -0 "$(cat "$folder/game$n.pid")" 2>/dev/null || return 0
            ((SECONDS < deadline)) || { echo "game $n did not reach $1"; return 0; }
            sleep 0.2
        done
    done
}

# From the campaign's screen, levels up the first hero once.
level_up_first_hero() {
    printf '%s\n' "wait-screen CampaignInfoScreen" "tap Buttons/HeroesButton" "wait-screen HeroSelectionScreen" \
        "tap \"Hero Pill 0\"" "wait-screen HeroLevelUpScreen" "tap LevelUpButton"
}

# The messages that a game may show only while the server is away.
away=("cannot be reached" "lost touch" "unable to continue" "time and date")
for ((n = 1; n <= players; n++)); do
    {
        echo "boot"
        level_up_first_hero
        echo "run 1"
        echo "back"
        echo "wait-screen HeroSelectionScreen"
        echo "tolerate-errors on"
        echo "sh \"touch $said/played-$n\""
        echo "wait-file $said/stopped 60"
        echo "tap Buttons/CampaignButton"
        echo "expect-text \"cannot be reached\""
        echo "sh \"touch $said/told-$n\""
        echo "wait-file $said/back 60"
        echo "run 8"
        echo "tolerate-errors off"
        for text in "${away[@]}"; do echo "expect-no-text \"$text\""; done
        echo "wait-screen CampaignInfoScreen"
        echo "tap BattleButton"
        echo "wait-screen CampaignPreBattleScreen"
        echo "back"
        level_up_first_hero
        echo "run 2"
    } >"$folder/game$n.play"
    "$playtest" --verbose --seed "$n" --server "$address" --tls-certificate "$folder/server.pem" --data-dir "$folder/game$n" \
        "$folder/game$n.play" >"$folder/game$n.log" 2>&1 &
    echo $! >"$folder/game$n.pid"
done

wait_for played 60
"$(dirname "$0")/unserve.sh" "$folder"
touch "$said/stopped"
wait_for told 30
serve "$address"
touch "$said/back"

status=0
for ((n = 1; n <= players; n++)); do
    wait "$(cat "$folder/game$n.pid")" || { echo "game $n:"; tail -n 40 "$folder/game$n.log"; status=1; }
    rm "$folder/game$n.pid"
done
kill "$(cat "$folder/counter.pid")"
rm "$folder/counter.pid"
kill -0 "$(cat "$folder/server.pid")" || { echo "the server went down:"; cat "$folder/server.log"; status=1; }

# The server's words for a refusal of a connection, and those of the statuses with which it refuses a call, which the
# games' whole logs would hold.
refusals="was refused|faster than any client would|too many calls waiting|have not been taken yet|Too many accounts"
if grep -E "$refusals" "$folder/server.said" "$folder/server.log"; then
    echo "the server refused the players"
    status=1
fi
if grep -E "$refusals" "$folder"/game*.log; then
    echo "a game was refused"
    status=1
fi

# The most new connections in any one second, against what one address may open: 128 at once and then 64 a second.
sort -n -k1,1 "$folder/seen" | awk '!seen[$2]++ { print $1 }' >"$folder/new"
total=$(wc -l <"$folder/new")
peak=$(awk '{ t[NR] = $1 } END {
    most = 0; first = 1
    for (i = 1; i <= NR; i++) { while (t[i] - t[first] >= 1) first++; if (i - first + 1 > most) most = i - first + 1 }
    print most }' "$folder/new")
echo "$players games opened $total connections, at most $peak new in one second (an address may open 128 at once, then 64 a second)"
((total >= players)) || { echo "the count of connections saw too few"; status=1; }
exit $status
