#include "kinfold/kinfold_service.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "base/format.h"
#include "device/prefs/player_prefs_service.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "foundation/localization/localization_service.h"
#include "game/gameActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"
#include "kinfolds/kinfoldsMembersActions.pb.h"
#include "kinfolds/kinfoldsUpdateActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "state/records/persistence_data_heroes.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/engine/test_engine.h"
#include "support/server/server_client.h"
#include "support/state/record_checks.h"
#include "support/state/test_state.h"

namespace kinfolds::kinfold {
namespace {

namespace Events = foundation::MessengerEvents;
namespace Names = NetworkActionsNames;
using foundation::ServiceLocator;
using rpc::dtos::kinfolds::KinfoldDTO;
using rpc::dtos::kinfolds::KinfoldMemberDTO;

// The main loop and the interface, as far as the kinfold sees them.
struct Surroundings : IKinfoldLoopsMediator, IKinfoldMainLoop, IKinfoldUI {
    void NotifyHeroChanged(const std::string& heroId, int position) override { allies[position] = heroId; }
    void NotifyHeroRemoved(int position) override { allies.erase(position); }
    void NotifyHeroBattlePositionsSwapped(int first, int second) override {
        // Indexing creates an empty entry for a position that nobody holds. Swapping 1 and 3 with
        // only 1 taken leaves an empty id at 1, which has to be erased, or the map would differ
        // from the one that AlliesOf builds from the server's kinfold.
        std::swap(allies[first], allies[second]);
        std::erase_if(allies, [](const auto& ally) { return ally.second.empty(); });
    }
    void SetMainLoopFromServer(const rpc::dtos::mainLoop::MainLoopDTO&, const KinfoldDTO& kinfold) override {
        // The whole map is replaced, so heroes of the kinfold left behind do not linger at
        // positions that the new one leaves empty.
        allies = AlliesOf(kinfold);
    }
    std::optional<Standing> GetStanding() const override { return standing; }
    void ShowTextNotification(const std::string& text) override { notices.push_back(text); }
    void OpenWelcomeToKinfoldScreen() override { ++welcomes; }
    bool IsKinfoldIntroduced() const override { return introduced; }

    static std::map<int, std::string> AlliesOf(const KinfoldDTO& kinfold) {
        std::map<int, std::string> byPosition;
        for (const auto& member : kinfold.privateinfo().members()) {
            for (const auto& slot : member.slots()) {
                // The key is the battle position, not the slot index. The two are independent: a
                // swap changes the position and leaves the slot as it is.
                byPosition[slot.battleposition()] = slot.hero().instanceid();
            }
        }
        return byPosition;
    }

    std::map<int, std::string> allies;
    std::vector<std::string> notices;
    // Empty unless a test sets it, which the service meets as a player with no main loop running.
    std::optional<Standing> standing;
    int welcomes = 0;
    bool introduced = true;
};

// Holds the player's client side, the server, and two accounts on it: `me`, whose requests the
// service makes, and `ben`, who acts as another player. Each test starts with the service already
// holding the kinfold that the server gives `me`, so the first difference found is one that the
// test made.
class KinfoldServiceTest : public testing::Test {
protected:
    KinfoldServiceTest() {
        // The service and the server must speak of the same player, so the network takes the
        // server's id for `me`. The heroes are copied over below for the same reason: SetHero and
        // the server have to know them by the same instance ids.
        game.network->uuid = me.Id();
        const server::records::Player player = me.Record();
        for (const auto& hero : player.heroes()) {
            heroIds.push_back(hero.instanceid());
            heroes->AddHero(hero.instanceid(), hero.contentid(), hero.level(), hero.rank());
        }
        service->SetNewKinfold(ServersKinfold());
        around->allies = Surroundings::AlliesOf(ServersKinfold());
    }

    // Asks the server directly rather than through the service, so nothing is added to
    // `game.network->sent` and the tests that count what was sent are not disturbed.
    KinfoldDTO ServersKinfold() { return me.Call(Names::MainLoop::Sync).kinfold(); }

    // Carries everything that was sent to the real server, and its answers back.
    void Exchange() {
        // The size is read again on each round and the entries are reached by index, so a request
        // that a callback sends is carried in the same call.
        for (size_t i = 0; i < game.network->sent.size(); ++i) {
            auto& action = game.network->sent[i];
            // Marked before it is sent, so a request reaches the server once however often
            // Exchange runs.
            if (std::exchange(action.answered, true)) continue;
            const auto result = me.Send(me.Packet({{action.name, action.request}}));
            // Done means only that the server handled the packet. A refusal, such as a name
            // already taken, also arrives as Done, with its reason inside the response for the
            // callback to read.
            ASSERT_EQ(result.outcome, server::PacketResult::Outcome::Done) << action.name << ": " << result.reason;
            action.callbackOK(result.response.actions(0).response());
        }
    }

    // Syncs as the main loop does, until nothing differs.
    void Sync() {
        // Has to come before the server is asked: it marks the point after which the player's
        // moves count as newer than the reply.
        service->sync().OnSyncSent();
        const KinfoldDTO theirs = ServersKinfold();
        const auto their = Surroundings::AlliesOf(theirs);
        // All five rounds are given the same reply, so a difference that needs more than one pass
        // can still settle. They also repeat an agreed state, so a notice or event that came once
        // per pass would show up as a duplicate.
        for (int round = 0; round < 5; ++round) {
            const MainLoopSyncChangeData changes = service->sync().ProcessSyncResponse(theirs);
            // A change of the whole kinfold replaces every ally at once. Otherwise only the
            // reported positions are touched, so a position that the service fails to report stays
            // wrong in `around` and fails the comparison in ExpectAgreement.
            if (changes.kinfoldHasChanged) around->allies = their;
            for (const int position : changes.ChangedBattlePositions()) {
                their.contains(position) ? around->NotifyHeroChanged(their.at(position), position)
                                         : around->NotifyHeroRemoved(position);
            }
        }
    }

    static std::string Roster(const KinfoldInstance& kinfold) {
        std::set<std::string> lines;
        // The set sorts the lines, so the order in which either side lists its members does not
        // matter. A member without slots adds no line, and hero levels are not part of it, so a
        // test that cares about those has to check them separately.
        for (const MemberPtr& member : kinfold.kinfoldMembers) {
            for (const auto& [key, slot] : member->kinfoldSlots) {
                lines.insert(Format("{0} {1} {2} {3} {4}", key, member->name, member->privilegesRole,
                                    slot->battlePosition, slot->heroInstance->instanceId));
            }
        }
        return Format("{0} {1} {2}\n{3}", kinfold.instanceId, kinfold.name, kinfold.isPublic,
                      Join({lines.begin(), lines.end()}, "\n"));
    }

