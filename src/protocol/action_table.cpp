/*
 * Lists the actions of protocol/actions.h in one static table, so that code holding just a name
 * can find an action's kind and message types at run time. Row turns a typed constant into an
 * untyped ActionInfo, ActionTable builds the table on its first call and hands out a view of it,
 * and FindAction searches that view. The generated message headers are included because taking a
 * default instance needs the complete types. An action added to actions.h compiles without a row
 * here, but FindAction will not find it.
 */
#include "protocol/action_table.h"

#include <algorithm>

#include <google/protobuf/empty.pb.h>

#include "campaigns/campaignActions.pb.h"
#include "cheats/cheats.pb.h"
#include "cheats/kinfolds/cheatsKinfoldsHeroesActions.pb.h"
#include "cheats/kinfolds/cheatsKinfoldsMembersActions.pb.h"
#include "game/gameActions.pb.h"
#include "gear/gearActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"
#include "kinfolds/kinfoldsMembersActions.pb.h"
#include "kinfolds/kinfoldsUpdateActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "player/playerActions.pb.h"
#include "protocol/actions.h"
#include "rewards/rewardsActions.pb.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "shops/shopActions.pb.h"
#include "testing/kinfolds/testingKinfoldsHeroesActions.pb.h"
#include "testing/rewards/testRewards.pb.h"
#include "tutorial/tutorialActions.pb.h"
#include "velmora/quastel/protobuf/gameActions.pb.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::protocol {
namespace {

// Both message types are deduced from the constant, so a row cannot pair a name with the wrong
// messages. The kind is passed by hand, and nothing checks it against the namespace the constant
// comes from.
template <class TRequest, class TResponse>
ActionInfo Row(ActionKind kind, ActionName<TRequest, TResponse> action) {
    // The pointers refer to protobuf's shared default instances, which the table does not own.
    // They must not be deleted or changed; calling New() on one gives a message that the caller
    // may fill. The name is a view of a string literal, so it stays valid as long as the program
    // runs.
    return {action.name, kind, &TRequest::default_instance(), &TResponse::default_instance()};
}

}  // namespace

