#!/usr/bin/env bash
# serve.sh SERVER FOLDER [ADDRESS [OPTION...]]: starts the server on FOLDER/server in the background, at ADDRESS or at
# a free loopback port, with the server's OPTIONs, and returns once it listens, with its process number in
# FOLDER/server.pid and its address in FOLDER/address. Its errors go into FOLDER/server.log, and what it says after its
# first line into FOLDER/server.said, rather than into a pipe that nobody reads.
set -euo pipefail
program=$1
folder=$2
rm -f "$folder/said"
mkfifo "$folder/said"
"$program" --data-dir "$folder/server" --listen "${3:-127.0.0.1:0}" "${@:4}" >"$folder/said" 2>>"$folder/server.log" &
echo $! >"$folder/server.pid"
exec 3<"$folder/said"
read -r -t 30 listening <&3 || { echo "the server did not start"; cat "$folder/server.log"; exit 1; }
echo "${listening#listening on }" >"$folder/address"
cat <&3 >>"$folder/server.said" &
