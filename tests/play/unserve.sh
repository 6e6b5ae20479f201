#!/usr/bin/env bash
# unserve.sh FOLDER: stops the server that serve.sh started on FOLDER, as an operator stops it, and returns once it has
# gone.
set -euo pipefail
server=$(cat "$1/server.pid")
kill "$server"
while kill -0 "$server" 2>/dev/null; do sleep 0.1; done
rm "$1/server.pid"
