#!/usr/bin/env bash
# help.sh ROOT: the help of each script of ROOT/scripts answers at once, with what the script does and takes, and
# installs and builds nothing: the tools that would are stand-ins here that fail and leave a mark.
set -euo pipefail
root=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/bin"
for tool in cmake ctest ninja dpkg-query apt-get sudo; do
    printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$folder" >"$folder/bin/$tool"
    chmod +x "$folder/bin/$tool"
done
status=0

# helps SCRIPT TEXT...: SCRIPT --help ends well and says every TEXT.
helps() {
    local script=$1 answer text
    shift
    if ! answer=$(PATH="$folder/bin:$PATH" timeout 10 "$root/scripts/$script" --help 2>&1); then
        echo "scripts/$script --help failed: $answer"
        status=1
    fi
    for text in "$@"; do
        [[ $answer == *"$text"* ]] || { echo "scripts/$script --help says nothing of $text: $answer"; status=1; }
    done
}

helps test "Usage: scripts/test" --sanitize JOBS "CTEST ARGS"
helps play "Usage: scripts/play" JOBS
helps bench "Usage: scripts/bench NAME" "--help says what it measures" frame
[[ ! -e $folder/called ]] || { echo "the help ran: $(cat "$folder/called")"; status=1; }
exit $status
