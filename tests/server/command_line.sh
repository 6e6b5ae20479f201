#!/usr/bin/env bash
# command_line.sh SERVER: the server refuses an address or folder that it cannot use, and a damaged database, with one
# clear line and a status that is not zero, and leaves the database as it found it.
set -euo pipefail
server=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
status=0

refuses() {
    local expected=$1
    shift
    if answer=$(timeout 20 "$server" "$@" 2>&1); then
        echo "the server took: $*"
        status=1
    elif [[ $answer != "kinfolds-server: "*"$expected"* || $(wc -l <<<"$answer") != 1 ]]; then
        echo "for $*, it said: $answer"
        status=1
    fi
}

for address in 127.0.0.1:99999 127.0.0.1:65536 127.0.0.1 127.0.0.1: :7700 127.0.0.1:-1; do
    refuses "is not an address" --data-dir "$folder" --listen "$address"
done
refuses "names no folder" --data-dir ""
refuses "requires" --data-dir "$folder" --tls-certificate "$folder/none.pem"

# Apart from the game's own server, whose folder the game holds while it runs.
[[ $("$server" --help) == *"--data-dir DIR"*"kinfolds/shared-server"* ]] || { echo "--help names no default folder"; status=1; }

head -c 8192 /dev/urandom >"$folder/server.db"
cp "$folder/server.db" "$folder/before"
refuses "is damaged" --data-dir "$folder" --listen 127.0.0.1:0
cmp -s "$folder/server.db" "$folder/before" || { echo "the damaged database was changed"; status=1; }
exit $status
