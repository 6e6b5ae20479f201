#!/usr/bin/env bash
# same_pictures.sh PLAYTEST [ARGS...] SCRIPT: plays a script twice at once, each with pictures of its own, and fails
# naming every picture that came out differently. The clock, the seeds and the server's turns are the script's, so
# two plays must draw the same pixels however the machine shares its cores between them.
set -euo pipefail
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$1" --shots "$folder/first" "${@:2}" >"$folder/first.log" 2>&1 &
first=$!
"$1" --shots "$folder/second" "${@:2}" >"$folder/second.log" 2>&1 || { cat "$folder/second.log"; exit 1; }
wait "$first" || { cat "$folder/first.log"; exit 1; }
pictures=0
different=()
while IFS= read -r -d '' picture; do
    pictures=$((pictures + 1))
    cmp -s "$folder/first/$picture" "$folder/second/$picture" || different+=("$picture")
done < <(cd "$folder/first" && find . -name '*.png' -printf '%P\0' | sort -z)
[[ $pictures -gt 0 ]] || { echo "the script took no pictures"; exit 1; }
if [[ ${#different[@]} -gt 0 ]]; then
    echo "${#different[@]} of $pictures pictures differ between two plays:" "${different[@]}"
    exit 1
fi
echo "$pictures pictures the same in both plays"