// The span covers static storage, so callers may keep it, or pointers to its entries, after the
// call. The entries are const and their order is the order written below.
std::span<const ActionInfo> ActionTable() {
    using enum ActionKind;
    // As a local static the table is built on the first call, and the language makes that safe
    // when several threads arrive together. It also means the default instances are not requested
    // during start-up by this file, where the order of initialisation between source files is not
    // fixed. The kinds can be written bare because of the using enum above;
    // NetworkActionsNames::Game is a qualified name and does not clash with the kind Game.
    static const ActionInfo table[] = {
        Row(Game, NetworkActionsNames::Game::Bootstrap),
        Row(Game, NetworkActionsNames::Player::ChangeName),
        Row(Game, NetworkActionsNames::Player::Search),
        Row(Game, NetworkActionsNames::Player::LevelUp),
        Row(Game, NetworkActionsNames::Heroes::Get),
        Row(Game, NetworkActionsNames::Heroes::GetWithGear),
        Row(Game, NetworkActionsNames::Heroes::LevelUp),
        Row(Game, NetworkActionsNames::Heroes::RankUp),
        Row(Game, NetworkActionsNames::Heroes::Add),
        Row(Game, NetworkActionsNames::Heroes::AddMultiple),
        Row(Game, NetworkActionsNames::Gear::GetAll),
        Row(Game, NetworkActionsNames::Gear::SetGear),
        Row(Game, NetworkActionsNames::Gear::Equip),
        Row(Game, NetworkActionsNames::Gear::Unequip),
        Row(Game, NetworkActionsNames::Gear::LevelUp),
        Row(Game, NetworkActionsNames::Gear::AddSubstat),
        Row(Game, NetworkActionsNames::MainLoop::Get),
        Row(Game, NetworkActionsNames::MainLoop::Start),
        Row(Game, NetworkActionsNames::MainLoop::ChangeRegion),
        Row(Game, NetworkActionsNames::MainLoop::Sync),
        Row(Game, NetworkActionsNames::MainLoop::CollectRewards),
        Row(Game, NetworkActionsNames::SecondaryLoops::List),
        Row(Game, NetworkActionsNames::SecondaryLoops::Start),
        Row(Game, NetworkActionsNames::SecondaryLoops::SaveSnapshot),
        Row(Game, NetworkActionsNames::SecondaryLoops::RankUp),
        Row(Game, NetworkActionsNames::SecondaryLoops::CollectRewards),
        Row(Game, NetworkActionsNames::SecondaryLoops::Cancel),
        Row(Game, NetworkActionsNames::Campaign::GetAll),
        Row(Game, NetworkActionsNames::Campaign::Start),
        Row(Game, NetworkActionsNames::Campaign::Stop),
        Row(Game, NetworkActionsNames::Campaign::AFKCollect),
        Row(Game, NetworkActionsNames::Shops::GetAll),
        Row(Game, NetworkActionsNames::Shops::Get),
        Row(Game, NetworkActionsNames::Shops::Refresh),
        Row(Game, NetworkActionsNames::Shops::PurchaseNormalItem),
        Row(Game, NetworkActionsNames::Shops::PurchaseRandomItem),
        Row(Game, NetworkActionsNames::Shops::PurchaseAllItems),
        Row(Game, NetworkActionsNames::Mission::Collect),
        Row(Game, NetworkActionsNames::Tutorial::StepCompleted),
        Row(Game, NetworkActionsNames::Kinfolds::Matchmaking),
        Row(Game, NetworkActionsNames::Kinfolds::Join),
        Row(Game, NetworkActionsNames::Kinfolds::Create),
        Row(Game, NetworkActionsNames::Kinfolds::SearchByName),
        Row(Game, NetworkActionsNames::Kinfolds::CheckName),
        Row(Game, NetworkActionsNames::Kinfolds::Update::Name),
        Row(Game, NetworkActionsNames::Kinfolds::Update::Privacy),
        Row(Game, NetworkActionsNames::Kinfolds::Update::Role),
        Row(Game, NetworkActionsNames::Kinfolds::Members::Promote),
        Row(Game, NetworkActionsNames::Kinfolds::Members::Demote),
        Row(Game, NetworkActionsNames::Kinfolds::Members::Kick),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Incoming),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Outgoing),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Apply),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Accept),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Reject),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Cancel),
        Row(Game, NetworkActionsNames::Kinfolds::Applications::Clear),
        Row(Game, NetworkActionsNames::Kinfolds::Invitations::Incoming),
        Row(Game, NetworkActionsNames::Kinfolds::Invitations::Outgoing),
        Row(Game, NetworkActionsNames::Kinfolds::Invitations::Invite),
        Row(Game, NetworkActionsNames::Kinfolds::Invitations::Accept),
        Row(Game, NetworkActionsNames::Kinfolds::Invitations::Cancel),
        Row(Game, NetworkActionsNames::Kinfolds::Invitations::Reject),
        Row(Game, NetworkActionsNames::Kinfolds::Heroes::Add),
        Row(Game, NetworkActionsNames::Kinfolds::Heroes::Change),
        Row(Game, NetworkActionsNames::Kinfolds::Heroes::Remove),
        Row(Game, NetworkActionsNames::Kinfolds::Heroes::SetBattlePosition),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Currencies::Add),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Currencies::Subtract),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Change::Region),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Hero::Update),
        Row(Cheat, NetworkActionsCheatNames::Cheat::CampaignLoops::ChangeStage),
        Row(Cheat, NetworkActionsCheatNames::Cheat::CampaignLoops::ChangeChapter),
        Row(Cheat, NetworkActionsCheatNames::Cheat::CampaignLoops::ChangeLastTimeAFKCollected),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Player::SetLastSessionTime),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Player::Reset),
        Row(Cheat, NetworkActionsCheatNames::Cheat::MainLoop::Start),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Kinfolds::Members::ResetDemoteMemberCooldown),
        Row(Cheat, NetworkActionsCheatNames::Cheat::Kinfolds::Heroes::ResetChangeHeroCooldown),
        Row(Test, NetworkActionsUnitTestNames::Test::Heroes::TestGetLevelUpCost),
        Row(Test, NetworkActionsUnitTestNames::Test::Heroes::TestIsValidRankUp),
        Row(Test, NetworkActionsUnitTestNames::Test::Rewards::ParseRewards),
        Row(Test, NetworkActionsUnitTestNames::Test::Rewards::CollectCustom),
        Row(Framework, FrameworkActionsNames::Customizer::Apply),
        Row(Framework, FrameworkActionsNames::Customizer::Unapply),
        Row(Framework, FrameworkActionsNames::Reward::Apply),
        Row(Framework, FrameworkActionsNames::Settings::MainLoop),
        Row(Framework, FrameworkActionsNames::Test::Echo),
        Row(Framework, FrameworkActionsNames::Test::GenerateCreatures),
    };
    // The array converts to a span that takes its length from the array type, so adding or
    // removing a row needs no count to be updated.
    return table;
}

// Compares names one after another, which costs time in proportion to the table's length; a caller
// that needs the same action often can keep the returned pointer.
const ActionInfo* FindAction(std::string_view name) {
    const auto table = ActionTable();
    // The projection compares the name field of an entry with the whole text, case included.
    // "heroes/get" finds a row, while "heroes/Get" and "heroes" reach the end. If two rows had the
    // same name, the earlier one would win.
    const auto found = std::ranges::find(table, name, &ActionInfo::name);
    // The pointer leads into the static table and not into the local span, so it remains valid
    // after the return.
    return found == table.end() ? nullptr : &*found;
}

}  // namespace kinfolds::protocol
