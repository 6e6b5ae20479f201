#!/usr/bin/env bash
# arguments.sh PACK_DOCUMENTS PACK_GLYPH_FIELDS PACK_PICTURES: each packer answers a bad argument in one line with
# status 1, and fills only a folder that is new, empty or filled by a packer, leaving any other as it was.
set -euo pipefail
documents=$1 fields=$2 pictures=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
failed=0

# Runs the packer, which must refuse in one line of its own.
refuses() {
    local answer status=0
    answer=$("$@" 2>&1) || status=$?
    local name
    name=$(basename "$1")
    if [[ $status != 1 || $answer != "$name: "* || $(wc -l <<<"$answer") != 1 ]]; then
        echo "FAILED: ${*:2} gave status $status and: $answer"
        failed=1
    fi
}

mkdir -p "$folder/assets/Few" "$folder/other"
echo 'a: [1, 2]' >"$folder/assets/Few/one.asset"
echo 'kept' >"$folder/a file"
echo 'kept' >"$folder/other/notes.txt"

for packer in "$documents" "$fields" "$pictures"; do
    refuses "$packer"
    refuses "$packer" --no-such-option "$folder/out"
done
refuses "$documents" "$folder/no such folder" "$folder/packed"
refuses "$documents" "$folder/assets" "$folder/a file/packed"
refuses "$documents" "$folder/assets" "$folder/a file"
refuses "$documents" "$folder/assets" "$folder/other"
refuses "$documents" "$folder/assets" "$folder/packed" "one too many"
refuses "$fields" "$folder/a file/fields"
refuses "$fields" "$folder/other"
refuses "$pictures" "$folder/assets" "$folder/other" "$folder/programs"
refuses "$pictures" "$folder/assets" "$folder/pictures" "$folder/a file/programs"
[[ $(cat "$folder/a file") == kept && $(cat "$folder/other/notes.txt") == kept ]] || {
    echo "FAILED: a refused packer changed what it was given"
    failed=1
}

# A folder that a packer filled is filled again, in place of what it held.
"$documents" "$folder/assets" "$folder/packed" >/dev/null
first=$(ls "$folder/packed")
[[ -n $first ]] || { echo "FAILED: nothing was packed"; failed=1; }
mv "$folder/assets/Few/one.asset" "$folder/assets/Few/two.asset"
"$documents" "$folder/assets" "$folder/packed" >/dev/null
second=$(ls "$folder/packed")
[[ $(wc -l <<<"$second") == 1 && $second != "$first" ]] || {
    echo "FAILED: the second packing left $first beside $second"
    failed=1
}
"$documents" --help >/dev/null || { echo "FAILED: --help was refused"; failed=1; }
exit $failed
