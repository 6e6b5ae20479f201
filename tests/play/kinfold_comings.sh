#!/usr/bin/env bash
# kinfold_comings.sh PLAYTEST SERVER [SHOTS]: two players on one server run apart. The master invites a player who has
# already applied, and the player takes the invitation: neither list of what was sent counts it any more. The master is
# told once that the member has joined, and then, as the member places a second hero and takes the first out, that the
# member placed a hero and took one out: never that they joined again or left. Each waits for the other through files.
# Pictures go into SHOTS, or shots/ beside the program.
set -euo pipefail
source "$(dirname "$0")/two_games.sh"
share_server kinfold_comings "$@"

cat >"$folder/master.play" <<EOF_SCRIPT
boot
$(name_player "Aldermoss")
open KinfoldScreen
wait-screen KinfoldScreen
$(name_kinfold "Tin Lantern")
sh "touch $said/named"

wait-file $said/applied
$(invite_player "Brindlewick")
expect-text "1/10"
sh "touch $said/invited"

# The member's first sync here brings them in, and the invitation is done.
wait-file $said/joined
expect-text "Brindlewick has joined the Team!"
expect-text "0/10"
expect-no-text "1/10"
run 1
shot comings_invitations_done.png
tap BottomTabs/MyKinfoldTab
wait-screen KinfoldScreen
expect Position2/MoveButton
run 6
sh "touch $said/seen-join"

wait-file $said/placed
expect Position3/MoveButton
expect-text "Brindlewick placed a hero in the battle"
expect-no-text "has joined the Team!"
run 0.5
shot comings_placed.png
run 6
sh "touch $said/seen-placed"

wait-file $said/taken-out
expect-no Position2/MoveButton
expect-text "Brindlewick took a hero out of the battle"
expect-no-text "has left the Team!"
expect Position3/MoveButton
run 0.5
shot comings_taken_out.png
sh "touch $said/done"
EOF_SCRIPT

cat >"$folder/member.play" <<EOF_SCRIPT
boot
$(name_player "Brindlewick")
wait-file $said/named
$(find_kinfold "Tin Lantern")
tap ApplyButton
tap YesButton
expect Applied/Label
expect-text "1/5"
tap BackButton
wait-screen KinfoldScreen
sh "touch $said/applied"

wait-file $said/invited
tap OtherKinfoldsButton
wait-screen KinfoldChangeSearchScreen
tap InvitationsTab
wait-screen KinfoldChangeInvitationsScreen
expect-text "Tin Lantern"
tap AcceptButton
tap YesButton
wait-screen WelcomeToKinfoldScreen
sh "touch $said/joined"
tap DismissButton
wait-screen MainLoopScreen
# The application to the kinfold that took the player in is done.
open KinfoldScreen
wait-screen KinfoldScreen
tap OtherKinfoldsButton
wait-screen KinfoldChangeSearchScreen
tap ApplicationsTitle
expect-text "0/5"
expect-no-text "1/5"
run 1
shot comings_applications_done.png
tap BackButton
wait-screen KinfoldScreen

wait-file $said/seen-join
tap Position3/ChangeButton
tap "Hero Pill 1"
tap AssignButton
expect Position3/RemoveButton
sh "touch $said/placed"
wait-file $said/seen-placed
# The hero placed first, whose slot has no cooldown to wait for.
tap Position2/RemoveButton
expect-no Position2/RemoveButton
expect Position3/ChangeButton
sh "touch $said/taken-out"
wait-file $said/done
EOF_SCRIPT

play_both master member
