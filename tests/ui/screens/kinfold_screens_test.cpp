/*
 * Checks the kinfold screens from the data up: the view model built from the kinfold's record, the
 * pill of a single slot, whole screens driven by taps and network replies, and the small rules for
 * names, crest colours and failed joins. The first fixture keeps one record and a service that
 * reads it, so a test changes the record first, then registers the service with the player, and
 * only then opens a screen. The rules at the end are plain functions and need no interface.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "foundation/messaging/message_data.h"
#include "kinfold/kinfold_service.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"
#include "loops/main_loop/main_loop_service.h"
#include "protocol/actions.h"
#include "state/settings/game_settings_service.h"
#include "ui/screens/kinfold/create_kinfold_screen.h"
#include "ui/screens/kinfold/kinfold_member_pill.h"
#include "ui/screens/kinfold/kinfold_screen_controller.h"
#include "ui/screens/kinfold/kinfold_widgets.h"
#include "ui/screens/kinfold/welcome_to_kinfold_screen.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/buttons/switch_toggle.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

using kinfold::KinfoldMemberInstance;
using kinfold::KinfoldPrivilegesRole;
using kinfold::KinfoldSlotInstance;
using testing::ElementsAre;

// The player's kinfold as the server could send it, built straight into the record, under the real interface.
class KinfoldScreensTest : public WidgetsTest {
protected:
    // Only builds the member; it belongs to no kinfold until it is seated. A member whose uuid is
    // the network's own is taken for the player.
    std::shared_ptr<KinfoldMemberInstance> Member(std::string uuid, std::string name, KinfoldPrivilegesRole role) {
        auto member = std::make_shared<KinfoldMemberInstance>();
        member->uuid = std::move(uuid);
        member->name = std::move(name);
        member->privilegesRole = role;
        return member;
    }

    // Puts a member into the record under a slot key, with a hero and a battle position. Key and
    // position are separate, so two slots can be given the same position on purpose. The same
    // member may be seated more than once to hold several slots.
    void Seat(const std::shared_ptr<KinfoldMemberInstance>& member, int key, int battlePosition,
              const std::string& heroId) {
        auto slot = std::make_shared<KinfoldSlotInstance>();
        // The slot gets its own copy of the hero. The original also lands in the player's
        // collection, even when the slot belongs to another member, so each seat needs a hero id
        // not used before.
        slot->heroInstance = std::make_shared<foundation::HeroInstance>(*player.AddHero(heroId, "hero_volt"));
        slot->battlePosition = battlePosition;
        record->Change().SetKinfoldMemberInSlot(key, member, slot);
    }

    // Keeps the order in which the view model holds its slots, so a test can check that order as
    // well as which positions are filled.
    std::vector<int> Positions(const UIKinfoldDTO& info) const {
        std::vector<int> positions;
        for (const auto& [position, slot] : info.slotsByBattlePos) {
            positions.push_back(position);
        }
        return positions;
    }

    // Must stay declared before the service: members are initialised in order of declaration, and
    // the service is built from this pointer.
    std::shared_ptr<kinfold::PersistenceDataKinfold> record = std::make_shared<kinfold::PersistenceDataKinfold>();
    std::shared_ptr<kinfold::KinfoldService> service = std::make_shared<kinfold::KinfoldService>(
        record, nullptr, player.network, player.messenger, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(KinfoldScreensTest, SlotsStandUnderTheirPositionsAndTheFirstOfTwoOnOnePositionIsKept) {
    record->Change().instanceId = "k1";
    const auto me = Member(player.network->uuid, "Me", KinfoldPrivilegesRole::Master);
    const auto ana = Member("ana", "<b>Ana</b>", KinfoldPrivilegesRole::Member);
    // Slot 0 takes position 3 and slot 1 position 1, both for the player. Slot 2 then claims
    // position 3 as well and has to give way to slot 0.
    Seat(me, 0, 3, "mine-1");
    Seat(me, 1, 1, "mine-2");
    Seat(ana, 2, 3, "anas");

    const auto info = KinfoldScreenController::GetKinfoldInfo(service, player.stats);
    // Position 3 comes before 1, so the slots stand in the order of their keys and are not sorted
    // by position.
    EXPECT_THAT(Positions(*info), ElementsAre(3, 1));
    EXPECT_EQ(info->slotsByBattlePos.at(3)->instanceId, "mine-1");
    EXPECT_TRUE(info->slotsByBattlePos.at(3)->isThePlayer);
    EXPECT_TRUE(info->slotsByBattlePos.at(3)->canBeRemoved) << "the player holds two slots";
    // The slot that was turned away adds nothing to the total: the power is the sum of the two
    // slots kept.
    EXPECT_EQ(info->totalPower,
              info->slotsByBattlePos.at(3)->stats->power + info->slotsByBattlePos.at(1)->stats->power);
    EXPECT_EQ(info->maxMembers, 5);
    EXPECT_TRUE(log.Has("stands on battle position 3, which slot 0 holds already"));
}

// With either service absent the caller still gets a view model it can dereference, with no slots
// in it.
TEST_F(KinfoldScreensTest, WithoutItsServicesTheViewModelIsEmpty) {
    EXPECT_TRUE(KinfoldScreenController::GetKinfoldInfo(service, nullptr)->slotsByBattlePos.empty());
    EXPECT_TRUE(KinfoldScreenController::GetKinfoldInfo(nullptr, player.stats)->slotsByBattlePos.empty());
}

// The kinfold screens can open while the game starts, before the main loop has loaded.
TEST_F(KinfoldScreensTest, BeforeTheMainLoopHasLoadedNoPlayerHeroFightsAndTheWelcomeStillLeads) {
    player.LoadMissions();
    const auto mainLoop = player.Add<loops::IMainLoopService>(std::make_shared<loops::MainLoopService>(
        player.network, player.engineEvents, player.messenger, player.rewards, *player.catalog, player.progressRecorder,
        player.profile, stage.features));
    player.Add<kinfold::IKinfoldService>(service);
    // The rest of the test means something only while the main loop is unloaded, so it stops here
    // if the fixture has loaded it already.
    ASSERT_FALSE(mainLoop->HasMainLoopController());

    EXPECT_TRUE(KinfoldScreenController().GetPlayerHeroesInKinfold().empty());
    WelcomeToKinfoldScreenController().GoToMainLoop();
    game.Run(1);
    // Any state but None will do. The test asks that the way to the screen has been started, not
    // that the screen has finished opening.
    EXPECT_NE(ui.service->GetScreenState("MainLoopScreen"), Screen::State::None) << "the way to the main loop is open";
}

// One battle position's pill, as the kinfold screen fills it.
class KinfoldMemberPillTest : public WidgetsTest {
protected:
    // Each pill is shown under a name of its own, "Pill" and a number.
    engine::Ref<KinfoldMemberPill> ShowPill(std::shared_ptr<UIKinfoldSlotDTO> slot, KinfoldPrivilegesRole viewer) {
        // Pills from earlier calls stay on the canvas, so each gets a new name and a path finds
        // the right one. The path helpers below use the name stored here and so always speak of
        // the pill shown last.
        m_name = Format("Pill{0}", ++m_shown);
        const auto pill = game.ShowCanvas("  " + m_name +
                                          ": {use: Assets/Moulds/UI/Screens/KinfoldManagement/Pills/"
                                          "PF_KinfoldMemberPill.mould}")
                              ->GetComponentInChildren<KinfoldMemberPill>(true);
        // Init hands over the slot and the viewer's role. The tests call Refresh themselves, after
        // they have set up the buttons or the timer.
        pill->Init(std::move(slot), viewer);
        return pill;
    }

    // A slot at position 2 whose member name carries markup, so a test can see that the name is
    // displayed as it was typed. Unless asked otherwise, the slot cannot be removed.
    std::shared_ptr<UIKinfoldSlotDTO> Slot(bool isThePlayer, KinfoldPrivilegesRole role, bool canBeRemoved = false) {
        auto slot = std::make_shared<UIKinfoldSlotDTO>(*player.AddHero("h", "hero_volt"), 0);
        slot->isThePlayer = isThePlayer;
        slot->kinfoldRole = role;
        slot->battlePosition = 2;
        slot->memberName = "<b>Ana</b>";
        slot->canBeRemoved = canBeRemoved;
        return slot;
    }

    std::string PathOf(std::string_view part) const { return m_name + "/" + std::string(part); }
    // Counts an object as shown only if it and its parents are active. One that does not exist is
    // simply not shown.
    bool Shown(std::string_view part) const {
        const auto object = engine::SceneObject::Find(PathOf(part));
        return object && object->ActiveInHierarchy();
    }
    // Whether the object itself is switched on, whatever its parents are.
    bool ActiveSelf(const KinfoldMemberPill& pill, std::string_view part) const {
        // Looks inside the given pill. The part must exist, as the result of the search is
        // dereferenced.
        return pill.GetTransform().Find(part)->GetSceneObject().ActiveSelf();
    }

private:
    std::string m_name;
    int m_shown = 0;
};

TEST_F(KinfoldMemberPillTest, OffersWhatTheViewerMayDoToTheSlot) {
    using Role = KinfoldPrivilegesRole;
    const struct {
        const char* what;
        bool isThePlayer;
        Role member;
        Role viewer;
        bool change, actions, promote, demote;
        // Comes last and has a default, so rows about real members can leave it out.
        bool isStandIn = false;
    } cases[] = {
        {"own slot", true, Role::Master, Role::Master, true, false, false, false},
        {"a member, seen by a master", false, Role::Member, Role::Master, false, true, true, false},
        {"an admin, seen by a master", false, Role::Admin, Role::Admin, false, true, false, true},
        {"a member, seen by a member", false, Role::Member, Role::Member, false, false, true, false},
        // A stand-in is no player: there is nobody to promote or kick.
        {"a stand-in, seen by a master", false, Role::Member, Role::Master, false, false, true, false, true},
    };
    for (const auto& each : cases) {
        auto slot = Slot(each.isThePlayer, each.member);
        slot->isStandIn = each.isStandIn;
        const auto pill = ShowPill(std::move(slot), each.viewer);
        // The buttons for acting on a member are set up for other people's slots alone, with empty
        // callbacks, since nothing is pressed here. It is done before Refresh, which then decides
        // what to show.
        if (!each.isThePlayer) pill->SetUpMasterActionsButtons({}, {}, {});
        pill->Refresh();
        EXPECT_EQ(Shown("ChangeButton"), each.change) << each.what;
        EXPECT_EQ(Shown("MemberActions"), each.actions) << each.what;
        // Promote and demote are judged by their own switch and not by what is visible. For a
        // member seen by a member the promote button is on while the group around it is hidden, so
        // a visibility check would give another answer.
        if (!each.isThePlayer) {
            EXPECT_EQ(ActiveSelf(*pill, "MemberActions/PromoteButton"), each.promote) << each.what;
            EXPECT_EQ(ActiveSelf(*pill, "MemberActions/DemoteButton"), each.demote) << each.what;
        }
        EXPECT_TRUE(Shown("MoveButton")) << each.what;
        // The slots here are built as not removable, so the button stays away whatever the roles
        // are.
        EXPECT_FALSE(Shown("RemoveButton")) << each.what;
        if (!each.isThePlayer) EXPECT_EQ(TextOf(PathOf("Info/MemberName")), "<b>Ana</b>") << each.what;
    }
}

TEST_F(KinfoldMemberPillTest, ACooldownGreysChangeAndRemoveOutAndCountsDown) {
    // The slot is the player's own and removable, so both the change and the remove button are
    // there to be greyed out.
    const auto pill = ShowPill(Slot(true, KinfoldPrivilegesRole::Member, true), KinfoldPrivilegesRole::Member);
    pill->Refresh();
    const auto change = game.Get<ExtendedButton>(PathOf("ChangeButton"));
    const auto remove = game.Get<ExtendedButton>(PathOf("RemoveButton"));

    // Ninety seconds are split into 1 minute and 30 seconds on a second line of the label. The
    // expected text holds the keys themselves in place of translated units.
    pill->SetChangeHeroTimer(90);
    EXPECT_TRUE(change->disabled());
    EXPECT_TRUE(remove->disabled());
    EXPECT_EQ(TextOf(PathOf("ChangeButton/Label")),
              "TID_UI_CHANGE\n1TID_GEN_TIME_MINUTES_ABBR 30TID_GEN_TIME_SECONDS_ABBR");

    // Zero ends the cooldown: both buttons work again and the label loses its second line, not
    // just its numbers.
    pill->SetChangeHeroTimer(0);
    EXPECT_FALSE(change->disabled());
    EXPECT_FALSE(remove->disabled());
    EXPECT_EQ(TextOf(PathOf("ChangeButton/Label")), "TID_UI_CHANGE");
}

TEST_F(KinfoldScreensTest, ASearchScreenClosedWhileItWaitsOpensAgainUncovered) {
    record->Change().instanceId = "k1";
    player.Add<kinfold::IKinfoldService>(service);
    player.Add<state::IGameSettingsService>(std::make_shared<state::GameSettingsService>());
    const auto screen = ui.Open("KinfoldChangeSearchScreen");
    // Reads the cover's own switch through the first reference to the screen. It is used again
    // after the screen has been closed and reopened, so the one object serves both openings.
    const auto covered = [&] { return screen->GetTransform().Find("Waiting")->GetSceneObject().ActiveSelf(); };
    game.Tap("MatchmakingTitle");
    game.Run(0.1);
    game.Tap("RefreshMatchmakingButton");
    game.Run(0.1);
    // The refresh has been asked and the test sends no reply, so the screen is still waiting when
    // it is closed.
    EXPECT_TRUE(covered());

    ui.service->CloseScreen("KinfoldChangeSearchScreen", false);
    game.Run(0.5);
    ui.Open("KinfoldChangeSearchScreen");
    EXPECT_FALSE(covered()) << "nothing is left to answer the refresh asked before";
    // Uncovering is not enough: a refresh button left disabled by the earlier request would keep
    // the player from asking again.
    EXPECT_TRUE(game.Get<engine::Button>("RefreshMatchmakingButton")->Interactable());
}

// Accepting an invitation takes the player out of their kinfold: nothing is sent until they say yes, and a no keeps the
// invitation.
TEST_F(KinfoldScreensTest, AcceptingAnInvitationAsksFirstWhetherToLeaveTheKinfold) {
    namespace Invitations = protocol::NetworkActionsNames::Kinfolds::Invitations;
    record->Change().instanceId = "k1";
    player.Add<kinfold::IKinfoldService>(service);
    ui.Open("KinfoldChangeInvitationsScreen");
    rpc::kinfolds::invitations::GetIncomingResponse received;
    auto& invitation = *received.add_incominginvitations();
    invitation.mutable_kinfold()->set_id("k2");
    invitation.mutable_kinfold()->set_name("Quiet Lanterns");
    invitation.set_status(rpc::dtos::kinfolds::KinfoldInvitationDTO::PENDING);
    // Opening the screen has asked for the incoming invitations, and this answers it. The pending
    // invitation then becomes the row named after the kinfold's id that the taps below use.
    player.network->Reply(Invitations::Incoming, received);
    game.Run(0.5);
    // Counts the accept requests sent so far, read afresh at each call, so the same check serves
    // before the question, after a no and after a yes.
    const auto accepted = [&] { return player.network->Count(Invitations::Accept); };

    game.Tap("Invitation_k2/AcceptButton");
    game.Run(0.5);
    EXPECT_EQ(TextOf("Window/Content"), "TID_KINFOLD_CONFIRMATION_JOIN_KINFOLD_CONTENT");
    EXPECT_EQ(accepted(), 0);
    game.Tap("NoButton");
    game.Run(0.5);
    EXPECT_EQ(accepted(), 0);
    EXPECT_TRUE(IsShown("Invitation_k2")) << "turning the question down keeps the invitation";

    game.Tap("Invitation_k2/AcceptButton");
    game.Run(0.5);
    game.Tap("YesButton");
    game.Run(0.5);
    // One request over two taps on accept: the first ended in a no and sent nothing.
    EXPECT_EQ(accepted(), 1);
    EXPECT_FALSE(IsShown("Invitation_k2"));
}

TEST_F(KinfoldScreensTest, TheWordPublicTurnsTheSwitchBesideIt) {
    record->Change().instanceId = "k1";
    // The player is seated as master of the kinfold, so the privacy switch is theirs to turn.
    Seat(Member(player.network->uuid, "Me", KinfoldPrivilegesRole::Master), 0, 1, "mine");
    const auto settings = player.Add<state::IGameSettingsService>(std::make_shared<state::GameSettingsService>());
    // Takes the place of the fixture's service, which has no settings. It reads the same record,
    // so the kinfold prepared above is the one on the screen.
    player.Add<kinfold::IKinfoldService>(std::make_shared<kinfold::KinfoldService>(
        record, nullptr, player.network, player.messenger, nullptr, settings, nullptr, nullptr, nullptr, nullptr));
    ui.Open("KinfoldScreen");
    const auto toggle = game.Get<SwitchToggle>("Privacy/PublicSwitch");
    ASSERT_FALSE(toggle->isOn());
    // The label turns the switch on and the switch itself turns it off again, so both act on one
    // state.
    game.Tap("Privacy/PublicLabel");
    game.Run(0.1);
    EXPECT_TRUE(toggle->isOn());
    game.Tap("Privacy/PublicSwitch");
    game.Run(0.1);
    EXPECT_FALSE(toggle->isOn());
}

// Both limits are included, and the count is neither bytes nor characters. Three Cyrillic letters
// take six bytes in UTF-8 but count as three and pass. Twenty-four letters and an emoji are 25
// characters but 26 units, since the emoji takes two, and they are refused. Spaces count like
// other characters, so three of them pass.
TEST(KinfoldNames, AreMeasuredInUtf16UnitsFromThreeToTwentyFive) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"ab", false},
        {"abc", true},
        {"   ", true},
        {std::string(25, 'x'), true},
        {std::string(26, 'x'), false},
        {"Род", true},
        {"\U0001F600", false},  // one character, two units
        {"a\U0001F600", true},  // three units
        {std::string(24, 'x') + "\U0001F600", false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(CreateKinfoldScreen::IsNameLenghtCorrect(each.name), each.accepted) << each.name;
    }
}

// Leading spaces are skipped and capitals are made beyond ASCII too, as the Cyrillic and the
// ringed a show. An emoji has no capital and comes back whole, not cut to its first byte. A name
// that is empty or all spaces has no initial.
TEST(KinfoldCrests, ShowTheFirstLetterOfTheNameInCapitals) {
    const struct {
        std::string name;
        std::string initial;
    } cases[] = {
        {"the Ropewalk", "T"},
        {"  quiet Lanterns", "Q"},
        {"\u00e5sa", "\u00c5"},
        {"\u0440\u043e\u0434", "\u0420"},
        {"\U0001F600 Grin", "\U0001F600"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& each : cases)
        EXPECT_EQ(KinfoldCrest::InitialOf(each.name), each.initial) << each.name;
}

TEST(KinfoldCrests, GiveANameTheSameColourEveryTimeAndSpreadNamesOverTheColours) {
    EXPECT_EQ(KinfoldCrest::ColorIndexOf("Harbour Watch", 7), KinfoldCrest::ColorIndexOf("Harbour Watch", 7));
    // With no colours to choose from the answer is index 0, so a caller must not use it to read
    // from an empty palette.
    EXPECT_EQ(KinfoldCrest::ColorIndexOf("Harbour Watch", 0), 0u);
    std::set<size_t> used;
    for (const char* name : {"Harbour Watch", "Juniper's Barrow", "Quiet Lanterns", "Tamsin's Stall", "The Ropewalk"}) {
        const size_t index = KinfoldCrest::ColorIndexOf(name, 7);
        EXPECT_LT(index, 7u);
        used.insert(index);
    }
    // Names are coloured here one by one without regard to each other, so some may share a colour.
    // The check asks for a fair spread and not for five different ones.
    EXPECT_GE(used.size(), 3u) << "five kinfolds side by side should not share one or two colours";
}

TEST(KinfoldCrests, GiveEveryKinfoldOfAShortListAColourOfItsOwn) {
    const std::vector<std::string_view> suggested = {"Harbour Watch", "Juniper's Barrow", "Quiet Lanterns",
                                                     "Tamsin's Stall", "The Ropewalk"};
    // Unlike the lookup of a single name, this one sees the whole list and can move a name off a
    // colour already taken. Five names and seven colours leave room for all of them to differ.
    const std::vector<size_t> colors = KinfoldCrest::ColorIndicesOf(suggested, 7);
    ASSERT_EQ(colors.size(), suggested.size());
    EXPECT_EQ(std::set<size_t>(colors.begin(), colors.end()).size(), suggested.size());
    // The first keeps its own colour, so a kinfold at the head of any list looks as it does alone.
    EXPECT_EQ(colors[0], KinfoldCrest::ColorIndexOf(suggested[0], 7));
    for (const size_t color : colors)
        EXPECT_LT(color, 7u);
}

TEST(KinfoldCrests, RepeatColoursOnlyForTheSameNameOrOnceAllAreShown) {
    // The two equal names get one colour although others are free, so a kinfold listed twice looks
    // the same in both places.
    const std::vector<size_t> twice = KinfoldCrest::ColorIndicesOf({"Dusk Wardens", "Tide", "Dusk Wardens"}, 7);
    EXPECT_EQ(twice[0], twice[2]);
    EXPECT_NE(twice[0], twice[1]);

    // Four names share three colours. The first three use up the palette without a repeat, and the
    // fourth has to repeat one but must stay within range.
    const std::vector<size_t> many = KinfoldCrest::ColorIndicesOf({"A", "B", "C", "D"}, 3);
    EXPECT_EQ(std::set<size_t>(many.begin(), many.begin() + 3).size(), 3u);
    EXPECT_LT(many[3], 3u);
    // No colours still gives one index per name, both 0, so the result keeps the length of the
    // list.
    EXPECT_EQ(KinfoldCrest::ColorIndicesOf({"A", "B"}, 0), (std::vector<size_t>{0, 0}));
}

// The same message can carry a number, a text or nothing. A failure is the number -1 alone: an
// empty message, a kinfold's id and another number such as 7 do not count as one.
TEST(KinfoldJoins, OnlyTheMinusOneOfAFailedJoinCountsAsFailed) {
    EXPECT_TRUE(IsFailedJoin(foundation::MessageData(-1)));
    EXPECT_FALSE(IsFailedJoin(foundation::MessageData()));
    EXPECT_FALSE(IsFailedJoin(foundation::MessageData(std::string("k2"))));
    EXPECT_FALSE(IsFailedJoin(foundation::MessageData(7)));
}

}  // namespace
}  // namespace kinfolds::ui
