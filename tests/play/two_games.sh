#!/usr/bin/env bash
# Sourced by the scripts in which two games play at once on one server run apart, each waiting for the other through
# files.
#   share_server NAME PLAYTEST SERVER [SHOTS]   starts the server; sets folder, address and said (the folder of the files
#                                               waited for); pictures go into SHOTS, or shots/NAME beside the program
#   play_both FIRST SECOND                      plays $folder/FIRST.play and $folder/SECOND.play at once, and fails
#                                               with their logs
#   name_player NAME, name_kinfold NAME, find_kinfold NAME, invite_player NAME
#                                               print the lines of a script that give the player, or their kinfold, a
#                                               name, that search for another kinfold by its name, or that invite
#                                               the player of that name from the master's own kinfold
share_server() {
    playtest=$2
    server_program=$3
    shots=${4:-$(dirname "$playtest")/../shots/$1}
    folder=$(mktemp -d)
    server=
    trap '[[ -z $server ]] || kill "$server" 2>/dev/null; rm -rf "$folder"' EXIT
    mkdir -p "$shots"
    "$(dirname "${BASH_SOURCE[0]}")/serve.sh" "$server_program" "$folder"
    server=$(cat "$folder/server.pid")
    address=$(cat "$folder/address")
    said=$folder/signs
    mkdir "$said"
}

play_both() {
    local status=0 seed=0 name
    local -A games=()
    for name in "$@"; do
        seed=$((seed + 1))
        "$playtest" --seed "$seed" --server "$address" --data-dir "$folder/$name" --shots "$shots" \
            "$folder/$name.play" >"$folder/$name.log" 2>&1 &
        games[$name]=$!
    done
    for name in "$@"; do
        wait "${games[$name]}" || { echo "the $name:"; cat "$folder/$name.log"; status=1; }
    done
    kill -0 "$server" || { echo "the server went down:"; cat "$folder/server.said" "$folder/server.log"; status=1; }
    return $status
}

name_player() {
    printf '%s\n' "tap ProfileButton" "wait-screen ConfigScreen" "tap NameField" "key SelectAll" "type \"$1\"" \
        "key Return" "run 3" "tap CloseButton"
}

name_kinfold() {
    printf '%s\n' "tap Header/KinfoldName/EditButton" "wait-screen KinfoldChangeNamePopUpScreen" "tap NameField" \
        "key SelectAll" "type \"$1\"" "tap ConfirmButton" "wait-screen KinfoldScreen" \
        "expect-text-at Header/KinfoldName/Name \"$1\""
}

invite_player() {
    printf '%s\n' "tap Tabs/RecruitmentTab" "wait-screen KinfoldRecruitmentSearchPlayerScreen" "tap SearchField" \
        "type \"$1\"" "tap SearchButton" "expect Invite/InviteButton" "tap InviteButton"
}

find_kinfold() {
    printf '%s\n' "open KinfoldScreen" "wait-screen KinfoldScreen" "tap OtherKinfoldsButton" \
        "wait-screen KinfoldChangeSearchScreen" "tap SearchField" "type \"$1\"" "tap SearchButton"
}
