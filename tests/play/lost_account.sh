#!/usr/bin/env bash
# lost_account.sh PLAYTEST: a damaged file of credentials, and a damaged, missing or empty database of the built-in
# server, are told to the player in a message whose button plays on with a new account; the damaged file is kept aside,
# and the next start plays on without a word.
set -euo pipefail
playtest=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
data=$folder/data
server=$data/server
status=0

# BREAK is the script's lines that spoil the files and start again; TITLE is what the message says.
play() {
    local break=$1 title=$2
    "$playtest" --data-dir "$data" - >"$folder/log" 2>&1 <<EOF_SCRIPT || { cat "$folder/log"; status=1; }
boot
$break
expect-text "$title"
tap-text "PLAY ON"
run 5
expect-synced
restart
expect-synced
EOF_SCRIPT
}

play "sh \"printf '{ Auth_127' >$data/credentials.json\"
restart cold" "ACCOUNT COULD NOT BE READ"
[[ -f $data/credentials.json.bad ]] || { echo "the damaged credentials were not kept"; status=1; }

# The built-in server's files change only while it is stopped.
spoil() {
    echo "server stop
sh \"$1\"
server start
restart"
}

play "$(spoil "head -c 8192 /dev/urandom >$server/server.db; rm -f $server/server.db-wal $server/server.db-shm")" \
    "SAVED GAME DAMAGED"
[[ -f $server/server.db.bad ]] || { echo "the damaged database was not kept"; status=1; }
play "$(spoil "rm $server/server.db*")" "SAVED GAME MISSING"
play "$(spoil ": >$server/server.db; rm -f $server/server.db-wal $server/server.db-shm")" "SAVED GAME MISSING"
exit $status
