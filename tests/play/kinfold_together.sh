#!/usr/bin/env bash
# kinfold_together.sh PLAYTEST SERVER [SHOTS]: two members of one kinfold, on one server run apart, each place a hero
# at an empty position at the same moment. Both records hold the same slot free, so the server gives it to the first
# and the second's hero goes on to the next free slot: both heroes stand, on both screens. A member who picks a hero
# already fighting elsewhere, or moves another member's hero, is told why nothing happens; a master moves it. Each waits
# for the other through files. Pictures go into SHOTS, or shots/ beside the program.
set -euo pipefail
source "$(dirname "$0")/two_games.sh"
share_server kinfold_together "$@"

# The master names the kinfold so that the other can find it, and takes the other in.
cat >"$folder/master.play" <<EOF_SCRIPT
boot
open KinfoldScreen
wait-screen KinfoldScreen
$(name_kinfold "Copper Row")
sh "touch $said/named"
wait-file $said/applied
tap Tabs/RecruitmentTab
wait-screen KinfoldRecruitmentSearchPlayerScreen
tap RequestsTab
wait-screen KinfoldRecruitmentPlayersRequestScreen
expect-text "Quillfeather"
tap AcceptButton
expect-text "New member added"
tap BottomTabs/MyKinfoldTab
wait-screen KinfoldScreen
expect Position2/MoveButton
sh "touch $said/accepted"

# Both pick a hero for an empty position, and assign it as soon as the other is ready too.
wait-file $said/member-ready
tap Position3/ChangeButton
tap "Hero Pill 1"
sh "touch $said/master-ready"
wait-file $said/member-ready-to-assign
tap AssignButton
run 3
expect Position3/RemoveButton
expect-no-text "Try again"
wait-file $said/member-assigned
# The member's hero reaches this screen with the main loop's next sync.
expect Position4/MoveButton
shot together_master.png
kinfold 2

# A hero who fights at position 3 is not assigned to position 5.
wait-file $said/member-tried
tap Position5/ChangeButton
tap "Hero Pill 1"
tap AssignButton
expect-text "already fights at position 3"
run 0.5
shot together_already_fights.png
expect AssignButton
tap CloseButton
expect-no AssignButton

# A master moves the member's hero.
tap Position4/MoveButton
tap Pos5
expect Position5/MoveButton
expect-no-text "Try again"
run 3
expect Position5/MoveButton
sh "touch $said/master-done"
wait-file $said/member-done
EOF_SCRIPT

# The member applies, then places a hero at the same moment as the master.
cat >"$folder/member.play" <<EOF_SCRIPT
boot
$(name_player "Quillfeather")
wait-file $said/named
$(find_kinfold "Copper Row")
tap ApplyButton
tap YesButton
expect Applied/Label
tap BackButton
wait-screen KinfoldScreen
sh "touch $said/applied"
wait-file $said/accepted
expect-text-at Header/KinfoldName/Name "Copper Row"
expect Position1/MoveButton

sh "touch $said/member-ready"
tap Position4/ChangeButton
tap "Hero Pill 1"
wait-file $said/master-ready
sh "touch $said/member-ready-to-assign"
tap AssignButton
run 3
expect Position4/RemoveButton
expect-no-text "Try again"
sh "touch $said/member-assigned"
expect Position3/MoveButton
shot together_member.png
kinfold 2

# A member does not move the master's hero.
tap Position1/MoveButton
tap Pos5
expect-text "Only a master can move another member's hero"
run 0.5
shot together_move_refused.png
expect Position1/MoveButton
sh "touch $said/member-tried"
wait-file $said/master-done
expect Position5/RemoveButton
run 1
shot together_moved_by_master.png
sh "touch $said/member-done"
EOF_SCRIPT

play_both master member
