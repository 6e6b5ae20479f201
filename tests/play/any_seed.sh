#!/usr/bin/env bash
# any_seed.sh PLAYTEST [ARGS...] SCRIPT: plays with a seed of its own, or with PLAY_SEED when it is set, and prints the
# seed first so that a failure can be played again with --seed.
#
# The seed is drawn afresh each day from the date and the script's name, so that every run of one day, the one
# before a change is sent and the one that checks it, plays the same seeds, and each day plays new ones.
# PLAY_SEED=random draws one from the system instead.
set -euo pipefail
case ${PLAY_SEED:-} in
    "") seed=$(printf '%s %s' "$(date -u +%F)" "$(basename "${@: -1}")" | cksum | cut -d' ' -f1) ;;
    random) seed=$(od -An -N4 -tu4 /dev/urandom | tr -d ' ') ;;
    *) seed=$PLAY_SEED ;;
esac
echo "seed $seed"
exec "$1" --seed "$seed" "${@:2}"
