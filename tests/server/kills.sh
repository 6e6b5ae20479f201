#!/usr/bin/env bash
# kills.sh BUILD_DIR KILLS: eight players collect at once from one kinfolds-server, which is killed at a random moment,
# KILLS times over one data folder. After each kill the database must pass its integrity check, and every player must
# hold exactly what the server acknowledged: nothing lost and nothing counted twice.
set -euo pipefail
SERVER_KILLS=$2 exec /usr/bin/python3 "$(dirname "$0")/outside_client.py" "$1" \
    OutsideClient.test_keeps_what_it_acknowledged_to_many_players_when_killed_under_load
