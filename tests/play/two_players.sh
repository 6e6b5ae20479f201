#!/usr/bin/env bash
# two_players.sh PLAYTEST SERVER [SHOTS]: two players at once on one server run apart, each on the kinfold screens while
# the other acts. The master hears of an application and sees its dot, the applicant's row says it is sent; a member
# promoted to master and demoted again gets and loses the PUBLIC switch where it stands; a member kicked is told and
# sees their own new kinfold at once; an invitation is on the list as soon as the list is opened; the master's new name
# for the kinfold reaches the member where they stand. Each waits for the other through files, and the moves of one
# reach the other through the main loop's sync, as they would between two phones. Pictures go into SHOTS, or shots/
# beside the program.
set -euo pipefail
source "$(dirname "$0")/two_games.sh"
share_server two_players "$@"

# The master: takes a name to be known by, renames their kinfold so that the other can find it, keeps it private, and
# acts on the other player.
cat >"$folder/master.play" <<EOF_SCRIPT
boot
$(name_player "Aldermoss")
open KinfoldScreen
wait-screen KinfoldScreen
expect Privacy/PublicSwitch
$(name_kinfold "Lantern Hall")
sh "touch $said/named"

# An application comes while the master looks at their kinfold.
wait-file $said/applied
expect-text "Brindlewick asks to join your kinfold"
expect Tabs/RecruitmentTab/Badge/Dot
shot two_master_told.png
tap Tabs/RecruitmentTab
wait-screen KinfoldRecruitmentSearchPlayerScreen
tap RequestsTab
wait-screen KinfoldRecruitmentPlayersRequestScreen
expect-text "Brindlewick"
expect-no RequestsTab/Badge/Dot
tap AcceptButton
expect-text "New member added"
tap BottomTabs/MyKinfoldTab
wait-screen KinfoldScreen
expect PromoteButton
sh "touch $said/accepted"

wait-file $said/member
# A new name, which reaches the member where they stand.
tap Header/KinfoldName/EditButton
wait-screen KinfoldChangeNamePopUpScreen
tap NameField
key SelectAll
type "Lantern Court"
tap ConfirmButton
wait-screen KinfoldScreen
expect-text-at Header/KinfoldName/Name "Lantern Court"
sh "touch $said/renamed"
wait-file $said/told-name
tap PromoteButton
tap YesButton
expect-text "Member promoted"
sh "touch $said/promoted"
wait-file $said/master
tap DemoteButton
tap YesButton
expect-text "Master demoted"
sh "touch $said/demoted"
wait-file $said/member-again
tap KickButton
tap YesButton
expect-text "Brindlewick has been kicked from the team"
sh "touch $said/kicked"

# The kicked player is invited back at once, found even before the sync takes them off the master's roster.
$(invite_player "Brindlewick")
expect-text "1/10"
tap SentTitle
expect Invited/CancelButton
sh "touch $said/invited"
wait-file $said/back
EOF_SCRIPT

# The other player: takes a name to be found by, applies, and stays on the kinfold screen through what the master does.
cat >"$folder/other.play" <<EOF_SCRIPT
boot
$(name_player "Brindlewick")
wait-file $said/named
$(find_kinfold "Lantern Hall")
expect ApplyButton
tap ApplyButton
tap YesButton
expect Applied/Label
expect-no ApplyButton
expect-text "1/5"
run 1
shot two_applied.png
# The list of invitations, seen once while it holds none from the master.
tap InvitationsTab
wait-screen KinfoldChangeInvitationsScreen
run 3
expect-no-text "Lantern Hall"
tap BackButton
wait-screen KinfoldScreen
sh "touch $said/applied"

wait-file $said/accepted
expect-text "The changing winds have moved you to another team"
expect-text-at Header/KinfoldName/Name "Lantern Hall"
expect-text "Aldermoss"
expect-no Privacy/PublicSwitch
expect-no Tabs/RecruitmentTab/Badge/Dot
run 1
shot two_member.png
sh "touch $said/member"
wait-file $said/renamed
expect-text-at Header/KinfoldName/Name "Lantern Court"
run 1
shot two_renamed.png
sh "touch $said/told-name"

wait-file $said/promoted
expect Privacy/PublicSwitch
run 1
shot two_promoted.png
sh "touch $said/master"
wait-file $said/demoted
expect-no Privacy/PublicSwitch
sh "touch $said/member-again"

wait-file $said/kicked
expect-text "The changing winds have moved you to another team"
expect-no-text "Lantern Court"
expect-no-text "Aldermoss"
expect Privacy/PublicSwitch
run 1
shot two_kicked.png

wait-file $said/invited
tap OtherKinfoldsButton
wait-screen KinfoldChangeSearchScreen
tap InvitationsTab
wait-screen KinfoldChangeInvitationsScreen
expect-text "Lantern Court"
run 1
shot two_invited.png
tap AcceptButton
tap YesButton
wait-screen WelcomeToKinfoldScreen
expect-text "Lantern Court"
sh "touch $said/back"
EOF_SCRIPT

play_both master other
