#!/usr/bin/env bash
# runner.sh PLAYTEST: a script that should fail does, and the message names its line and the reason.
set -uo pipefail
status=0
fails() {
    local output
    if output=$(printf 'scene SC_Gallery\n%s\n' "$1" | "$playtest" - 2>&1) || [[ $output != *"-:2: $1: $2"* ]]; then
        echo "'$1' should fail with '$2', but gave: $output"
        status=1
    fi
}
playtest=$1
fails 'tap Covered' 'it is covered by Gallery/Window/Cover'
fails 'tap Nowhere' 'nothing like that is on screen'
fails 'expect-text "Stage 12"' 'gave up waiting'
fails 'expect-covered Claim' 'it can be tapped'
fails 'expect-error boom' 'gave up waiting'
fails 'spawn Assets/Play/Complaining.mould' 'an error was logged'
fails 'hold Claim' 'write it as: hold PATH SECONDS'
fails 'dance' 'there is no such verb'
fails 'expect-text "$nobody"' 'nothing was noted as $nobody'
printf 'spawn Assets/Play/Complaining.mould\nexpect-error Missing\n' | "$playtest" - 2>/dev/null || status=1
exit $status