    // Carries the pending requests first and syncs after, since a sync taken before them would
    // show the server without the player's moves. Requests that the sync itself sends stay pending
    // until the next Exchange.
    void ExpectAgreement(const char* after) {
        Exchange();
        Sync();
        PersistenceDataKinfold reloaded;
        // The roster is read back from the record's text and not from the live object, so a change
        // that was made but would be lost in saving fails here as well.
        reloaded.ReadFromText(record->ToText());
        EXPECT_EQ(Roster(reloaded.kinfoldInstance()), Roster(KinfoldInstance::Parse(ServersKinfold()))) << after;
        EXPECT_EQ(around->allies, Surroundings::AlliesOf(ServersKinfold())) << after;
    }

    // Ben applies, is accepted and is promoted, each step agreed with the server.
    void AdmitBenAsASecondMaster() {
        // Doubled braces stand for single ones in the format, so the text sent is a JSON object
        // with the id in it.
        ben.Call(Names::Kinfolds::Applications::Apply, Format(R"({{"kinfoldId": "{0}"}})", service->GetKinfoldId()));
        // Ben's application is known only to the server until this list is fetched. Without the
        // refresh and the exchange, GetIncoming() would be empty and `at(0)` would fail.
        service->applications().SendRefreshIncomingRequest();
        Exchange();
        service->applications().Accept(service->applications().GetIncoming().at(0).senderId);
        ExpectAgreement("accept");
        service->members().PromoteKinfoldMember(ben.Id());
        ExpectAgreement("promote");
    }

    // Answers a pending request from a JSON text, without the server taking part. This is how a
    // test gives a refusal that the server would not give to a client that is up to date; the
    // server's own state is unchanged by it.
    template <class Request, class Response>
    void Answer(protocol::ActionName<Request, Response> action, const char* reply) {
        game.network->Reply(action, protocol::ParseJson<Response>(reply));
    }

