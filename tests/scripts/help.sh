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
# Every other script, each naming itself and what it takes; a benchmark's own help needs no build either.
helps monkey "Usage: scripts/monkey [SCRIPT] SEEDS INPUTS"
helps stranger "Usage: scripts/stranger SEEDS"
helps tidy "Usage: scripts/tidy [REVISION]"
helps order-startup-code "Usage: scripts/order-startup-code" "cmake/startup_code.order"
helps battle-pictures "Usage: scripts/battle-pictures FOLDER SEED CHAPTER-STAGE"
helps record-replays "usage: scripts/record-replays"
helps contact-sheets "usage: scripts/contact-sheets"
for script in "$root"/scripts/*; do
    name=$(basename "$script")
    [[ -x $script && $name != common.sh ]] || continue
    grep -q "^helps $name " "$0" || { echo "scripts/$name has no case here"; status=1; }
done
if ! answer=$(PATH="$folder/bin:$PATH" timeout 10 "$root/scripts/bench" startup --help 2>&1) ||
    [[ $answer != *"returning player"* ]]; then
    echo "scripts/bench startup --help does not say what it measures: $answer"
    status=1
fi
[[ ! -e $folder/called ]] || { echo "the help ran: $(cat "$folder/called")"; status=1; }

# A user whom sudo refuses is given the one line to run as root, as one without sudo is. The stand-in dpkg-query finds
# nothing installed, and the stand-in sudo refuses as a real one does for a user not in its list.
if ((EUID == 0)) && id nobody >/dev/null 2>&1 && runuser -u nobody -- test -r "$root/scripts/common.sh"; then
    rm -f "$folder/called"
    printf '#!/bin/sh\necho "nobody is not in the sudoers file." >&2\nexit 1\n' >"$folder/bin/sudo"
    chmod -R a+rX "$folder"
    answer=$(cd / && runuser -u nobody -- env PATH="$folder/bin:$PATH" bash -c \
        "source '$root/scripts/common.sh' && install_packages" 2>&1) && status_of_install=0 || status_of_install=$?
    if ((status_of_install == 0)) || [[ $answer != *"apt-get install --no-install-recommends"* ]]; then
        echo "a user whom sudo refuses is not told what to install: $answer"
        status=1
    fi
fi
exit $status
