#!/usr/bin/env bash
# any_seed.sh PLAYTEST [ARGS...]: plays with a seed drawn afresh, or with PLAY_SEED when it is set, and prints the
# seed first so that a failure can be played again with --seed.
set -euo pipefail
seed=${PLAY_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "seed $seed"
exec "$1" --seed "$seed" "${@:2}"