    test::LogCapture log;
    // Members are built in the order written. The server keeps its files in the engine's folder,
    // and the service at the end takes its messenger and localization from the service locator, so
    // the engine and the game have to stand above both.
    test::TestEngine engine;
    test::TestState game;
    server::GameServer server{engine.folder / "server", false};
    test::ServerClient me{server};
    test::ServerClient ben{server};
    std::vector<std::string> heroIds;
    std::shared_ptr<Surroundings> around = std::make_shared<Surroundings>();
    std::shared_ptr<PersistenceDataKinfold> record = std::make_shared<PersistenceDataKinfold>();
    std::shared_ptr<state::PersistenceDataHeroes> heroes =
        game.persistence->GetPersistence<state::PersistenceDataHeroes>();
    // `around` is passed three times, once for each interface it implements, so all that the
    // service tells the outside lands in one object.
    std::shared_ptr<KinfoldService> service = std::make_shared<KinfoldService>(
        record, around, game.network, ServiceLocator::Instance().Get<foundation::IMessengerService>(), around,
        std::make_shared<state::GameSettingsService>(), around, heroes, game.contentService,
        ServiceLocator::Instance().Get<foundation::ILocalizationService>());
};

TEST_F(KinfoldServiceTest, ALifeInTwoKinfoldsAgreesWithTheServerAtEveryStep) {
    // The braces must come back unchanged. If the name were ever used as a format pattern, `{0}`
    // would be replaced and the names would no longer agree.
    service->CreateNewKinfold("Night {0} Owls", true, "role_any", {}, {});
    ExpectAgreement("create");
    service->SetHero(4, heroIds[1]);
    ExpectAgreement("add");
    // Both moves wait for the same exchange, so their order counts: the swap brings the hero of
    // slot 0 to position 3, and the change then replaces it there. That is why the cooldown
    // checked below is the one of slot 0.
    service->SwapBattlePositions(1, 3);
    service->SetHero(3, heroIds[2]);
    ExpectAgreement("swap and change");
    EXPECT_GT(service->GetHeroChangeRemainingCooldown(0), TimeSpan::Zero());
    service->RemoveHero(4);
    service->ChangeKinfoldName("Day Owls", {}, {});
    service->SetKinfoldPrivacy(false);
    ExpectAgreement("remove and rename");

    AdmitBenAsASecondMaster();
    ben.Call(Names::Kinfolds::Heroes::Add, Format(R"({{"instanceId": "{0}", "slotIndex": 4, "battlePosition": 2}})",
                                                  ben.Record().heroes(1).instanceid()));
    // Slot 0 is the player's own. Ben may move it because he has just become a master.
    ben.Call(Names::Kinfolds::Heroes::SetBattlePosition, R"({"positions": {"0": 5}})");
    ExpectAgreement("another member's moves");
    service->members().DemoteKinfoldMember(ben.Id());
    service->members().KickKinfoldMember(ben.Id());
    ExpectAgreement("kick");
    EXPECT_FALSE(service->members().IsThisPlayerInMyKinfold(ben.Id()));

    service->invitations().Invite(ben.Id(), "Ben");
    Exchange();
    ben.Call(Names::Kinfolds::Invitations::Accept, Format(R"({{"kinfoldId": "{0}"}})", service->GetKinfoldId()));
    ExpectAgreement("an accepted invitation");
    service->SearchKinfoldsByName("harbour");
    Exchange();
    service->SendJoinKinfoldRequest(service->GetSearchResults().at(0).id());
    ExpectAgreement("join");
    // One welcome over the whole test, although the player has been in a kinfold they created and
    // in one they joined.
    EXPECT_EQ(std::tuple(service->GetKinfoldName(), around->welcomes), std::tuple("Harbour Watch", 1));
}

// The kinfold's card (its name, privacy and wanted roles) is the master's to change, and reaches the other members
// through the main loop's sync; the player's own change is not undone by a reply made before it reached the server.
TEST_F(KinfoldServiceTest, AMastersRenameReachesAMemberAndAStaleReplyLeavesTheirOwn) {
    service->CreateNewKinfold("Night {0} Owls", true, "role_any", {}, {});
    ExpectAgreement("create");
    AdmitBenAsASecondMaster();

    ben.Call(Names::Kinfolds::Update::Name, R"({"name": "Lantern Court"})");
    ben.Call(Names::Kinfolds::Update::Privacy, R"({"privacy": "PRIVATE"})");
    test::Journal heard;
    heard.Watch(*game.messenger, {Events::KinfoldInfoChanged});
    ExpectAgreement("the other master's rename");
    game.messenger->RemoveListener(Events::KinfoldInfoChanged, &heard);
    // Ben changed both the name and the privacy, and the sync brings them together: one event for
    // the two, and none from the further rounds that repeat the same reply.
    EXPECT_EQ(std::tuple(service->GetKinfoldName(), service->IsKinfoldPrivate(), heard.lines.size()),
              std::tuple("Lantern Court", true, 1u));

    service->sync().OnSyncSent();
    // The reply is taken here, before the rename, and handed over after it. It therefore still
    // says "Lantern Court" when the record already says "Lantern Yard", and the later of the two
    // has to stand.
    const KinfoldDTO answered = ServersKinfold();
    service->ChangeKinfoldName("Lantern Yard", {}, {});
    service->sync().ProcessSyncResponse(answered);
    EXPECT_EQ(service->GetKinfoldName(), "Lantern Yard");
    ExpectAgreement("a rename across a late sync");
    EXPECT_EQ(service->GetKinfoldName(), "Lantern Yard");
}

// The main loop's sync asks a master for the applications received: a new one is told once, not before the player knows
// what a kinfold is, and a player who no longer leads keeps none of them.
TEST_F(KinfoldServiceTest, AMasterHearsOfANewApplicationWhilePlayingAndAMemberKeepsNone) {
    service->CreateNewKinfold("Night Owls", true, "role_any", {}, {});
    ExpectAgreement("create");
    // The sync inside ExpectAgreement can leave a request of its own unsent. Carrying it now keeps
    // its answer out of the steps below.
    Exchange();
    around->notices.clear();

    // Before the player has been shown their kinfold an application waits, untold, until they have.
    around->introduced = false;
    ben.Call(Names::Kinfolds::Applications::Apply, Format(R"({{"kinfoldId": "{0}"}})", service->GetKinfoldId()));
    // A sync sends the request for the applications and the exchange brings the answer. The second
    // round meets an application that is already listed, and it must still not be told.
    for (int round = 0; round < 2; ++round) {
        Sync();
        Exchange();
    }
    EXPECT_TRUE(around->notices.empty());
    // Held back is only the notice; the application itself is already in the list.
    ASSERT_EQ(service->applications().GetIncoming().size(), 1u);
    around->introduced = true;
    // Two rounds again, since the application has to be told exactly once and not on each sync
    // after the introduction.
    for (int round = 0; round < 2; ++round) {
        Sync();
        Exchange();
    }
    EXPECT_EQ(around->notices, std::vector<std::string>{Format("{0} asks to join your kinfold", ben.Record().name())});

    service->SearchKinfoldsByName("harbour");
    Exchange();
    service->SendJoinKinfoldRequest(service->GetSearchResults().at(0).id());
    ExpectAgreement("join");
    ASSERT_EQ(service->members().GetThePlayerInsideCurrentKinfold()->privilegesRole, KinfoldPrivilegesRole::Member);
    // Counted after the join has settled, so that the sync below is the only thing that could add
    // a request. A player who is no longer a master must not ask for applications at all.
    const size_t sent = game.network->sent.size();
    Sync();
    EXPECT_TRUE(service->applications().GetIncoming().empty());
    EXPECT_EQ(game.network->sent.size(), sent);
}

TEST_F(KinfoldServiceTest, ThePlayerMovesByApplicationAndByInvitationAndReportsOnlyTheLatter) {
    game.Add<device::IPlayerPrefsService>(
        std::make_shared<device::PlayerPrefsService>(foundation::QsLogger::Instance()));
    // The 7 comes back at the end of the test as `previousWaveCount:7` in the reported event.
    around->standing = {1, 7, heroes->GetHero(heroIds[0])};
    const std::string bensKinfold = ben.Record().kinfold_id();
    service->applications().Apply(bensKinfold, "Ben's");
    Exchange();
    ben.Call(Names::Kinfolds::Applications::Accept,
             Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", bensKinfold, me.Id()));
    service->applications().SendRefreshOutgoingRequest();
    ExpectAgreement("an accepted application");
    // The application that brought the player in is done, here and on the server.
    EXPECT_EQ(service->GetKinfoldId(), bensKinfold);
    EXPECT_TRUE(service->applications().GetOutgoing().empty());
    // The list was emptied locally when the player got in. Asking again tells that from a server
    // that still holds the application and would bring it back.
    service->applications().SendRefreshOutgoingRequest();
    Exchange();
    EXPECT_TRUE(service->applications().GetOutgoing().empty());

    service->invitations().SendRefreshIncomingRequest();
    Exchange();
    // The record holds a fetched invitation at this point, so the round trip covers one as well.
    test::ExpectRoundTripAndSurvival<PersistenceDataKinfold>(record->ToText());
    service->invitations().Accept(service->invitations().GetIncoming().at(0).senderId);
    ExpectAgreement("accepting an invitation");
    EXPECT_EQ(service->GetKinfoldName(), "Quiet Lanterns");
    // Exactly one event is expected over the whole test, so the earlier move by application must
    // have reported none.
    EXPECT_THAT(game.analytics->Sent(analytics::GameAnalyticsEventID::GameplayKinfoldJoined),
                testing::ElementsAre(
                    testing::AllOf(testing::HasSubstr("Quiet Lanterns"), testing::HasSubstr("previousWaveCount:7"))));
}

TEST_F(KinfoldServiceTest, AnInvitationTakenUpLeavesTheListAndAKinfoldLeftTakesItsInvitations) {
    namespace Invitations = Names::Kinfolds::Invitations;
    service->CreateNewKinfold("Night Owls", false, "role_any", {}, {});
    ExpectAgreement("create");
    service->invitations().Invite(ben.Id(), "Ben");
    const test::ServerClient cara{server};
    service->invitations().Invite(cara.Id(), "Cara");
    Exchange();
    ASSERT_EQ(service->invitations().GetOutgoing().size(), 2u);

    ben.Call(Invitations::Accept, Format(R"({{"kinfoldId": "{0}"}})", service->GetKinfoldId()));
    // Only a sync and no refresh of the invitations: Ben's has to leave the list because the sync
    // shows him as a member.
    Sync();
    ASSERT_TRUE(record->GetKinfoldMemberInstanceByUuid(ben.Id()));
    ASSERT_EQ(service->invitations().GetOutgoing().size(), 1u);
    EXPECT_NE(service->invitations().GetOutgoing().at(0).receiverId, ben.Id());

    service->SearchKinfoldsByName("harbour");
    Exchange();
    service->SendJoinKinfoldRequest(service->GetSearchResults().at(0).id());
    ExpectAgreement("join");
    // Cara never answered hers. It was given in the name of the kinfold that the player has now
    // left, so it may not be kept.
    EXPECT_TRUE(service->invitations().GetOutgoing().empty());
}

TEST_F(KinfoldServiceTest, ALostRequestStillGivesTheEventThatItsScreenWaitsFor) {
    // Pairs each action with the event that must follow when its request is lost. A screen that
    // has put up a waiting state on sending would otherwise stay in it.
    const std::vector<std::pair<Action, const char*>> waits = {
        {[&] { service->SendJoinKinfoldRequest("somewhere"); }, Events::HideLoadingOverlay},
        {[&] { service->members().KickKinfoldMember(ben.Id()); }, Events::HideLoadingOverlay},
        {[&] { service->members().PromoteKinfoldMember(ben.Id()); }, Events::KinfoldMembersChanged},
        {[&] { service->SendRefreshMatchmakingKinfoldsRequest(); }, Events::KinfoldsFoundInMatchmakingUpdated},
        {[&] { service->SearchKinfoldsByName("any"); }, Events::KinfoldSearchByNameFinished},
        {[&] { service->applications().SendRefreshIncomingRequest(); }, Events::ApplicationsKinfoldIncomingUpdated},
        {[&] { service->applications().SendRefreshOutgoingRequest(); }, Events::ApplicationsKinfoldOutgoingUpdated},
        {[&] { service->invitations().SendRefreshIncomingRequest(); }, Events::InvitationsKinfoldIncomingUpdated},
        {[&] { service->invitations().SendRefreshOutgoingRequest(); }, Events::InvitationsKinfoldOutgoingUpdated},
    };
    // Ben is a member in the local record only. The kick and the promotion need somebody to act
    // on, and the server is never asked in this test.
    const auto member = std::make_shared<KinfoldMemberInstance>(ben.Id(), "Ben", KinfoldPrivilegesRole::Member);
    record->Change().AddKinfoldMember(member);
    for (const auto& [send, event] : waits) {
        test::Journal heard;
        send();
        // Watching starts after the sending, so an event raised by the sending itself does not
        // count; only the failure can give the one line expected.
        heard.Watch(*game.messenger, {event});
        const std::string name = game.network->sent.back().name;
        game.network->Fail(name);
        game.messenger->RemoveListener(event, &heard);
        EXPECT_EQ(heard.lines.size(), 1u) << name;
    }
    // The promotion shows in the record as soon as it is asked for, so the failed request has to
    // put the old role back.
    EXPECT_EQ(member->privilegesRole, KinfoldPrivilegesRole::Member);
}

TEST_F(KinfoldServiceTest, RefusalsThatOnlyAStaleClientMeetsAreUndoneToo) {
    namespace Kinfolds = Names::Kinfolds;
    record->Change().AddKinfoldMember(
        std::make_shared<KinfoldMemberInstance>(ben.Id(), "Ben", KinfoldPrivilegesRole::Member));
    // Taken after Ben is added. Each move below is refused before the next one is made, so every
    // one starts from this state, and a single comparison at the end covers them all.
    const std::string before = record->ToText();
    const auto allies = around->allies;

    // The position decides which request goes out: 1 is held by the player's own hero, so this is
    // a change, while 2 further down is empty, so that is an addition. Answer has to name the
    // matching action.
    service->SetHero(1, heroIds[1]);
    Answer(Kinfolds::Heroes::Change, R"({"status": 100})");
    service->SetHero(2, heroIds[1]);
    Answer(Kinfolds::Heroes::Add, R"({"status": "ERROR_BATTLE_POSITION_OCCUPIED"})");
    service->SwapBattlePositions(1, 2);
    // A reply without any status counts as a refusal here, and the player is asked to try again.
    Answer(Kinfolds::Heroes::SetBattlePosition, "{}");
    service->SetKinfoldPrivacy(!service->IsKinfoldPrivate());
    // Status numbers belong to their action: 100 was a cooldown for the hero change above and is a
    // missing permission here.
    Answer(Kinfolds::Update::Privacy, R"({"status": 100})");
    service->members().SendWantedRoles({"role_tank"});
    Answer(Kinfolds::Update::Role, R"({"status": 100})");
    service->ChangeKinfoldName("Mine", {}, {});
    Answer(Kinfolds::Update::Name, R"({"status": 100})");
    service->members().PromoteKinfoldMember(ben.Id());
    Answer(Kinfolds::Members::Promote, R"({"status": 140})");
    service->members().KickKinfoldMember(ben.Id());
    Answer(Kinfolds::Members::Kick, R"({"status": 120})");
    service->invitations().Invite("someone", "Someone");
    Answer(Kinfolds::Invitations::Invite, R"({"error": 4})");
    service->SendJoinKinfoldRequest("somewhere");
    Answer(Kinfolds::Join, R"({"status": 4})");

    EXPECT_EQ(record->ToText(), before);
    EXPECT_EQ(around->allies, allies);
    // "Member promoted" is told when the request is made, before any answer, so it stands in the
    // list directly ahead of the refusal that takes it back.
    EXPECT_EQ(
        around->notices,
        (std::vector<std::string>{
            "You have to wait some time before changing hero again", "Another hero has just taken that position",
            "The kinfold has just changed. Try again in a moment", "Only a master can change the visibility of a team",
            "Only a master can change the advertised role in the kinfold",
            "Cannot change team name. You don't have the permissions to do so", "Member promoted",
            "Could not promote member. ErrorTargetNotLeaderRole",
            "Could not kick member. Only a master can kick a team member",
            "Cannot send an invitation. You don't have permission", "Cannot join kinfold. It is full"}));
}

// Two members place heroes at once: the slot that the player's record holds free has just been taken by the other, so
// the player's hero goes to the next free one and stands there. What the server cannot do, the player is told of.
TEST_F(KinfoldServiceTest, APlacementMeetingAnotherMembersIsPlacedOrToldWhyNot) {
    namespace Heroes = Names::Kinfolds::Heroes;
    ben.Call(Names::Kinfolds::Applications::Apply, Format(R"({{"kinfoldId": "{0}"}})", service->GetKinfoldId()));
    service->applications().SendRefreshIncomingRequest();
    Exchange();
    service->applications().Accept(ben.Id());
    ExpectAgreement("accept");
    around->notices.clear();
    // Slot 0 is the player's and slot 1 Ben's, so both the server and the player's record hold
    // slot 2 to be the next free one.
    ASSERT_EQ(std::pair(service->GetKinfoldSlotByBattlePosition(1), service->GetKinfoldSlotByBattlePosition(2)),
              std::pair(0, 1));
    ben.Call(Heroes::Add, Format(R"({{"instanceId": "{0}", "slotIndex": 2, "battlePosition": 3}})",
                                 ben.Record().heroes(1).instanceid()));
    // The record has not heard of Ben's second hero, so the service still picks slot 2. The server
    // has that taken, and the hero ends in slot 3, at the position 4 that was asked for.
    service->SetHero(4, heroIds[1]);
    ExpectAgreement("placed at once");
    EXPECT_EQ(Surroundings::AlliesOf(ServersKinfold()).at(4), heroIds[1]);
    EXPECT_EQ(service->GetSlotForHeroInstanceId(heroIds[1]), 3);
    EXPECT_THAT(around->notices,
                testing::Not(testing::Contains("The kinfold has just changed. Try again in a moment")));

    // Ben moves to the position that the player then asks for; a hero who fights already cannot fight twice.
    ben.Call(Heroes::SetBattlePosition, R"({"positions": {"1": 5}})");
    // In the player's record position 5 is still empty, so the service lets the request go out,
    // and the refusal comes from the server.
    service->SetHero(5, heroIds[2]);
    ExpectAgreement("a position taken");
    // Position 2 became free when Ben moved his hero to 5, so what stands in the way is only that
    // this hero already fights at 4.
    service->SetHero(2, heroIds[1]);
    ExpectAgreement("a hero placed twice");
    // A member does not move another member's hero, and nothing is sent for it.
    service->members().PromoteKinfoldMember(ben.Id());
    Exchange();
    // A kinfold's last master cannot be demoted, which is why Ben is promoted before he demotes
    // the player.
    ben.Call(Names::Kinfolds::Members::Demote, Format(R"({{"memberUid": "{0}"}})", me.Id()));
    // The service has to learn that its player is now only a member; the check before the swap
    // goes by the role in the record.
    Sync();
    const size_t sent = game.network->sent.size();
    // Position 5 holds Ben's hero and 4 the player's own. One foreign hero is enough to refuse the
    // whole swap.
    service->SwapBattlePositions(5, 4);
    EXPECT_EQ(game.network->sent.size(), sent);
    ExpectAgreement("another member's hero");
    // Besides what the syncs tell of the other member's moves.
    EXPECT_THAT(around->notices, testing::IsSupersetOf({"Another hero has just taken that position",
                                                        "That hero already fights for the kinfold", "Member promoted",
                                                        "Only a master can move another member's hero"}));
}

TEST_F(KinfoldServiceTest, ALostRequestUndoesItsChangeAndEndsItsWait) {
    // Gives RemoveHero(2) below a hero that may be taken away, and is carried at once so that it
    // belongs to the state that the failures must return to.
    service->SetHero(2, heroIds[1]);
    Exchange();
    int waitsEnded = 0;
    // SetHero appears twice because an empty position and a held one send different requests, each
    // with its own way back. Only the rename and the creation carry a callback for the end of the
    // wait, hence the count of two further down.
    const std::vector<Action> attempts = {
        [&] { service->SetHero(5, heroIds[2]); },
        [&] { service->SetHero(1, heroIds[2]); },
        [&] { service->RemoveHero(2); },
        [&] { service->SwapBattlePositions(1, 4); },
        [&] { service->SetKinfoldPrivacy(false); },
        [&] { service->ChangeKinfoldName("Lost", {}, [&] { ++waitsEnded; }); },
        [&] { service->CreateNewKinfold("Lost", false, "", {}, [&] { ++waitsEnded; }); },
        [&] { service->members().DemoteKinfoldMember(me.Id()); },
        [&] { service->members().SendWantedRoles({"role_tank"}); },
        [&] { service->applications().Apply("somewhere", "Somewhere"); },
        [&] { service->invitations().Invite(ben.Id(), "Ben"); },
    };
    const std::string before = Roster(record->kinfoldInstance());
    const auto allies = around->allies;
    for (const Action& attempt : attempts) {
        attempt();
        const std::string name = game.network->sent.back().name;
        game.network->Fail(name);
        // Compared after each failure and not only at the end, so a change left standing is
        // reported with the name of its request and cannot be hidden by a later attempt.
        EXPECT_EQ(Roster(record->kinfoldInstance()), before) << name;
        EXPECT_EQ(around->allies, allies) << name;
    }
    EXPECT_EQ(waitsEnded, 2);
    // A lost demotion or hero change never happened on the server, so it may not leave the player
    // waiting for a cooldown either.
    EXPECT_EQ(service->members().GetDemoteRemainingCooldown() + service->GetHeroChangeRemainingCooldown(0),
              TimeSpan::Zero());
    EXPECT_TRUE(service->members().GetWantedRoles().empty() && service->applications().GetOutgoing().empty() &&
                service->invitations().GetOutgoing().empty());
}

TEST_F(KinfoldServiceTest, ARefusalGivesItsNoticeAndIsUndone) {
    service->RemoveHero(1);
    // The server has a kinfold called "Harbour Watch". The refusal shows that names are compared
    // without regard to case.
    service->ChangeKinfoldName("harbour watch", {}, {});
    // The player is the only master here, so the server refuses with its last-leader error.
    service->members().DemoteKinfoldMember(me.Id());
    service->applications().Apply("nowhere", "Nowhere");
    Exchange();
    // "Master demoted" comes first although it was the third call, because it is told when the
    // request is made. The refusals follow in the order of the requests, once the exchange brings
    // their answers.
    EXPECT_EQ(around->notices,
              (std::vector<std::string>{
                  "Master demoted", "Is not allowed to empty this slot", "Cannot change team name. Name already taken",
                  "Could not demote member. ErrorLastLeader", "Cannot send an application. Team not longer exist"}));
    EXPECT_EQ(Roster(record->kinfoldInstance()), Roster(KinfoldInstance::Parse(ServersKinfold())));
}

TEST_F(KinfoldServiceTest, AStaleOrMalformedSyncHarmsNothing) {
    const KinfoldDTO stale = ServersKinfold();
    service->SetHero(1, heroIds[1]);
    heroes->GetHero(heroIds[1])->level = 7;
    KinfoldDTO olderLevel = stale;
    // This reply agrees that heroIds[1] stands in the slot but carries the level of the hero who
    // stood there before. It must not bring the player's own hero back from level 7.
    olderLevel.mutable_privateinfo()->mutable_members(0)->mutable_slots(0)->mutable_hero()->set_instanceid(heroIds[1]);
    service->ChangeHeroLevel(0, 7);
    service->sync().ProcessSyncResponse(olderLevel);
    service->sync().ProcessSyncResponse(stale);
    EXPECT_EQ(heroes->GetHero(heroIds[1])->level, 7);

    // Each copy spoils a single thing: no private part, the same member listed twice, a negative
    // content id, no members at all, and no kinfold id. A reply like that is rejected as a whole,
    // with one logged error and no change reported.
    std::vector<KinfoldDTO> malformed(5, stale);
    malformed[0].clear_privateinfo();
    *malformed[1].mutable_privateinfo()->add_members() = stale.privateinfo().members(0);
    malformed[2].mutable_privateinfo()->mutable_members(0)->mutable_slots(0)->mutable_hero()->set_contentid(-5);
    malformed[3].mutable_privateinfo()->clear_members();
    malformed[4].mutable_publicinfo()->clear_id();
    const std::string before = record->ToText();
    for (const KinfoldDTO& reply : malformed) {
        log.Clear();
        EXPECT_TRUE(service->sync().ProcessSyncResponse(reply).m_changeInSyncs.empty());
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    // An empty kinfold given directly, and not through a sync, must leave the record alone too.
    service->SetNewKinfold({});
    EXPECT_EQ(record->ToText(), before);
}

// A sync's reply can wait until after the player's next moves; it must not undo them locally, nor let the next hero
// take the slot key of one that it removed.
TEST_F(KinfoldServiceTest, ASyncAnsweredBeforeThePlayersMovesLeavesThemStanding) {
    // The order matters, since each move builds on those before it. Removing the hero at 2 frees
    // heroIds[1], which the next move then puts in place of heroIds[2] at 3.
    const std::vector<std::pair<const char*, Action>> moves = {
        {"place", [&] { service->SetHero(2, heroIds[1]); }},   {"place", [&] { service->SetHero(3, heroIds[2]); }},
        {"swap", [&] { service->SwapBattlePositions(1, 4); }}, {"remove", [&] { service->RemoveHero(2); }},
        {"change", [&] { service->SetHero(3, heroIds[1]); }},  {"remove", [&] { service->RemoveHero(3); }},
    };
    for (const auto& [name, move] : moves) {
        service->sync().OnSyncSent();
        // The reply is taken before the move and processed after it, so it lacks the move
        // entirely: after a placing it has no such hero, and after a removal it still has one.
        const KinfoldDTO answered = ServersKinfold();
        move();
        const std::string moved = Roster(record->kinfoldInstance());
        const auto allies = around->allies;
        service->sync().ProcessSyncResponse(answered);
        EXPECT_EQ(Roster(record->kinfoldInstance()), moved) << name;
        EXPECT_EQ(around->allies, allies) << name;
        // The move was kept from the late reply, and now it is sent and synced in the ordinary
        // way. This shows that the service does not go on ignoring the server once the late reply
        // is past.
        ExpectAgreement(name);
    }
    service->sync().OnSyncSent();
    const KinfoldDTO answered = ServersKinfold();
    service->SetHero(2, heroIds[1]);
    // If this reply removed the hero just placed at 2, his slot key would look free, and the hero
    // placed at 3 below would be sent under the same key.
    service->sync().ProcessSyncResponse(answered);
    service->SetHero(3, heroIds[2]);
    ExpectAgreement("two heroes placed across a late sync");
    // heroIds[0] stands at 4 because of the swap of 1 and 4 in the list of moves.
    EXPECT_EQ(std::tuple(around->allies[2], around->allies[3], around->allies[4]),
              std::tuple(heroIds[1], heroIds[2], heroIds[0]));
}

TEST_F(KinfoldServiceTest, ANewcomerWithTwoSlotsBringsBothHeroesIntoTheChangeSet) {
    KinfoldDTO reply = ServersKinfold();
    const auto& mine = *std::ranges::find(reply.privateinfo().members(), me.Id(), &KinfoldMemberDTO::uid);
    // All the slot keys that a kinfold has. Those the player holds are taken out, so the newcomer
    // gets keys that clash with nobody's.
    std::set<int> free = {0, 1, 2, 3, 4};
    for (const auto& slot : mine.slots()) {
        free.erase(slot.index());
    }
    ASSERT_GE(free.size(), 2u);
    KinfoldMemberDTO newcomer = mine;
    newcomer.set_uid("newcomer");
    newcomer.set_name("Newcomer");
    newcomer.clear_slots();
    // Takes the two lowest free keys. If the player held only key 0, these would be 1 and 2,
    // placed at positions 2 and 3. The slot is copied from the player's, so the hero needs an
    // instance id of its own.
    for (const int key : {*free.begin(), *std::next(free.begin())}) {
        auto& slot = *newcomer.add_slots();
        slot = mine.slots(0);
        slot.set_index(key);
        slot.set_battleposition(key + 1);
        slot.mutable_hero()->set_instanceid(Format("newcomer-hero-{0}", key));
    }
    // `mine` refers into `reply`, so its contents have to be copied before clear_members() empties
    // the list.
    const KinfoldMemberDTO own = mine;
    reply.mutable_privateinfo()->clear_members();
    *reply.mutable_privateinfo()->add_members() = own;
    *reply.mutable_privateinfo()->add_members() = newcomer;

    const MainLoopSyncChangeData changes = service->sync().ProcessSyncResponse(reply);
    for (const auto& slot : newcomer.slots()) {
        // The change set is keyed by slot index, while the main loop is told of battle positions.
        // Both heroes have to be found by either, or one of them would never appear in the battle.
        EXPECT_TRUE(changes.m_changeInSyncs.contains(slot.index())) << slot.index();
        EXPECT_TRUE(Contains(changes.ChangedBattlePositions(), slot.battleposition())) << slot.battleposition();
    }
    const auto member = record->GetKinfoldMemberInstanceByUuid("newcomer");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->kinfoldSlots.size(), 2u);
    EXPECT_EQ(Roster(record->kinfoldInstance()), Roster(KinfoldInstance::Parse(reply)));
}

// Leaving and joining are told by the member, once, and a member who stays only moved a hero.
TEST_F(KinfoldServiceTest, AMembersComingAndGoingIsToldByTheMemberNotBySlot) {
    const KinfoldDTO servers = ServersKinfold();
    const KinfoldMemberDTO mine = *std::ranges::find(servers.privateinfo().members(), me.Id(), &KinfoldMemberDTO::uid);
    std::vector<int> free;
    for (int key = 0; key < KinfoldInstance::MaxMembers; ++key) {
        if (!std::ranges::any_of(mine.slots(), [&](const auto& slot) { return slot.index() == key; }))
            free.push_back(key);
    }
    ASSERT_GE(free.size(), 2u);
    // The reply in which Ben holds the given free slots.
    const auto withBen = [&](std::vector<int> keys) {
        KinfoldDTO reply = servers;
        reply.mutable_privateinfo()->clear_members();
        *reply.mutable_privateinfo()->add_members() = mine;
        // Without keys Ben is not in the reply at all. This is how the cases below express that he
        // has not come yet or has left.
        if (keys.empty()) return reply;
        KinfoldMemberDTO ben = mine;
        ben.set_uid("ben");
        ben.set_name("Ben");
        ben.clear_slots();
        for (const int key : keys) {
            auto& slot = *ben.add_slots();
            slot = mine.slots(0);
            slot.set_index(key);
            slot.set_battleposition(key + 1);
            slot.mutable_hero()->set_instanceid(Format("ben-hero-{0}", key));
        }
        *reply.mutable_privateinfo()->add_members() = ben;
        return reply;
    };
    const std::vector<int> both = {free[0], free[1]};
    // What Ben holds before and after the sync, and all that may be told of it. Coming or going
    // with two heroes gives one notice and not one for each slot; a member who is in both replies
    // is never said to join or leave.
    const struct {
        std::vector<int> before, after;
        std::vector<std::string> notices;
    } cases[] = {
        {{}, both, {"Ben has joined the Team!"}},
        {both, {free[0]}, {"Ben took a hero out of the battle"}},
        {{free[0]}, both, {"Ben placed a hero in the battle"}},
        {both, {}, {"Ben has left the Team!"}},
        {{free[0]}, {}, {"Ben has left the Team!"}},
    };
    for (const auto& step : cases) {
        service->SetNewKinfold(withBen(step.before));
        // Setting the starting kinfold may tell things of its own, and only the notices of the
        // sync are compared.
        around->notices.clear();
        const MainLoopSyncChangeData changes = service->sync().ProcessSyncResponse(withBen(step.after));
        EXPECT_EQ(around->notices, step.notices) << step.before.size() << " to " << step.after.size();
        std::vector<int> changed;
        // Gives the keys held on one side only: from {1, 2} to {1} it gives {2}. Both lists must
        // be in ascending order for this, which they are because `free` was filled in that order.
        std::ranges::set_symmetric_difference(step.before, step.after, std::back_inserter(changed));
        for (const int key : changed) {
            EXPECT_TRUE(changes.m_changeInSyncs.contains(key)) << key;
        }
        EXPECT_EQ(Roster(record->kinfoldInstance()), Roster(KinfoldInstance::Parse(withBen(step.after))));
    }
}

// A kick in a kinfold whose five places are held tells who left, not that the stand-in came. The stand-in's place is
// free to invite the kicked player back into, and their coming back is told, not the stand-in's going; so are their
// moves after.
TEST_F(KinfoldServiceTest, AKickTellsWhoLeftAndTheStandInGivesItsPlaceToAPlayer) {
    test::ServerClient cara{server};
    const std::string kinfold = Format(R"({{"kinfoldId": "{0}"}})", service->GetKinfoldId());
    for (test::ServerClient* joining : {&ben, &cara}) {
        joining->Call(Names::Kinfolds::Applications::Apply, kinfold);
    }
    service->applications().SendRefreshIncomingRequest();
    Exchange();
    service->applications().Accept(ben.Id());
    service->applications().Accept(cara.Id());
    service->SetHero(4, heroIds[1]);
    // With this hero the player holds three places, and Ben and Cara hold one each, which makes
    // five.
    service->SetHero(5, heroIds[2]);
    ExpectAgreement("five places held");
    const std::string bens = ben.Record().name();

    around->notices.clear();
    service->members().KickKinfoldMember(ben.Id());
    ExpectAgreement("kick");
    EXPECT_EQ(around->notices,
              (std::vector<std::string>{
                  Format("{0} has been kicked from the team. A stand-in holds the place until a player takes it", bens),
                  Format("{0} has left the Team!", bens)}));
    EXPECT_FALSE(service->members().IsKinfoldFull());
    // Also as the record is read again at the next start.
    PersistenceDataKinfold reloaded;
    reloaded.ReadFromText(record->ToText());
    EXPECT_FALSE(reloaded.IsKinfoldFull());
    // Were the stand-in promoted from a roster of before, the refusal would say why in words.
    const auto& members = service->members().GetKinfoldMemberInstances();
    const auto standIn = std::ranges::find_if(members, [](const auto& member) { return member->isStandIn; });
    ASSERT_NE(standIn, members.end());
    around->notices.clear();
    service->members().PromoteKinfoldMember((*standIn)->uuid);
    ExpectAgreement("a stand-in promoted");
    EXPECT_EQ(around->notices,
              (std::vector<std::string>{"Member promoted",
                                        "Could not promote member. Only a member who is a player can become master"}));

    around->notices.clear();
    service->invitations().Invite(ben.Id(), bens);
    Exchange();
    // The invitation is kept although five places are held, since one of them can be given up.
    ASSERT_EQ(service->invitations().GetOutgoing().size(), 1u);
    ben.Call(Names::Kinfolds::Invitations::Accept, kinfold);
    ExpectAgreement("back");
    EXPECT_EQ(around->notices, std::vector<std::string>{Format("{0} has joined the Team!", bens)});
    EXPECT_TRUE(service->members().IsKinfoldFull());

    // Ben came back by a new invitation, so his slot is looked up on the server and not assumed.
    // It gives -1 if he is not a member.
    const auto bensSlot = [&] {
        // The loop runs over members that live inside this reply, so it is kept in a named value
        // for as long as the loop lasts.
        const KinfoldDTO kinfold = ServersKinfold();
        for (const auto& member : kinfold.privateinfo().members()) {
            if (member.uid() == ben.Id()) return member.slots(0).index();
        }
        return -1;
    };
    around->notices.clear();
    ben.Call(Names::Heroes::LevelUp, Format(R"({{"heroInstanceId": "{0}"}})", ben.Record().heroes(0).instanceid()));
    // A sync after each of Ben's moves, so the level and the new hero arrive as separate
    // differences and are told separately. Two notices in all also means that the repeated rounds
    // of a sync add none.
    Sync();
    ben.Call(Names::Kinfolds::Heroes::Change,
             Format(R"({{"slotIndex": {0}, "instanceId": "{1}"}})", bensSlot(), ben.Record().heroes(1).instanceid()));
    Sync();
    ASSERT_EQ(around->notices.size(), 2u);
    EXPECT_EQ(around->notices[0], Format("{0} has levelled up their hero", bens));
    EXPECT_THAT(around->notices[1], testing::StartsWith(Format("{0} has changed their hero to ", bens)));
}

TEST_F(KinfoldServiceTest, ARefusalForAMemberWhoHasSinceLeftIsOnlyLogged) {
    namespace Members = Names::Kinfolds::Members;
    // Both are members in the local record only, with ids that the server does not know. The
    // answers are written by hand further down.
    const auto promoted = std::make_shared<KinfoldMemberInstance>("ben", "Ben", KinfoldPrivilegesRole::Member);
    const auto demoted = std::make_shared<KinfoldMemberInstance>("cara", "Cara", KinfoldPrivilegesRole::Master);
    record->Change().AddKinfoldMember(promoted);
    record->Change().AddKinfoldMember(demoted);
    service->members().PromoteKinfoldMember("ben");
    service->members().DemoteKinfoldMember("cara");
    // They leave between the request and its answer, so when the refusal arrives there is no
    // member left whose role could be put back.
    record->Change().RemoveKinfoldMember(promoted);
    record->Change().RemoveKinfoldMember(demoted);

    test::Journal heard;
    // Watched only from here, so that the events of the requests and of the removals above are not
    // counted.
    heard.Watch(*game.messenger, {Events::KinfoldMembersChanged, Events::HideLoadingOverlay});
    Answer(Members::Promote, R"({"status": 140})");
    Answer(Members::Demote, R"({"status": 160})");
    game.messenger->RemoveListener(Events::KinfoldMembersChanged, &heard);
    game.messenger->RemoveListener(Events::HideLoadingOverlay, &heard);

    EXPECT_TRUE(heard.lines.empty());
    // These are the notices given at the time of the requests. The refusals add none, because the
    // player no longer sees anyone whom they concern; they go to the log.
    EXPECT_EQ(around->notices, (std::vector<std::string>{"Member promoted", "Master demoted"}));
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_THAT(log.Errors()[0], testing::HasSubstr("OnKinfoldPromoteMemberResponse error"));
    EXPECT_THAT(log.Errors()[1], testing::HasSubstr("OnKinfoldDemoteMemberResponse error"));
}

TEST_F(KinfoldServiceTest, AListReplyKeepsItsReadableEntriesAndAlwaysAnnouncesItself) {
    namespace Kinfolds = Names::Kinfolds;
    auto& applications = service->applications();
    auto& invitations = service->invitations();
    // The first entry is complete, while the second has neither a player nor a kinfold. It must be
    // dropped by itself, without taking the readable one with it.
    const std::string entries = R"([{"player": {"uid": "p1", "name": "Pia"}, "kinfold": {"id": "k1", "name": "Keep"},
                                     "status": 3}, {"status": 3}])";
    // Watches the event only while the answer is processed, so one raised by the sending of the
    // request does not count. True means heard exactly once.
    const auto heardOnce = [&](const char* event, const Action& answer) {
        test::Journal heard;
        heard.Watch(*game.messenger, {event});
        answer();
        game.messenger->RemoveListener(event, &heard);
        return heard.lines.size() == 1;
    };

