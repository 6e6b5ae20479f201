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
# A row whose login no longer matches the index of logins passes the file's check, and fails as the account logs in.
cat >"$folder/spoil_login.py" <<'EOF_SPOIL'
import sqlite3, sys
path = sys.argv[1]
db = sqlite3.connect(path)
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
size = db.execute("PRAGMA page_size").fetchone()[0]
root = db.execute("SELECT rootpage FROM sqlite_master WHERE name = 'accounts'").fetchone()[0]
login = db.execute("SELECT login_hash FROM accounts").fetchone()[0].encode()
db.close()
data = bytearray(open(path, "rb").read())
at = data.index(login, (root - 1) * size, root * size)
data[at] = ord("1") if data[at] == ord("0") else ord("0")
open(path, "wb").write(data)
EOF_SPOIL
rm -f "$server"/server.db.bad*
play "$(spoil "python3 $folder/spoil_login.py $server/server.db")" "SAVED GAME DAMAGED"
[[ -f $server/server.db.bad ]] || { echo "the database with a damaged index was not kept"; status=1; }
play "$(spoil "rm $server/server.db*")" "SAVED GAME MISSING"
play "$(spoil ": >$server/server.db; rm -f $server/server.db-wal $server/server.db-shm")" "SAVED GAME MISSING"
exit $status
