#!/usr/bin/env bash
# plain_server.sh PLAYTEST SERVER: a game told to speak TLS meets a server that speaks none. The handshake fails at each
# try; the game says so once, in its own words, and the TLS library's account of it comes neither into the log nor
# beside it, try after try.
set -euo pipefail
playtest=$1
folder=$(mktemp -d)
trap '[[ ! -f $folder/server.pid ]] || kill "$(cat "$folder/server.pid")" 2>/dev/null; rm -rf "$folder"' EXIT
"$(dirname "$0")/serve.sh" "$2" "$folder"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 30 -subj "/CN=localhost" \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$folder/game.key" -out "$folder/game.pem" 2>/dev/null
status=0
"$playtest" --verbose --data-dir "$folder/player" --server "$(cat "$folder/address")" --tls-certificate "$folder/game.pem" \
    - >"$folder/player.log" 2>&1 <<<"launch
run 15
expect-text \"cannot be reached\"" || { cat "$folder/player.log"; status=1; }
told=$(grep -c "does not complete a secure connection" "$folder/player.log" || true)
[[ $told == 1 ]] || { echo "the failed handshake was told $told times, not once"; status=1; }
! grep -i -E "handshake failed|SSL_ERROR" "$folder/player.log" || { echo "the TLS library's words came through"; status=1; }
[[ $status == 0 ]] || grep -i -E "handshake|SSL_ERROR" "$folder/player.log" | head -5
exit $status