    applications.SendRefreshOutgoingRequest();
    EXPECT_TRUE(heardOnce(Events::ApplicationsKinfoldOutgoingUpdated, [&] {
        // The joined text is a temporary, but it lasts until the whole call has ended, so the
        // pointer from c_str() stays valid while the reply is parsed.
        Answer(Kinfolds::Applications::Outgoing, (R"({"outgoingApplications": )" + entries + "}").c_str());
    }));
    applications.SendRefreshIncomingRequest();
    EXPECT_TRUE(heardOnce(Events::ApplicationsKinfoldIncomingUpdated, [&] {
        Answer(Kinfolds::Applications::Incoming, (R"({"incomingApplications": )" + entries + "}").c_str());
    }));
    invitations.SendRefreshOutgoingRequest();
    EXPECT_TRUE(heardOnce(Events::InvitationsKinfoldOutgoingUpdated, [&] {
        Answer(Kinfolds::Invitations::Outgoing, (R"({"outgoinginvitations": )" + entries + "}").c_str());
    }));
    invitations.SendRefreshIncomingRequest();
    EXPECT_TRUE(heardOnce(Events::InvitationsKinfoldIncomingUpdated, [&] {
        Answer(Kinfolds::Invitations::Incoming, (R"({"incominginvitations": )" + entries + "}").c_str());
    }));
    EXPECT_EQ(std::tuple(applications.GetOutgoing().size(), applications.GetIncoming().size(),
                         invitations.GetOutgoing().size(), invitations.GetIncoming().size()),
              std::tuple(1u, 1u, 1u, 1u));
    // One error for the unreadable entry in each of the four lists.
    EXPECT_EQ(log.Errors().size(), 4u);

