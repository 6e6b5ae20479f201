#!/usr/bin/env bash
# data_folder.sh PLAYTEST KINFOLDS: a data folder that cannot be written to, at the start or in play, or that fills up
# in play, is told to the player in one clear line on the console and, once the window is up, in a message; the game
# carries on or reloads, and once there is room again it saves and agrees with the server. Needs a mount namespace of its own, for
# the small folders; where there is none it is skipped.
set -euo pipefail
playtest=$1
program=$2
if [[ ${IN_NAMESPACE:-} != yes ]]; then
    unshare -rm true 2>/dev/null || { echo "no mount namespace here: skipped"; exit 77; }
    exec env IN_NAMESPACE=yes unshare -rm "$0" "$@"
fi
folder=$(mktemp -d)
trap 'umount "$folder/small" 2>/dev/null || true; rm -rf "$folder"' EXIT
small=$folder/small
mkdir "$small"
status=0
fail() {
    echo "$1"
    status=1
}

# At the start: one line, and a status that is not zero.
mount -t tmpfs -o size=16m tmpfs "$small"
mkdir "$small/data"
# Read-only as a mount rather than as a file system: a remount of the file system passes on the owner that it shows,
# which a namespace of an ordinary user does not map, and is refused.
mount -o remount,bind,ro "$small"
if answer=$("$program" --data-dir "$small/data" 2>&1); then
    fail "the game started on a read-only folder"
elif [[ $answer != "kinfolds: The folder $small/data cannot be used."* || $(wc -l <<<"$answer") != 1 ]]; then
    fail "a read-only folder at the start gave: $answer"
fi
umount "$small"

# Almost no room at the start: the room that there is, and the room that the game needs.
mount -t tmpfs -o size=64k tmpfs "$small"
mkdir "$small/data"
head -c 40k /dev/zero >"$small/filler"
if answer=$("$program" --data-dir "$small/data" 2>&1); then
    fail "the game started with almost no room"
elif [[ $answer != "kinfolds: The folder $small/data cannot be used: its disk has "*" MiB free, and 16 MiB are needed." ||
    $(wc -l <<<"$answer") != 1 ]]; then
    fail "a nearly full folder at the start gave: $answer"
fi
umount "$small"

# read-only FOLDER: makes FOLDER read-only in place, as a disk is remounted: files that are open stay writable. The
# kernel refuses to make a mount read-only while a file is open for writing through it, and the game may open one
# through a mount laid over its folder at any moment; so the read-only mount is made where the game does not look, and
# then moved over the folder in one step.
mkdir "$folder/stage"
cat >"$folder/read-only" <<EOF_READ_ONLY
#!/usr/bin/env bash
set -euo pipefail
mount --bind "\$1" "$folder/stage"
mount -o remount,bind,ro "$folder/stage"
# Without a word in the system's table of mounts, which an ordinary user cannot write.
mount --no-mtab --move "$folder/stage" "\$1"
EOF_READ_ONLY
chmod +x "$folder/read-only"

# In play: the folder fills up, then becomes read-only, and room comes back each time.
mount -t tmpfs -o size=64m tmpfs "$small"
for trouble in full read-only; do
    rm -rf "$small/data"
    if [[ $trouble == full ]]; then
        spoil="sh \"cat /dev/zero >$small/filler 2>/dev/null; true\""
        mend="sh \"rm $small/filler\""
    else
        spoil="sh \"$folder/read-only $small/data\""
        # Made writable again in place, as a disk is remounted: files opened meanwhile stay open.
        mend="sh \"mount -o remount,bind,rw $small/data\""
    fi
    script="boot
tolerate-errors on
$spoil
tap Buttons/HeroesButton
run 12
expect-text \"Progress not saved\"
shot data_folder_$trouble.png
$mend
tap YesButton
run 12
tolerate-errors off
restart
expect-synced"
    "$playtest" --data-dir "$small/data" - <<<"$script" >"$folder/log" 2>&1 || fail "$(cat "$folder/log")"
    if [[ $trouble == read-only ]]; then umount "$small/data"; fi
    grep -q "Captured IO Exception while saving" "$folder/log" || fail "the console did not hear of the $trouble folder"
done
exit $status
