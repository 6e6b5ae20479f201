#!/usr/bin/env bash
# kinfold_partings.sh PLAYTEST SERVER [SHOTS]: three players on one server run apart. A player applies to two
# kinfolds, asked each time whether to leave their own, and one takes them in: the other application ends, and its
# master no longer lists it. Applying again from the kinfold joined, the player is taken out of it, and its master is
# told that they left; that master follows them. Kicked from the kinfold, whose five places are held, the player leaves
# a stand-in there, which nobody is told of and nobody can promote or kick: the master is told who left, invites them
# back into the stand-in's place, and is told that they joined; the player is asked first whether to leave their own.
# Each waits for the others through files. Pictures go into SHOTS, or shots/ beside the program.
set -euo pipefail
source "$(dirname "$0")/two_games.sh"
share_server kinfold_partings "$@"

# apply_to NAME: on the search screen, finds the kinfold of that name and applies to it, once asked.
apply_to() {
    printf '%s\n' "tap SearchField" "key SelectAll" "type \"$1\"" "tap SearchButton" "tap ApplyButton" \
        "expect-text \"you leave your kinfold and join theirs\"" "tap YesButton" "expect Applied/Label"
}

# apply_from_kinfold NAME...: from the kinfold screen, applies to each kinfold named, and comes back to it.
apply_from_kinfold() {
    printf '%s\n' "tap OtherKinfoldsButton" "wait-screen KinfoldChangeSearchScreen"
    for name; do apply_to "$name"; done
    printf '%s\n' "tap BackButton" "wait-screen KinfoldScreen"
}

# open_requests: from the master's kinfold screen, the applications it has been sent.
open_requests() {
    printf '%s\n' "tap Tabs/RecruitmentTab" "wait-screen KinfoldRecruitmentSearchPlayerScreen" "tap RequestsTab" \
        "wait-screen KinfoldRecruitmentPlayersRequestScreen"
}

# accept_request NAME: from the master's kinfold screen, takes in the applicant named and comes back to it.
accept_request() {
    open_requests
    printf '%s\n' "expect-text \"$1\"" "tap AcceptButton" "expect-text \"New member added\"" \
        "tap BottomTabs/MyKinfoldTab" "wait-screen KinfoldScreen"
}

# The master of Lantern Hall, who takes in both others, fills the five places and kicks one.
cat >"$folder/master.play" <<EOF_SCRIPT
boot
$(name_player "Aldermoss")
open KinfoldScreen
wait-screen KinfoldScreen
$(name_kinfold "Lantern Hall")
sh "touch $said/named-hall"

# The application, listed until the player joins another kinfold, which ends it.
wait-file $said/applied
$(open_requests)
expect-text "Brindlewick"
sh "touch $said/listed"
wait-file $said/in-row
tap BottomTabs/MyKinfoldTab
wait-screen KinfoldScreen
$(open_requests)
run 3
expect-no-text "Brindlewick"
shot partings_ended.png
sh "touch $said/not-listed"

wait-file $said/applied-again
tap BottomTabs/MyKinfoldTab
wait-screen KinfoldScreen
$(accept_request "Brindlewick")
sh "touch $said/accepted"

wait-file $said/keeper-applied
$(accept_request "Corvina")
sh "touch $said/keeper-in"

# Five places held: three of the master's beside one of each member's.
tap Position4/ChangeButton
tap "Hero Pill 1"
tap AssignButton
expect Position4/RemoveButton
tap Position5/ChangeButton
tap "Hero Pill 2"
tap AssignButton
expect Position5/RemoveButton
run 6
tap Position2/MemberActions/KickButton
sh "touch $said/kicking"
tap YesButton
expect-text "Brindlewick has been kicked from the team"
expect-text "Brindlewick has left the Team!"
expect-no-text "has joined the Team!"
# The stand-in is no player: its row offers no promotion and no kick, where a member's still does.
expect-text-at Position2/Info/MemberName "Stand-in"
expect-no Position2/MemberActions
expect Position3/MemberActions/KickButton
run 0.5
shot partings_kicked.png
expect-no-text "Brindlewick has left the Team!"
expect-no-text "Brindlewick has been kicked from the team"
run 0.5
shot partings_stand_in.png

# The stand-in's place is free for the player kicked.
$(invite_player "Brindlewick")
expect-no-text "Team is full"
expect-text "1/10"
sh "touch $said/invited"
wait-file $said/accepting
expect-text "Brindlewick has joined the Team!"
tap BottomTabs/MyKinfoldTab
wait-screen KinfoldScreen
expect-no-text "Stand-in"
run 0.5
shot partings_back.png
sh "touch $said/done"
EOF_SCRIPT

# The master of Ember Row, who takes the player in, is told when they leave, follows them and holds the fifth place.
cat >"$folder/keeper.play" <<EOF_SCRIPT
boot
$(name_player "Corvina")
open KinfoldScreen
wait-screen KinfoldScreen
$(name_kinfold "Ember Row")
sh "touch $said/named-row"

wait-file $said/listed
$(accept_request "Brindlewick")
sh "touch $said/took-in"

wait-file $said/accepted
expect-text "Brindlewick has left the Team!"
run 0.5
shot partings_left_row.png
$(apply_from_kinfold "Lantern Hall")
sh "touch $said/keeper-applied"

wait-file $said/keeper-in
expect-text "The changing winds have moved you to another team"
expect-text-at Header/KinfoldName/Name "Lantern Hall"
EOF_SCRIPT

# The player, who moves between the two kinfolds.
cat >"$folder/player.play" <<EOF_SCRIPT
boot
$(name_player "Brindlewick")
wait-file $said/named-hall
wait-file $said/named-row
open KinfoldScreen
wait-screen KinfoldScreen
$(apply_from_kinfold "Ember Row" "Lantern Hall")
sh "touch $said/applied"

wait-file $said/took-in
expect-text "The changing winds have moved you to another team"
expect-text-at Header/KinfoldName/Name "Ember Row"
tap OtherKinfoldsButton
wait-screen KinfoldChangeSearchScreen
tap ApplicationsTitle
expect-text "0/5"
sh "touch $said/in-row"

# Applying from a kinfold with another member in it.
wait-file $said/not-listed
tap SearchField
key SelectAll
type "Lantern Hall"
tap SearchButton
tap ApplyButton
expect-text "you leave your kinfold and join theirs"
run 1
shot partings_apply_question.png
tap YesButton
expect Applied/Label
tap BackButton
wait-screen KinfoldScreen
sh "touch $said/applied-again"

wait-file $said/accepted
expect-text "The changing winds have moved you to another team"
expect-text-at Header/KinfoldName/Name "Lantern Hall"
# A member who did not take Corvina in hears of her with the main loop's next sync, which a member just moved in may
# not send for a minute; the kinfold's own test shows them told.
wait-file $said/keeper-in

wait-file $said/kicking
expect-text "The changing winds have moved you to another team"
expect-no-text "Lantern Hall"
wait-file $said/invited
tap OtherKinfoldsButton
wait-screen KinfoldChangeSearchScreen
tap InvitationsTab
wait-screen KinfoldChangeInvitationsScreen
expect-text "Lantern Hall"
sh "touch $said/accepting"
tap AcceptButton
expect-text "Leave your kinfold and join this one?"
run 1
shot partings_accept_question.png
tap YesButton
wait-screen WelcomeToKinfoldScreen
expect-text "Lantern Hall"
wait-file $said/done
EOF_SCRIPT

play_both master keeper player