    // A refused listing of the invitations keeps the ones already known.
    invitations.SendRefreshIncomingRequest();
    // The event has to come with a refusal as well, since the screen that asked for the list is
    // waiting for it.
    EXPECT_TRUE(heardOnce(Events::InvitationsKinfoldIncomingUpdated,
                          [&] { Answer(Kinfolds::Invitations::Incoming, R"({"error": 1})"); }));
    EXPECT_EQ(invitations.GetIncoming().size(), 1u);
    EXPECT_EQ(around->notices, std::vector<std::string>{"Cannot get incoming invitations. Team not found"});
}

TEST_F(KinfoldServiceTest, AHeroThatCannotBePlacedChangesAndSendsNothing) {
    const auto other = std::make_shared<KinfoldMemberInstance>("other", "Other", KinfoldPrivilegesRole::Member);
    for (int key = 0; key < KinfoldInstance::MaxMembers; ++key) {
        // Fills each slot key still free with a hero of the other member, so that the kinfold has
        // no key left to give.
        if (record->kinfoldInstance().GetSlot(key)) continue;
        other->kinfoldSlots[key] = std::make_shared<KinfoldSlotInstance>(
            KinfoldSlotInstance{std::make_shared<foundation::HeroInstance>(*heroes->GetHero(heroIds[0])), 0});
    }
    record->Change().AddKinfoldMember(other);
    const std::string before = record->ToText();
    const auto allies = around->allies;
    const size_t sent = game.network->sent.size();
    // Clears what the preparation may have logged, so that the two errors counted at the end
    // belong to the two calls below.
    log.Clear();

    // Fails because no slot key is free. The next call fails for another reason: the player has no
    // such hero. Each gives up before it touches the record, the allies or the network, and logs
    // one error.
    service->SetHero(5, heroIds[1]);
    service->SetHero(1, "a hero nobody owns");
    EXPECT_EQ(record->ToText(), before);
    EXPECT_EQ(around->allies, allies);
    EXPECT_EQ(game.network->sent.size(), sent);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(KinfoldServiceTest, AnInvitationIsTakenUpEvenWhenItsJoinCannotBeReported) {
    game.Add<device::IPlayerPrefsService>(
        std::make_shared<device::PlayerPrefsService>(foundation::QsLogger::Instance()));
    service->invitations().SendRefreshIncomingRequest();
    Exchange();
    log.Clear();
    // `around->standing` was never set, so there is nothing to report about the main loop that the
    // player leaves. The join itself must still go through: only the report is dropped, with an
    // error in the log.
    service->invitations().Accept(service->invitations().GetIncoming().at(0).senderId);
    ExpectAgreement("accepting an invitation with no main loop running");
    EXPECT_EQ(service->GetKinfoldName(), "Quiet Lanterns");
    EXPECT_THAT(log.Errors(), testing::ElementsAre(testing::HasSubstr("no main loop is running")));
    EXPECT_TRUE(game.analytics->Sent(analytics::GameAnalyticsEventID::GameplayKinfoldJoined).empty());
}

}  // namespace
}  // namespace kinfolds::kinfold
