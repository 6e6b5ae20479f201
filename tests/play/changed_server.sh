#!/usr/bin/env bash
# changed_server.sh PLAYTEST SERVER [SHOTS]: the game plays against a server run apart, which an operator starts again
# at the same address on another, empty folder, or over TLS with another certificate. Either way the player is told
# just that, in play and again after a reload, with no other message beside it: the server does not know the account,
# or its certificate is not the trusted one. Once the server that the game knows is back, the game plays on with the
# account it kept, by itself, back on the heroes' screen where the player stood, and tells what the server did not take:
# a level-up tapped in the moment before, and not what the game sent by itself. Pictures go into SHOTS, or shots/ beside
# the program.
set -euo pipefail
playtest=$1
server_program=$2
shots=${3:-$(dirname "$playtest")/../shots/changed_server}
folder=$(mktemp -d)
trap 'for pid in "$folder"/*/server.pid; do [[ ! -f $pid ]] || kill "$(cat "$pid")" 2>/dev/null; done; rm -rf "$folder"' EXIT
mkdir -p "$shots"

# start NAME ADDRESS [OPTION...]: a server on the folder NAME, once it listens. stop NAME: as an operator stops it, and
# waits until it has gone.
cat >"$folder/start" <<EOF_START
#!/usr/bin/env bash
mkdir -p "$folder/\$1"
exec "$(dirname "$0")/serve.sh" "$server_program" "$folder/\$1" "\${@:2}"
EOF_START
cat >"$folder/stop" <<EOF_STOP
#!/usr/bin/env bash
exec "$(dirname "$0")/unserve.sh" "$folder/\$1"
EOF_STOP
chmod +x "$folder/start" "$folder/stop"

# certificate NAME: a certificate of the loopback address and its key, NAME.pem and NAME.key.
certificate() {
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj "/CN=localhost" \
        -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$folder/$1.key" -out "$folder/$1.pem" 2>/dev/null
}
certificate trusted
certificate other

# The messages that would not be true here.
untrue=("Out of step" "lost touch" "cannot be reached" "timed out" "unable to continue" "time and date" "Network Error"
    "Something went wrong")
no_untrue_message() {
    local text
    for text in "${untrue[@]}"; do echo "expect-no-text \"$text\""; done
}

# told NAME TITLE TEXT CHANGE MEND [PLAYTEST OPTION...]: the player plays on the server NAME; CHANGE starts it again
# otherwise, and the message TITLE, holding TEXT, tells it in play and after a reload; MEND brings the known server back,
# and the game plays on with the same account.
told() {
    local name=$1 title=$2 text=$3 change=$4 mend=$5
    local script
    script="boot
wait-screen CampaignInfoScreen
sh \"cp $folder/player_$name/credentials.json $folder/$name.kept\"
run 6
tap Buttons/HeroesButton
wait-screen HeroSelectionScreen
run 1
tap \"Hero Pill 0\"
wait-screen HeroLevelUpScreen
run 1
note level LevelBadge/Level
tolerate-errors on
sh \"$change\"
# Tapped before the game has met the changed server.
tap LevelUpButton
run 20
expect-text \"$title\"
expect-text \"$text\"
$(no_untrue_message)
shot changed_server_${name}_in_play.png
tap-text \"Try again\"
run 40
expect-text \"$title\"
$(no_untrue_message)
shot changed_server_${name}_after_reload.png
sh \"$mend\"
expect-text \"Try again\"
# Back where the player stood, before the hero that only the way there chose.
wait-screen HeroSelectionScreen
tolerate-errors off
expect-text \"NOT KEPT\"
expect-text \"hero levels\"
expect-no-text \"battle progress\"
run 1
shot changed_server_${name}_not_kept.png
tap-text \"Play on\"
run 5
expect-no-text \"$title\"
$(no_untrue_message)
run 1
tap \"Hero Pill 0\"
wait-screen HeroLevelUpScreen
expect-text-at LevelBadge/Level \"\$level\""
    if ! "$playtest" --seed 5 --data-dir "$folder/player_$name" --shots "$shots" "${@:6}" - <<<"$script" \
        >"$folder/player_$name.log" 2>&1; then
        echo "$name:"
        cat "$folder/player_$name.log"
        status=1
    fi
    # The refusal is the game's to tell, once: neither the library's account of each failed handshake nor a block of
    # the reply's details comes to the terminal beside it.
    ! grep -E "Handshake failed|StackTrace|Certificate Failed" "$folder/player_$name.log" ||
        { echo "$name: more was told than the refusal"; status=1; }
    # A message that came over another says so in the log, though it left nothing on screen.
    ! grep "initialized for another reason" "$folder/player_$name.log" || { echo "$name: another message came"; status=1; }
    cmp -s "$folder/$name.kept" "$folder/player_$name/credentials.json" ||
        { echo "$name: the account was not kept"; status=1; }
}

status=0
"$folder/start" known 127.0.0.1:0
address=$(cat "$folder/known/address")
told empty "ACCOUNT NOT KNOWN" "does not know your account" \
    "$folder/stop known; $folder/start empty $address" "$folder/stop empty; $folder/start known $address" \
    --server "$address"
"$folder/stop" known

tls=(--tls-certificate "$folder/trusted.pem" --tls-key "$folder/trusted.key")
other=(--tls-certificate "$folder/other.pem" --tls-key "$folder/other.key")
"$folder/start" secure 127.0.0.1:0 "${tls[@]}"
address=$(cat "$folder/secure/address")
told certificate "SERVER NOT TRUSTED" "not the one this game trusts" \
    "$folder/stop secure; $folder/start secure $address ${other[*]}" \
    "$folder/stop secure; $folder/start secure $address ${tls[*]}" \
    --server "$address" --tls-certificate "$folder/trusted.pem"
exit $status
