/*
 * Drives a game server inside the test process as game clients would, and checks replies, player
 * records and what a refusal leaves behind. The fixture gives each test a folder, a server over it
 * and two clients, Ana and Ben. Requests travel as packets of named actions: Send hands back the
 * outcome with its reason, while Call runs one action from JSON and throws Refusal when it is
 * refused. Record shows what the server holds, so several tests take it before an attempt and
 * compare it afterwards. Tests outside the fixture build only the part they check, such as the
 * account quota or the slow lane.
 */
#include <gmock/gmock.h>
#include <google/protobuf/util/message_differencer.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <future>
#include <latch>
#include <set>
#include <thread>

#include "base/collections.h"
#include "base/format.h"
#include "base/random.h"
#include "campaigns/campaignActions.pb.h"
#include "cheats/cheats.pb.h"
#include "game/gameActions.pb.h"
#include "gear/gearActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "kinfolds/kinfoldsInvitationsActions.pb.h"
#include "kinfolds/kinfoldsMembersActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "protocol/action_table.h"
#include "rewards/rewardsActions.pb.h"
#include "secondaryloops/secondaryLoopsActions.pb.h"
#include "server/game/inventory.h"
#include "server/rpc/services.h"
#include "shops/shopActions.pb.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/server/server_client.h"
#include "tutorial/tutorialActions.pb.h"

namespace kinfolds::server {
namespace {

namespace Names = NetworkActionsNames;
using Outcome = PacketResult::Outcome;
using pb::util::MessageDifferencer;
// The JSON bodies below spell this id out as a literal, so a change here has to be made in them
// too.
constexpr int kCoins = 160001;

// GoogleTest makes a new fixture for every test, so no account, kinfold or clock step carries over
// from one to the next. Members are built in the order they are declared and destroyed in reverse:
// the clients go before the server that they refer to, and the server goes before the folder that
// holds its database.
class GameServerTest : public testing::Test {
protected:
    std::string FirstHero(test::ServerClient& client) { return client.Record().heroes(0).instanceid(); }
    // Builds a JSON object with one text member; the doubled braces are the format's escape for
    // single ones, so Field("name", "drop") gives {"name": "drop"}. The value is pasted in as it
    // is, so one with a double quote or a backslash would break the JSON.
    static std::string Field(const char* name, const std::string& value) {
        return Format(R"({{"{0}": "{1}"}})", name, value);
    }
    // Asks through the bootstrap action, so it shows the kinfold as the client is told of it. That
    // is a request with effects of its own: a bootstrap also seeds the campaign's rewards stream,
    // so a test about the time before that must not call this first.
    rpc::dtos::kinfolds::KinfoldDTO KinfoldOf(test::ServerClient& client) {
        return client.Call(Names::Game::Bootstrap).kinfold();
    }
    // Packs the arguments by hand for tests that put several actions into one packet, or that need
    // the PacketResult, which Call does not hand back.
    pb::Any LevelUp(const std::string& heroId) {
        return protocol::Pack(protocol::ParseJson<rpc::heroes::LevelUpRequest>(Field("heroInstanceId", heroId)));
    }

    SteppedClock clock;
    TemporaryFolder folder;
    // The false leaves the developer actions switched off; the test that goes through the whole
    // action table starts a second server with true to compare.
    GameServer server{folder.Location(), false};
    test::ServerClient ana{server};
    test::ServerClient ben{server};
};

TEST_F(GameServerTest, APacketIsAppliedOnceAndEndsAtItsFirstRefusal) {
    // The middle action names a hero of Ben's, which Ana may not level, so the packet ends there.
    // One reply is kept and Ana's hero goes from level 1 to 2. Level 3 would mean that the third
    // action ran after the refusal, or that the packet sent again was applied a second time.
    const auto packet = ana.Packet({{"heroes/levelUp", LevelUp(FirstHero(ana))},
                                    {"heroes/levelUp", LevelUp(FirstHero(ben))},
                                    {"heroes/levelUp", LevelUp(FirstHero(ana))}});
    const PacketResult first = ana.Send(packet);
    const PacketResult again = ana.Send(packet);
    EXPECT_EQ(std::tuple(first.outcome, first.response.actions_size()), std::tuple(Outcome::Refused, 1));
    EXPECT_TRUE(again.outcome == first.outcome && MessageDifferencer::Equals(again.response, first.response));
    EXPECT_EQ(std::tuple(ana.Record().heroes(0).level(), ben.Record().heroes(0).level()), std::tuple(2, 1));

    const int nextId = ana.session.nextpacketid();
    // These are arguments of a level-up under the name of the rank-up action. The server is
    // expected to name the same next packet id as before, so this failed packet has not used it
    // up.
    EXPECT_EQ(ana.Send(ana.Packet({{"heroes/rankUp", LevelUp(FirstHero(ana))}})).response.nextpacketid(), nextId);
    // An id one ahead of the server's is told apart from an ordinary refusal, even for a packet
    // without actions.
    ana.session.set_nextpacketid(nextId + 1);
    EXPECT_EQ(ana.Send(ana.Packet({})).outcome, Outcome::WrongPacketId);
}

// A login sent again while the account's last waits for the disk, as a game sends it by its own retry policy, is
// answered with that one's token once it is saved, rather than refused; one that comes after is a login of its own.
TEST_F(GameServerTest, ALoginSentAgainWhileTheLastWaitsForTheDiskGetsItsAnswer) {
    // Ben's login is answered on the thread that syncs the disk, and holds that thread, so that nothing later is saved.
    const auto testThread = std::this_thread::get_id();
    // Counted down once, further below; until then the callback that waits on it keeps the syncing
    // thread busy.
    std::latch release(1);
    bool held = false;
    // The answer can also arrive on the calling thread. Waiting there would block the test for
    // good, since this same thread has to release the latch, so such a try only reports itself and
    // the login is made again, up to 100 times.
    for (int tries = 0; tries < 100 && !held; ++tries) {
        std::promise<bool> onSyncThread;
        server.LogIn(ben.credentials, [&](GameServer::Login, const std::string&, const std::exception_ptr&) {
            const bool elsewhere = std::this_thread::get_id() != testThread;
            // Has to come before the wait: the test thread blocks on this promise, and only after
            // it has the value does it go on to the line that releases the latch.
            onSyncThread.set_value(elsewhere);
            if (elsewhere) release.wait();
        });
        held = onSyncThread.get_future().get();
    }
    ASSERT_TRUE(held);
    struct Answered {
        GameServer::Login outcome;
        std::string token;
    };
    // Sized once and not grown afterwards, because each callback holds a reference to its own
    // element and uses it later from another thread.
    std::vector<std::promise<Answered>> answers(3);
    std::vector<std::future<Answered>> answered;
    for (auto& answer : answers) {
        answered.push_back(answer.get_future());
        server.LogIn(ana.credentials,
                     [&answer](GameServer::Login outcome, std::string token, const std::exception_ptr&) {
                         answer.set_value({outcome, std::move(token)});
                     });
    }
    // A wait of zero seconds only looks: timeout means that no answer has been given yet, though
    // all three logins are already in.
    for (const auto& each : answered)
        EXPECT_EQ(each.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "before the disk has it";
    release.count_down();
    // A set keeps equal tokens once, so a size of 1 after three inserts shows that all three
    // logins got the same session.
    std::set<std::string> tokens;
    for (auto& each : answered) {
        const Answered answer = each.get();
        EXPECT_EQ(answer.outcome, GameServer::Login::LoggedIn);
        tokens.insert(answer.token);
    }
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(server.AccountOf(*tokens.begin()), ana.Id());
    // By now the earlier login is saved and answered, so nothing is left to join and this one gets
    // a token of its own.
    const auto later = server.LogIn(ana.credentials);
    ASSERT_TRUE(later);
    EXPECT_NE(*later, *tokens.begin());
}

TEST_F(GameServerTest, StrangersAndBadAmountsChangeNothing) {
    // Compared with the record at the end, so that anything a refused attempt left behind, even in
    // part, shows up.
    const records::Player before = ana.Record();
    qs::AccountCredentials guess = ana.credentials;
    guess.set_secret(ben.credentials.secret());
    EXPECT_FALSE(server.LogIn(guess));
    EXPECT_FALSE(server.AccountOf(""));
    // The token is a real one, but it belongs to Ben's session and not to the account that is
    // named with it.
    EXPECT_EQ(server.Execute(ana.Id(), ben.session.sessiontoken(), ana.Packet({})).outcome, Outcome::NoSession);
    // A session of an account that this server never had, as another server's: the client is to log in again.
    EXPECT_EQ(server.Execute("no-such-account", ana.session.sessiontoken(), ana.Packet({})).outcome,
              Outcome::NoAccount);
    // The cheat is well formed and would be for a small amount; it is refused because this server
    // runs without the developer switch.
    EXPECT_THROW(ana.Call(NetworkActionsCheatNames::Cheat::Currencies::Add, R"({"currencies": {"160001": 5}})"),
                 Refusal);
    // Each body has to be refused whole. In the first, the 5 is acceptable but the -1 beside it is
    // not, so the 5 may not be kept either. The second is the largest 64-bit number, which would
    // overflow when added to any positive balance; it is in quotes as protobuf's JSON writes
    // 64-bit integers.
    for (const char* currencies :
         {R"("160002": 5, "160003": -1)", R"("160001": "9223372036854775807")", R"("7": 1)", R"("20001": 1000000)"}) {
        EXPECT_THROW(ana.Call(Names::Mission::Collect, Format(R"({{"currencies": {{{0}}}}})", currencies)), Refusal)
            << currencies;
    }
    EXPECT_TRUE(MessageDifferencer::Equals(ana.Record(), before));
    // The fixture's server still has this folder open, and a second one over the same database has
    // to fail rather than share it.
    EXPECT_THROW(GameServer(folder.Location(), false), IoException);
    // The write-ahead log is where SQLite puts recent changes before they reach the main file, so
    // a secret stored as the client sent it would be found there.
    EXPECT_EQ(ReadFile(folder / "server.db-wal").find(ana.credentials.secret()), std::string::npos);
}

TEST_F(GameServerTest, TheCampaignPaysEachWinOnceAndStaysAtItsLastStage) {
    // Plays one whole fight: asks the server where the campaign stands, starts the stage after
    // that and reports the end. With the campaign at stage 0 it starts stage 1; a loss leaves it
    // at 0, so the next call starts stage 1 again.
    const auto fight = [&](bool won) {
        const auto at = ana.Call(Names::Campaign::GetAll).campaigns(0);
        ana.Call(Names::Campaign::Start,
                 Format(R"({{"contentId": 1140001, "chapter": {0}, "stage": {1}, "heroes": {{"1": "{2}"}}}})",
                        at.chapter(), at.stage() + 1, FirstHero(ana)));
        return ana.Call(Names::Campaign::Stop,
                        Format(R"({{"contentId": 1140001, "success": {0}}})", won ? "true" : "false"));
    };
    EXPECT_EQ(fight(false).campaign().stage(), 0);
    EXPECT_FALSE(fight(true).givencurrencies().fungible().empty());
    // The win before this has already closed the fight, so there is no started stage left that a
    // second report of success could be paid for.
    EXPECT_THROW(ana.Call(Names::Campaign::Stop, R"({"contentId": 1140001, "success": true})"), Refusal);
    // Together with the win above and the one below this makes 57. A refused one would throw out
    // of Call and fail the test, so wins at the end of the campaign still have to be accepted
    // while the position rests at chapter 5, stage 9.
    for (int i = 0; i < 55; ++i) {
        fight(true);
    }
    const auto end = fight(true).campaign();
    EXPECT_EQ(std::tuple(end.chapter(), end.stage()), std::tuple(5, 9));
}

TEST_F(GameServerTest, RewardsThatAreReportedTwiceCountOnce) {
    const std::int64_t coins = ana.Record().fungibles().at(kCoins);
    for (int report = 0; report < 2; ++report) {
        ana.Call(Names::Tutorial::StepCompleted,
                 R"({"tutorialStepSku": "s", "rewardsObtained": {"fungible": {"160001": 7}}})");
    }
    ana.Call(Names::MainLoop::CollectRewards, R"({"rewards": {"fungible": {"160001": 30}}})");
    // The sync reports a running total of 35, of which the 30 above are already collected, so 35 -
    // 30 = 5 are left pending. Leaving the collected ones in would show 35, and the player could
    // collect them again.
    ana.Call(Names::MainLoop::Sync, R"({"rewardsToSync": {"rewards": {"160001": 35}}})");
    EXPECT_EQ(ana.Call(Names::MainLoop::Get).pendingrewards().rewards().at(kCoins), 5);

    const int loop = ana.Call(Names::SecondaryLoops::List).sloops(0).sloopcontentid();
    ana.Call(Names::SecondaryLoops::Start,
             Format(R"({{"sLoopContentId": {0}, "heroInstanceIds": ["{1}"], "sloopBattleSnapshot": "a"}})", loop,
                    FirstHero(ana)));
    // The second snapshot says that the loop has not ended, after the first said that it has. The
    // end has to stand, as a late report may not reopen a finished loop.
    for (const char* ended : {"true", "false"}) {
        ana.Call(Names::SecondaryLoops::SaveSnapshot,
                 Format(R"({{"sLoopContentId": {0}, "sloopBattleSnapshot": "b", "hasSloopEnded": {1}}})", loop, ended));
    }
    EXPECT_TRUE(ana.Call(Names::SecondaryLoops::List).sloops(0).hassloopended());
    for (int collect = 0; collect < 2; ++collect) {
        ana.Call(Names::SecondaryLoops::CollectRewards,
                 Format(R"({{"sLoopContentId": {0}, "rewards": {{"fungible": {{"160001": 100}}}}}})", loop));
    }
    // The sum is 7 for the tutorial step, 30 from the main loop and 100 from the secondary loop,
    // each counted once. The 5 that are pending are not in it; counting the repeated reports would
    // give 7 + 100 more.
    EXPECT_EQ(ana.Record().fungibles().at(kCoins), coins + 137);
}

TEST_F(GameServerTest, GearIsWornByOneHeroOfItsRoleAndIsNotConsumedWhileWorn) {
    // Looked up by its sku, so that the test does not depend on the numeric id that the content
    // gives it.
    const int gloves = test::ShippedContent()->GearTable()->GetIdFromSku("gear_tank_hands_rare");
    ana.Call(Names::Mission::Collect, Format(R"({{"currencies": {{"{0}": 2}}}})", gloves));
    // A copy, so the ids stay at hand after one of the pieces has been destroyed; the indexes
    // passed to the helpers below count in this copy, not in the record as it is by then.
    const auto gear = ana.Record().gear();
    const auto equip = [&](int item, int hero) {
        return ana
            .Call(Names::Gear::Equip, Format(R"({{"gearInstanceId": "{0}", "heroInstanceId": "{1}"}})",
                                             gear[item].instanceid(), ana.Record().heroes(hero).instanceid()))
            .status();
    };
    const auto reinforce = [&](int item, int fodder) {
        return ana.Call(Names::Gear::LevelUp, Format(R"({{"gearInstanceId": "{0}", "gearToDestroyIds": ["{1}"]}})",
                                                     gear[item].instanceid(), gear[fodder].instanceid()));
    };
    // Hero 1 is not of the role that these gloves are for. The refusal comes as a status in the
    // reply, not as a thrown Refusal.
    EXPECT_EQ(equip(0, 1), rpc::gear::EquipResponse::INCORRECT_ROLE);
    equip(0, 0);
    // Both pieces go on the same hero, so the second takes the place of the first. From here
    // gear[1] is worn and gear[0] is free, which is why gear[1] is refused as fodder below while
    // gear[0] is accepted.
    equip(1, 0);
    EXPECT_EQ(reinforce(0, 1).status(), rpc::gear::LevelUpResponse::ERROR_DESTROY_GEAR_STILL_EQUIPPED);
    const auto reinforced = reinforce(1, 0).gear();
    // One piece need not be enough for a whole level, so experience gained counts as well.
    EXPECT_TRUE(reinforced.level() > 1 || reinforced.xp() > 0);
    EXPECT_EQ(ana.Record().gear_size(), 1);
    // The kinfold shows the hero with its gear, and it has to name the piece that is still worn
    // rather than the destroyed one.
    EXPECT_EQ(KinfoldOf(ana).privateinfo().members(0).slots(0).hero().gear(0).instanceid(), gear[1].instanceid());
}

TEST_F(GameServerTest, AShopSellsEachOfferOnceAndRestocksOnTime) {
    const std::string buy = R"({"shopId": 500003, "slot": 0})";
    // Enough of both currencies that a purchase refused below is refused for its offer and not for
    // its price.
    ana.Call(Names::Mission::Collect, R"({"currencies": {"160001": 1000000, "160002": 100000}})");
    EXPECT_EQ(ana.Call(Names::Shops::PurchaseNormalItem, buy).status(), rpc::shops::SUCCESS);
    EXPECT_EQ(ana.Call(Names::Shops::PurchaseNormalItem, buy).status(), rpc::shops::ERROR_NO_MORE_ITEMS_LEFT);
    // A day is long enough for new offers, but they come into force only when Get shows them to
    // the player. Until then the slot stays sold out, and the same purchase succeeds right after
    // the Get.
    clock.Advance(TimeSpan::FromDays(1));
    EXPECT_EQ(ana.Call(Names::Shops::PurchaseNormalItem, buy).status(), rpc::shops::ERROR_NO_MORE_ITEMS_LEFT)
        << "sold an offer that the player has not seen";
    ana.Call(Names::Shops::Get, R"({"contentId": 500003})");
    EXPECT_EQ(ana.Call(Names::Shops::PurchaseNormalItem, buy).status(), rpc::shops::SUCCESS);

    const auto soldOut = ana.Call(Names::Shops::PurchaseAllItems, R"({"shopId": 500003, "paymentMethod": "HC"})");
    // The projection makes this count the offers whose soldout is false: a purchase of everything
    // with this one payment method is expected to leave six offers unsold.
    EXPECT_EQ(std::ranges::count(soldOut.shop().items(), false, &rpc::dtos::shops::ShopItemDTO::soldout), 6);
    // Ben was given nothing in this test, unlike Ana, so he cannot pay for the whole shop.
    EXPECT_EQ(ben.Call(Names::Shops::PurchaseAllItems, R"({"shopId": 500001, "paymentMethod": "HC"})").status(),
              rpc::shops::ERROR_NOT_ENOUGH_CURRENCIES);
}

TEST_F(GameServerTest, AHeroSacrificedFromTheMainLoopLeavesItsSlotToTheOneItRaised) {
    const auto martyr = ana.Record().heroes(0);
    // Collecting the hero's content id gives a second hero of the same kind. New heroes are added
    // at the end of the record, which is why the next line takes the last one as the heir.
    ana.Call(Names::Mission::Collect, Format(R"({{"currencies": {{"{0}": 1}}}})", martyr.contentid()));
    const std::string heirId = ana.Record().heroes().rbegin()->instanceid();
    ana.Call(Names::Heroes::RankUp,
             Format(R"({{"heroInstanceId": "{0}", "heroesToSacrifice": ["{1}"]}})", heirId, martyr.instanceid()));
    // The martyr stood in the first slot. The slot must neither stay empty nor name a hero that is
    // gone, so the heir stands there with its new rank, one above the martyr's.
    const auto fighter = KinfoldOf(ana).privateinfo().members(0).slots(0).hero();
    EXPECT_EQ(std::tuple(fighter.instanceid(), fighter.rank()), std::tuple(heirId, martyr.rank() + 1));
}

// The stage pays by the team that fights it, so none of the team is given up while it fights; and each stop tells the
// game where the server stands in the stream of the stage's random picks, once a bootstrap has seeded it.
TEST_F(GameServerTest, AHeroWhoFightsAStageIsNotGivenUpAndEachStopTellsWhereTheRewardsStreamStands) {
    const auto martyr = ana.Record().heroes(0);
    ana.Call(Names::Mission::Collect, Format(R"({{"currencies": {{"{0}": 1}}}})", martyr.contentid()));
    const std::string heirId = ana.Record().heroes().rbegin()->instanceid();
    const std::string rankUp =
        Format(R"({{"heroInstanceId": "{0}", "heroesToSacrifice": ["{1}"]}})", heirId, martyr.instanceid());
    const std::string stop = R"({"contentId": 1140001, "success": false})";
    // Nothing has bootstrapped this player yet, so there is no stream to report on. This is also
    // why the test must not ask for the kinfold earlier. A lost stop is accepted here although no
    // stage was started.
    EXPECT_FALSE(ana.Call(Names::Campaign::Stop, stop).has_rewardsstream());
    ana.Call(Names::Game::Bootstrap);

    // Sends the martyr to fight, which is what makes the rank-up below refuse to give it up.
    ana.Call(
        Names::Campaign::Start,
        Format(R"({{"contentId": 1140001, "chapter": 1, "stage": 1, "heroes": {{"1": "{0}"}}}})", martyr.instanceid()));
    // A rank-up changes the heir and removes the martyr; the comparison shows that the refusal did
    // neither.
    const auto before = ana.Record();
    EXPECT_THROW(ana.Call(Names::Heroes::RankUp, rankUp), Refusal);
    EXPECT_TRUE(MessageDifferencer::Equals(ana.Record(), before));
    const auto stopped = ana.Call(Names::Campaign::Stop, stop);
    ASSERT_TRUE(stopped.has_rewardsstream());
    // What the client is told has to be the very position that is saved in the player's record, or
    // its picks and the server's would drift apart.
    EXPECT_EQ(stopped.rewardsstream(), ana.Record().random_streams().at("CAMPAIGN_LOOP_REWARDS"));
    // The same request as the one refused above; only the stop in between has changed, so a hero
    // is held back just as long as its fight lasts.
    EXPECT_EQ(ana.Call(Names::Heroes::RankUp, rankUp).hero().rank(), martyr.rank() + 1);
}

TEST_F(GameServerTest, KinfoldRightsAreCheckedAndNobodyIsLeftWithoutOne) {
    namespace members = rpc::kinfolds::members;
    const std::string id = KinfoldOf(ana).publicinfo().id();
    // Ben and Ana both send this same body below, so the different answers can come only from who
    // is calling: an applicant cannot let himself in.
    const std::string bensApplication = Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", id, ben.Id());
    EXPECT_NE(ben.Call(Names::Kinfolds::Join, Field("kinfoldId", id)).status(), rpc::kinfolds::JoinResponse::SUCCESS);
    ben.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", id));
    EXPECT_FALSE(ben.Call(Names::Kinfolds::Applications::Accept, bensApplication).has_kinfold());
    EXPECT_EQ(ana.Call(Names::Kinfolds::Applications::Accept, bensApplication).mainloop().alliesbattleslots_size(), 2);

    EXPECT_EQ(ben.Call(Names::Kinfolds::Members::Kick, Field("memberUid", ana.Id())).status(),
              members::ERROR_PLAYER_NOT_LEADER_ROLE);
    // Ana is the only leader, and without her the kinfold would have nobody with the rights to run
    // it.
    EXPECT_EQ(ana.Call(Names::Kinfolds::Members::Demote, Field("memberUid", ana.Id())).status(),
              members::ERROR_LAST_LEADER);
    EXPECT_EQ(ana.Call(Names::Kinfolds::Members::Kick, Field("memberUid", ben.Id())).status(), members::SUCCESS);
    // A kicked player is not left without a kinfold: he is at once in another one.
    EXPECT_NE(KinfoldOf(ben).publicinfo().id(), id);
    EXPECT_EQ(KinfoldOf(ana).privateinfo().members(1).name(), "Stand-in");

    const std::string oldName = KinfoldOf(ana).publicinfo().name();
    // The name carries a quote and a piece of SQL. It has to be stored as plain text, which the
    // search then finds by a part of it and in another case.
    ana.Call(Names::Kinfolds::Create, Field("kinfoldName", "'); DROP TABLE players;"));
    EXPECT_EQ(ben.Call(Names::Kinfolds::SearchByName, Field("name", "drop")).result_size(), 1);
    // Ana left her first kinfold when she founded the new one, so its name can be taken again.
    EXPECT_EQ(ben.Call(Names::Kinfolds::CheckName, Field("name", oldName)).result(),
              rpc::kinfolds::NamecheckResponse::FREE);
}

// A kicked member's place goes to a stand-in, which the kinfold's members are told is no player and whose place counts
// as free: the kicked player is invited back into a kinfold whose five slots are held, and takes it.
TEST_F(GameServerTest, AStandInHoldsAKickedMembersPlaceUntilAPlayerTakesIt) {
    const std::string id = KinfoldOf(ana).publicinfo().id();
    const auto apart = [&](const std::string& uid) {
        return Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", id, uid);
    };
    std::vector<std::unique_ptr<test::ServerClient>> others;
    // The vector owns the two extra clients and keeps them for the whole test. The pointers in the
    // list stay valid while it grows, because growth moves the unique_ptrs and not the clients
    // that they point to.
    for (test::ServerClient* joining : {&ben, others.emplace_back(std::make_unique<test::ServerClient>(server)).get(),
                                        others.emplace_back(std::make_unique<test::ServerClient>(server)).get()}) {
        joining->Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", id));
        ana.Call(Names::Kinfolds::Applications::Accept, apart(joining->Id()));
    }
    ana.Call(Names::Kinfolds::Heroes::Add, Format(R"({{"instanceId": "{0}", "slotIndex": 4, "battlePosition": 5}})",
                                                  ana.Record().heroes(1).instanceid()));
    ana.Call(Names::Kinfolds::Members::Kick, Field("memberUid", ben.Id()));

    const auto standIns = [&] {
        std::vector<std::string> names;
        // Kept in a variable on purpose: KinfoldOf returns by value, and looping straight over the
        // members of the temporary would read them after it is gone.
        const auto kinfold = KinfoldOf(ana);
        for (const auto& member : kinfold.privateinfo().members()) {
            if (member.isstandin()) names.push_back(member.name());
        }
        return names;
    };
    EXPECT_EQ(standIns(), std::vector<std::string>{"Stand-in"});
    EXPECT_EQ(KinfoldOf(ana).publicinfo().membercount(), 3);
    EXPECT_EQ(ana.Call(Names::Kinfolds::Invitations::Invite, apart(ben.Id())).error(),
              rpc::kinfolds::invitations::InviteResponse::EMPTY);
    EXPECT_TRUE(ben.Call(Names::Kinfolds::Invitations::Accept, Field("kinfoldId", id)).has_kinfold());
    EXPECT_TRUE(standIns().empty());
    EXPECT_EQ(KinfoldOf(ana).publicinfo().membercount(), 4);
    EXPECT_EQ(KinfoldOf(ben).publicinfo().id(), id);
}

// Applying agrees to leave the kinfold one is in then: once the player has joined another, what they sent elsewhere
// ends, and no master can take them out of the one they joined with it.
TEST_F(GameServerTest, PendingApplicationsEndWhenTheirSenderJoinsAKinfold) {
    namespace applications = rpc::kinfolds::applications;
    test::ServerClient cara{server};
    const std::string anas = KinfoldOf(ana).publicinfo().id();
    const std::string caras = KinfoldOf(cara).publicinfo().id();
    const auto about = [](const std::string& kinfold, const std::string& uid) {
        return Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", kinfold, uid);
    };
    // Tells whether Ben is among the applicants that the kinfold's master is shown; it looks for
    // Ben whichever master asks.
    const auto listedBy = [&](test::ServerClient& master, const std::string& kinfold) {
        const auto listed = master.Call(Names::Kinfolds::Applications::Incoming, Field("kinfoldId", kinfold));
        return std::ranges::any_of(listed.incomingapplications(),
                                   [&](const auto& application) { return application.player().uid() == ben.Id(); });
    };
    ben.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", anas));
    ben.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", caras));
    // Both applications have to be pending first, or the checks after Cara's acceptance would pass
    // without showing anything.
    ASSERT_TRUE(listedBy(ana, anas) && listedBy(cara, caras));
    cara.Call(Names::Kinfolds::Applications::Accept, about(caras, ben.Id()));

    EXPECT_FALSE(listedBy(ana, anas));
    // The master may still have the old list on the screen, so a late acceptance must be answered
    // as not found and must leave Ben where he is.
    EXPECT_EQ(ana.Call(Names::Kinfolds::Applications::Accept, about(anas, ben.Id())).errors(),
              applications::AcceptResponse::ERROR_APPLICATION_NOT_FOUND);
    EXPECT_EQ(KinfoldOf(ben).publicinfo().id(), caras);
    const auto sent = ben.Call(Names::Kinfolds::Applications::Outgoing).outgoingapplications();
    EXPECT_TRUE(
        std::ranges::none_of(sent, [&](const auto& application) { return application.kinfold().id() == anas; }));
    // Applying again, from the kinfold joined, is asking to leave it.
    EXPECT_EQ(ben.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", anas)).errors(),
              applications::ApplyResponse::EMPTY);
    EXPECT_TRUE(ana.Call(Names::Kinfolds::Applications::Accept, about(anas, ben.Id())).has_kinfold());
    EXPECT_EQ(KinfoldOf(ben).publicinfo().id(), anas);
}

// Others send them, so what one kinfold or one player is sent is bounded: past the bound a new one is refused, with the
// status that the client shows for a full list where there is one, and answering one makes room again.
TEST_F(GameServerTest, ApplicationsToAKinfoldAndInvitationsToAPlayerAreBounded) {
    namespace applications = rpc::kinfolds::applications;
    namespace invitations = rpc::kinfolds::invitations;
    // The test's own figure for both limits on the server, so it has to change with them.
    constexpr int kBound = 50;
    const std::string anasKinfold = KinfoldOf(ana).publicinfo().id();
    const auto applicants = [&] {
        return ana.Call(Names::Kinfolds::Applications::Incoming, Field("kinfoldId", anasKinfold))
            .incomingapplications_size();
    };
    const auto invitationsOfBen = [&] {
        return ben.Call(Names::Kinfolds::Invitations::Incoming).incominginvitations_size();
    };
    // The townsfolk welcome every new player with a few of each.
    const int applied = applicants();
    // Counted beforehand because those already there take up room under the bound. If there were 3
    // applications, 47 of the 51 sent below would be accepted and the last 4 refused.
    const int invited = invitationsOfBen();
    std::vector<std::unique_ptr<test::ServerClient>> others;
    std::vector<int> applyReplies;
    std::vector<int> inviteReplies;
    // Goes round 51 times, one more than the bound, so the last one is past it even if nothing was
    // there before.
    for (int i = 0; i <= kBound; ++i) {
        test::ServerClient& other = *others.emplace_back(std::make_unique<test::ServerClient>(server));
        applyReplies.push_back(
            other.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", anasKinfold)).errors());
        // Every invitation comes from another player and kinfold, so no sender comes near a limit
        // on what is sent, and the refusal is due to what Ben has received.
        const std::string invite =
            Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", KinfoldOf(other).publicinfo().id(), ben.Id());
        inviteReplies.push_back(other.Call(Names::Kinfolds::Invitations::Invite, invite).error());
    }
    EXPECT_EQ(std::ranges::count(applyReplies, applications::ApplyResponse::EMPTY), kBound - applied);
    EXPECT_EQ(applyReplies.back(), applications::ApplyResponse::ERROR_RECEIVED_APPLY_LIMIT_MET);
    EXPECT_EQ(applicants(), kBound);
    EXPECT_EQ(std::ranges::count(inviteReplies, invitations::InviteResponse::EMPTY), kBound - invited);
    // Past the values that the client names, so it withdraws the invitation without a word that would mislead.
    EXPECT_GT(inviteReplies.back(), invitations::InviteResponse::ERROR_SENT_INVITE_LIMIT_MET);
    EXPECT_EQ(invitationsOfBen(), kBound);

    // The first client came in while there was room, so its application and invitation are among
    // those pending. Rejecting them frees one place in each list, and the last client, refused
    // before, can now take both.
    const test::ServerClient& first = *others.front();
    ana.Call(Names::Kinfolds::Applications::Reject,
             Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", anasKinfold, first.Id()));
    ben.Call(Names::Kinfolds::Invitations::Reject, Field("kinfoldId", KinfoldOf(*others.front()).publicinfo().id()));
    test::ServerClient& last = *others.back();
    EXPECT_EQ(last.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", anasKinfold)).errors(),
              applications::ApplyResponse::EMPTY);
    EXPECT_EQ(last.Call(Names::Kinfolds::Invitations::Invite,
                        Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", KinfoldOf(last).publicinfo().id(), ben.Id()))
                  .error(),
              invitations::InviteResponse::EMPTY);
}

// Kinfolds that players found get names of their own, however many already share the words of theirs.
TEST_F(GameServerTest, MadeUpKinfoldNamesStayDistinctAmongMany) {
    // A set drops duplicates, so it reaches the number of players only if no two names are the
    // same.
    std::set<std::string> names;
    constexpr int kPlayers = 400;
    for (int i = 0; i < kPlayers; ++i) {
        // The client object ends with each round, but its account and kinfold stay on the server,
        // so the choice of names has ever more taken ones to avoid.
        test::ServerClient player(server);
        names.insert(KinfoldOf(player).publicinfo().name());
    }
    EXPECT_EQ(Count(names), kPlayers);
}

// A hostile client may name its own rewards, but not more than the caps allow, and no request costs more the more the
// player holds.
TEST_F(GameServerTest, ARequestsCostIsBoundedAndWhatGoesBeyondIsRefused) {
    // Uses Send rather than Call, because the checks need the outcome and the exact reason instead
    // of an exception.
    const auto collect = [&](int currencyId, int amount) {
        return ana.Send(ana.Packet(
            {{Names::Mission::Collect.name, protocol::Pack(protocol::ParseJson<rpc::cheats::AddCurrenciesCheatRequest>(
                                                Format(R"({{"currencies": {{"{0}": {1}}}}})", currencyId, amount)))}}));
    };
    const int hero = ana.Record().heroes(0).contentid();
    const int gloves = test::ShippedContent()->GearTable()->GetIdFromSku("gear_tank_hands_rare");
    // One request with two entries of 1500 each. It is refused as a whole, while the smaller steps
    // of the loop below are let through.
    EXPECT_THAT(ana.Send(ana.Packet({{Names::Mission::Collect.name,
                                      protocol::Pack(protocol::ParseJson<rpc::cheats::AddCurrenciesCheatRequest>(Format(
                                          R"({{"currencies": {{"{0}": 1500, "{1}": 1500}}}})", hero, gloves)))}}))
                    .reason,
                testing::HasSubstr("cannot be given"));
    const int held = ana.Record().heroes_size();
    // Fills the roster to its cap in the largest steps allowed, the last one cut to what is left.
    // With 10 held, a cap of 100 and steps of 40, it would ask for 40, 40 and 10; a full last step
    // would be refused.
    for (int granted = held; granted < Inventory::kMostHeroes; granted += Inventory::kMostItemsAtOnce) {
        ASSERT_EQ(collect(hero, std::min<int>(Inventory::kMostItemsAtOnce, Inventory::kMostHeroes - granted)).outcome,
                  Outcome::Done);
    }
    const PacketResult full = collect(hero, 1);
    EXPECT_EQ(std::tuple(full.outcome, full.reason), std::tuple(Outcome::Refused, "There is no room for more heroes."));
    EXPECT_EQ(ana.Record().heroes_size(), Inventory::kMostHeroes);

    // Every hero's reply is about half a megabyte; seven of them would not fit in one message.
    const auto getHeroes = std::pair(Names::Heroes::Get.name, protocol::Pack(rpc::heroes::GetRequest()));
    const PacketResult tooLong = ana.Send(ana.Packet(std::vector(7, getHeroes)));
    EXPECT_EQ(tooLong.outcome, Outcome::Refused);
    EXPECT_THAT(tooLong.reason, testing::HasSubstr("too long"));
    // One such reply does fit, so it was the length of the seven together that was refused and not
    // the action.
    EXPECT_EQ(ana.Send(ana.Packet({getHeroes})).outcome, Outcome::Done);

    // One action over the limit, and not even the first is answered: the number is checked before
    // any of them runs. The reason checked below spells the limit out, so that text has to follow
    // the constant.
    const PacketResult tooMany = ana.Send(ana.Packet(std::vector(GameServer::kMostActionsAtOnce + 1, getHeroes)));
    EXPECT_EQ(std::tuple(tooMany.outcome, tooMany.response.actions_size()), std::tuple(Outcome::Refused, 0));
    EXPECT_THAT(tooMany.reason, testing::HasSubstr("at most 500 actions"));
    // A step's sku is free text that the client chooses, so its length is limited too; 200
    // characters are beyond it.
    EXPECT_THROW(
        ana.Call(Names::Tutorial::StepCompleted, Format(R"({{"tutorialStepSku": "{0}"}})", std::string(200, 's'))),
        Refusal);
}

// A refusal's earlier replies travel in a trailer that a client takes only up to a few kilobytes.
TEST_F(GameServerTest, ARefusalAfterLongRepliesKeepsOnlyTheActionsWhoseRepliesFitBesideIt) {
    const int gloves = test::ShippedContent()->GearTable()->GetIdFromSku("gear_tank_hands_rare");
    // 300 pieces of gear make the reply to the gear list far longer than a refusal may carry.
    ana.Call(Names::Mission::Collect, Format(R"({{"currencies": {{"{0}": 300}}}})", gloves));
    const std::int64_t coins = ana.Record().fungibles().at(kCoins);
    // The first action adds 5 coins, the second has the long reply, the third adds 7 and the last
    // is refused. Only the first reply fits, so only the first action stands: the player ends with
    // 5 more coins, not 12, and what the client is told agrees with what was saved.
    const auto packet = ana.Packet(
        {{Names::Mission::Collect.name, protocol::Pack(protocol::ParseJson<rpc::cheats::AddCurrenciesCheatRequest>(
                                            R"({"currencies": {"160001": 5}})"))},
         {Names::Gear::GetAll.name, protocol::Pack(rpc::gear::GetAllRequest())},
         {Names::Mission::Collect.name, protocol::Pack(protocol::ParseJson<rpc::cheats::AddCurrenciesCheatRequest>(
                                            R"({"currencies": {"160001": 7}})"))},
         {"heroes/levelUp", LevelUp(FirstHero(ben))}});
    const PacketResult first = ana.Send(packet);
    EXPECT_EQ(std::tuple(first.outcome, first.response.actions_size()), std::tuple(Outcome::Refused, 1));
    EXPECT_EQ(first.reason, "There is no such hero.");
    EXPECT_LE(first.response.ByteSizeLong(), GameServer::kLongestRefusedReply);
    EXPECT_EQ(ana.Record().fungibles().at(kCoins), coins + 5) << "the actions after the kept ones were not undone";

    // The packet sent again gets the stored answer, shortened in the same way, and does not add
    // the 5 a second time.
    const PacketResult again = ana.Send(packet);
    EXPECT_TRUE(again.outcome == first.outcome && MessageDifferencer::Equals(again.response, first.response));
    EXPECT_EQ(ana.Record().fungibles().at(kCoins), coins + 5);
}

// Two members' heroes may carry the same instance id, since a client names the heroes that it is rewarded with.
TEST_F(GameServerTest, AMembersHeroWithAnotherMembersHeroIdBlocksNothingOfTheirs) {
    const std::string id = KinfoldOf(ana).publicinfo().id();
    ben.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", id));
    ana.Call(Names::Kinfolds::Applications::Accept, Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", id, ben.Id()));
    const auto bens = ben.Record().heroes(1);
    // Ana reports a reward with the instance id of Ben's hero, so from here on both players own a
    // hero under the same id.
    ana.Call(Names::MainLoop::CollectRewards,
             Format(R"({{"rewards": {{"nonFungible": {{"{0}": {{"nonFungibleDtos": [{{"uuid": "{1}"}}]}}}}}}}})",
                    bens.contentid(), bens.instanceid()));
    const auto add = [&](test::ServerClient& client, int slot) {
        return client
            .Call(Names::Kinfolds::Heroes::Add,
                  Format(R"({{"instanceId": "{0}", "slotIndex": {1}, "battlePosition": {2}}})", bens.instanceid(), slot,
                         slot + 1))
            .status();
    };
    // Slots 2 and 3 take the two heroes with the one id, since they belong to different members.
    // The third call offers Ben's own hero again, and that is the real duplicate to refuse.
    EXPECT_EQ(add(ana, 2), rpc::kinfolds::heroes::AddResponse::SUCCESS);
    EXPECT_EQ(add(ben, 3), rpc::kinfolds::heroes::AddResponse::SUCCESS);
    EXPECT_EQ(add(ben, 4), rpc::kinfolds::heroes::AddResponse::ERROR_HERO_ALREADY_IN_KINFOLD);
    ana.Call(Names::Kinfolds::Heroes::Remove, R"({"slotIndex": 2})");
    ben.Call(Names::Kinfolds::Heroes::Remove, R"({"slotIndex": 3})");

    // Ana's hero goes back into a slot before Ben uses up his. A check by instance id alone would
    // find it there, and would either hold Ben's hero back or take the wrong one.
    ana.Call(Names::Kinfolds::Heroes::Add,
             Format(R"({{"instanceId": "{0}", "slotIndex": 2, "battlePosition": 3}})", bens.instanceid()));
    ben.Call(Names::Tutorial::StepCompleted,
             Format(R"({{"tutorialStepSku": "s", "rewardsConsumed": {{"nonFungible": {{"{0}": {{"nonFungibleDtos": )"
                    R"([{{"uuid": "{1}"}}]}}}}}}}})",
                    bens.contentid(), bens.instanceid()));
    // Counts by the id in both records: Ben's hero is gone and Ana's, with the same id, is still
    // there.
    EXPECT_EQ(std::ranges::count(ben.Record().heroes(), bens.instanceid(), &HeroDTO::instanceid), 0);
    EXPECT_EQ(std::ranges::count(ana.Record().heroes(), bens.instanceid(), &HeroDTO::instanceid), 1);
}

// The heroes a player has in their kinfold's slots come along into one they join, those at the front first, as far as
// its free slots go.
TEST_F(GameServerTest, AJoiningPlayersHeroesComeAlongAsFarAsTheKinfoldHasRoom) {
    // Puts the second hero into slot 1 and then swaps the positions, so that slot 0 stands at 2
    // and slot 1 at 1. The ids are returned front first, which is the order in which they should
    // come along.
    const auto fieldTwo = [&](test::ServerClient& client) {
        const std::string second = client.Record().heroes(1).instanceid();
        client.Call(Names::Kinfolds::Heroes::Add,
                    Format(R"({{"instanceId": "{0}", "slotIndex": 1, "battlePosition": 2}})", second));
        // The second one in front.
        client.Call(Names::Kinfolds::Heroes::SetBattlePosition, R"({"positions": {"0": 2, "1": 1}})");
        return std::vector{second, FirstHero(client)};
    };
    // Keyed by battle position, and only with the slots of the client's own member entry, as the
    // kinfold lists those of the others too.
    const auto heroesOf = [&](test::ServerClient& client) {
        std::map<int, std::string> byPosition;
        const auto kinfold = KinfoldOf(client);
        for (const auto& member : kinfold.privateinfo().members()) {
            if (member.uid() != client.Id()) continue;
            for (const auto& slot : member.slots()) {
                byPosition[slot.battleposition()] = slot.hero().instanceid();
            }
        }
        return byPosition;
    };
    const std::string harbour = ana.Call(Names::Kinfolds::SearchByName, Field("name", "Harbour")).result(0).id();
    const auto join = [&](test::ServerClient& client) {
        return client.Call(Names::Kinfolds::Join, Field("kinfoldId", harbour)).status();
    };

    // Two townsfolk hold two of the five slots.
    const std::vector<std::string> bens = fieldTwo(ben);
    ASSERT_EQ(join(ben), rpc::kinfolds::JoinResponse::SUCCESS);
    // Positions 1 and 2 are taken by the townsfolk, so Ben's front hero gets 3 and his other one
    // 4.
    EXPECT_EQ(heroesOf(ben), (std::map<int, std::string>{{3, bens[0]}, {4, bens[1]}}));

    const std::vector<std::string> anas = fieldTwo(ana);
    ASSERT_EQ(join(ana), rpc::kinfolds::JoinResponse::SUCCESS);
    // Only position 5 is left. Ana's front hero takes it and her second stays out, but she still
    // becomes a member, the fourth with the two townsfolk and Ben.
    EXPECT_EQ(heroesOf(ana), (std::map<int, std::string>{{5, anas[0]}}));
    EXPECT_EQ(KinfoldOf(ana).privateinfo().members_size(), 4);
}

// Members of one kinfold save it side by side; no kill that either reports may be lost.
TEST_F(GameServerTest, PlayersWhoShareRecordsAndPlayAtOnceLoseNoneOfEachOthersChanges) {
    const std::string id = KinfoldOf(ana).publicinfo().id();
    ben.Call(Names::Kinfolds::Applications::Apply, Field("kinfoldId", id));
    ana.Call(Names::Kinfolds::Applications::Accept, Format(R"({{"kinfoldId": "{0}", "uuid": "{1}"}})", id, ben.Id()));
    // The count at the start, taken after Ben has joined, so that the difference at the end comes
    // only from the syncs.
    const std::int64_t kills = ana.Call(Names::MainLoop::Get).mainloop().killcount();
    constexpr int kSyncs = 150;
    const auto play = [&](test::ServerClient& client) {
        for (int i = 0; i < kSyncs; ++i) {
            client.Call(Names::MainLoop::Sync,
                        R"({"killedEnemies": [1, 2], "rewardsToSync": {"rewards": {"160001": 1}}})");
        }
    };
    // Each client is used by one thread only; what the two threads share is the server and the
    // kinfold's record.
    std::thread other(play, std::ref(ben));
    play(ana);
    other.join();
    // Every sync reports 2 kills and two players send 150 each, so 2 * 2 * 150 = 600 are expected.
    // If one save had overwritten another made from the same earlier state, the count would be
    // lower.
    EXPECT_EQ(ana.Call(Names::MainLoop::Get).mainloop().killcount(), kills + 4 * kSyncs);
}

// Its pages whole, the database could otherwise open and then fail every packet of that player or kinfold for good.
TEST(GameServerRecords, ADatabaseWithARecordThatCannotBeReadIsDamaged) {
    const SteppedClock clock;
    for (const bool kinfold : {false, true}) {
        const TemporaryFolder folder;
        std::string id;
        {
            // The inner scope closes the server before the database is opened directly, as the
            // folder can be open only once at a time. The id is copied out first because it is
            // needed after the client is gone.
            GameServer server(folder.Location(), false);
            test::ServerClient ana(server);
            id = kinfold ? ana.Record().kinfold_id() : ana.Id();
        }
        {
            Database database(folder.Location());
            const Database::Blob damaged{"\x0a\xff\xff\xff\xff\x0f"};
            // The parameters go in the order of the question marks, the record first and then the
            // id. Only the record's bytes change, so the database itself stays readable.
            database.Run(
                kinfold ? "UPDATE kinfolds SET record = ? WHERE id = ?" : "UPDATE players SET record = ? WHERE id = ?",
                {damaged, id});
        }
        try {
            GameServer server(folder.Location(), false);
            // Reached only if the constructor did not throw, which means that the damage went
            // unnoticed at the start.
            ADD_FAILURE() << "The server opened over a damaged record of " << id;
        } catch (const DamagedDatabaseException& failure) {
            EXPECT_THAT(failure.what(), testing::HasSubstr("the record " + id + " cannot be read"));
        }
    }
}

// An address makes a few accounts at once and then one every few minutes; a prefix spread over many addresses, as a
// host that takes a /64 after another from its /48 does, is held by the prefix's quota, which leaves its own to an
// address of another prefix.
TEST(AccountQuota, AnAddressMakesAFewAccountsAtOnceAndThenOneEveryFewMinutesAndAPrefixTenTimesAsMany) {
    SteppedClock clock;
    AccountQuota quota;
    const std::string prefix = "ipv4:10.0.0.0/24";
    for (int i = 0; i < AccountQuota::kAtOnce; ++i) {
        ASSERT_TRUE(quota.Take("ipv4:10.0.0.7", prefix)) << i;
    }
    EXPECT_FALSE(quota.Take("ipv4:10.0.0.7", prefix));
    EXPECT_TRUE(quota.Take("ipv4:10.0.0.8", prefix));
    // Exactly the time for one account, so the next one is granted and the one after it refused;
    // the whole first allowance does not come back at once.
    clock.Advance(AccountQuota::kSecondsEach);
    EXPECT_TRUE(quota.Take("ipv4:10.0.0.7", prefix));
    EXPECT_FALSE(quota.Take("ipv4:10.0.0.7", prefix));

    const std::string site = "ipv6:[2001:db8:1::]/48";
    int made = 0;
    for (int i = 0; i < 200; ++i) {
        // Each address goes on until it has its share or is refused. 1000 + i gives 200 different
        // /64s of one /48, which without the prefix's quota would make 200 times kAtOnce accounts.
        for (int j = 0; j < AccountQuota::kAtOnce && quota.Take(Format("ipv6:[2001:db8:1:{0}::]/64", 1000 + i), site);
             ++j)
            ++made;
    }
    EXPECT_EQ(made, AccountQuota::kAtOnceForPrefix);
    EXPECT_TRUE(quota.Take("ipv6:[2001:db8:2::]/64", "ipv6:[2001:db8:2::]/48"));
    clock.Advance(AccountQuota::kSecondsEachForPrefix);
    // Neither address was used above, so their own quotas are untouched. The time that has passed
    // gives the whole prefix one account: the first address takes it and the second is refused.
    EXPECT_TRUE(quota.Take("ipv6:[2001:db8:1:ffff::]/64", site));
    EXPECT_FALSE(quota.Take("ipv6:[2001:db8:1:fffe::]/64", site));

    for (const auto& [peer, address, of] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"ipv4:10.0.0.7:51234", "ipv4:10.0.0.7", "ipv4:10.0.0.0/24"},
             {"ipv6:[::1]:7700", "ipv6:[::]/64", "ipv6:[::]/48"},
             {"ipv6:%5B2001:db8::5%5D:7700", "ipv6:[2001:db8::]/64", "ipv6:[2001:db8::]/48"},
             {"ipv6:[2001:db8:1:2::6:7]:7701", "ipv6:[2001:db8:1:2::]/64", "ipv6:[2001:db8:1::]/48"},
             {"ipv6:[::ffff:10.0.0.7]:7700", "ipv4:10.0.0.7", "ipv4:10.0.0.0/24"},
             {"ipv6:[fe80::1]", "ipv6:[fe80::]/64", "ipv6:[fe80::]/48"},
             {"unix:/tmp/socket", "unix:/tmp/socket", "unix:/tmp/socket"}}) {
        EXPECT_EQ(AddressOf(peer), address) << peer;
        EXPECT_EQ(PrefixOf(peer), of) << peer;
    }
}

// Fills a request with a mixture of real ids and rubbish.
class Mutator {
public:
    // Empty, short, a wildcard of SQL's LIKE and overlong. It is public so that a test can add ids
    // that exist, which lets requests get further than a failed lookup.
    std::vector<std::string> texts = {"", "x", "%", std::string(300, 'a')};
    Random random{7};

    // Walks the fields by reflection, so new request types need no code here, and goes into nested
    // messages by calling itself. A single field is set once; a repeated one gets 0 to 2 entries,
    // as the upper end of Range is not included. The recursion ends because request types do not
    // hold themselves in a single field; one that did would never finish.
    void Fill(pb::Message& message) {
        static constexpr std::array kNumbers = {-1,     0,      1,      2,      5,       20001,     160001,
                                                160002, 200001, 500001, 500002, 1140001, INT32_MAX, INT32_MIN};
        const pb::Reflection& access = *message.GetReflection();
        for (int i = 0; i < message.GetDescriptor()->field_count(); ++i) {
            const pb::FieldDescriptor* field = message.GetDescriptor()->field(i);
            const bool many = field->is_repeated();
            for (int left = many ? random.Range(0, 3) : 1; left > 0; --left) {
                const int number = kNumbers.at(random.Range(0, Count(kNumbers)));
                const std::string& text = texts.at(random.Range(0, Count(texts)));
                switch (field->cpp_type()) {
                    case pb::FieldDescriptor::CPPTYPE_MESSAGE:
                        Fill(many ? *access.AddMessage(&message, field) : *access.MutableMessage(&message, field));
                        break;
                    case pb::FieldDescriptor::CPPTYPE_STRING:
                        many ? access.AddString(&message, field, text) : access.SetString(&message, field, text);
                        break;
                    case pb::FieldDescriptor::CPPTYPE_INT32:
                        many ? access.AddInt32(&message, field, number) : access.SetInt32(&message, field, number);
                        break;
                    case pb::FieldDescriptor::CPPTYPE_INT64:
                        // The largest 32-bit number stands for the largest 64-bit one here, so
                        // that wide fields are tried at their own limit as well.
                        access.SetInt64(&message, field, number == INT32_MAX ? INT64_MAX : number);
                        break;
                    // In C++ the remainder keeps the sign, so the value lies between -2 and 2:
                    // 160001 gives 2 and -1 stays -1, which need not be a value that the enum
                    // names.
                    case pb::FieldDescriptor::CPPTYPE_ENUM: access.SetEnumValue(&message, field, number % 3); break;
                    default: break;
                }
            }
        }
    }
};

TEST_F(GameServerTest, EveryActionThatTheClientSendsIsAnsweredAndDeveloperOnesOnlyWithTheSwitch) {
    TemporaryFolder devFolder;
    // Has a folder of its own, since the fixture's server keeps the other one open.
    GameServer devServer(devFolder.Location(), true);
    test::ServerClient dev{devServer};
    std::vector<std::string_view> unanswered;
    std::vector<std::string_view> answeredWithoutSwitch;
    for (const protocol::ActionInfo& action : protocol::ActionTable()) {
        const pb::Any arguments = protocol::Pack(*std::unique_ptr<pb::Message>(action.request->New()));
        const std::string noSuchAction = "There is no such action on this server.";
        // Any other reason counts as an answer, as do refusals of the empty arguments sent here;
        // the question is only whether the server knows the action. The text is compared whole, so
        // it has to match the server's to the letter, or the list would stay empty.
        if (dev.Send(dev.Packet({{action.name, arguments}})).reason == noSuchAction) unanswered.push_back(action.name);
        // The same action goes to the server without the switch, which has to deny knowing it in
        // the same words as an action that does not exist.
        if ((action.kind == protocol::ActionKind::Cheat || action.kind == protocol::ActionKind::Test) &&
            ana.Send(ana.Packet({{action.name, arguments}})).reason != noSuchAction)
            answeredWithoutSwitch.push_back(action.name);
    }
    // No part of the game sends these.
    EXPECT_THAT(unanswered,
                testing::UnorderedElementsAre("heroes/add", "heroes/addMultiple", "cheat/campaign/stage",
                                              "cheat/campaign/chapter", " testing/kinfolds/heroes/levelUpCost",
                                              "testing/kinfolds/heroes/validRankUp", "testing/rewards/parse",
                                              "reward/apply", "settings/mainLoop", "echo", "generate/creatures"));
    EXPECT_THAT(answeredWithoutSwitch, testing::IsEmpty());
}

TEST_F(GameServerTest, MutatedPacketsNeitherCrashItNorCorruptAnAccount) {
    // Ana sends all the packets, yet Ben's ids are among the texts; this copy shows at the end
    // whether any of them reached his heroes.
    const auto bensHeroes = ben.Record().heroes();
    Mutator mutator;
    mutator.texts.insert(mutator.texts.end(),
                         {ana.Id(), ben.Id(), FirstHero(ana), FirstHero(ben), ana.Record().heroes(1).instanceid(),
                          ana.Record().kinfold_id(), ben.Record().kinfold_id()});
    int done = 0;
    for (int i = 0; i < 10'000; ++i) {
        const protocol::ActionInfo& action =
            protocol::ActionTable()[mutator.random.Range(0, Count(protocol::ActionTable()))];
        const std::unique_ptr<pb::Message> request(action.request->New());
        // Other kinds of action are sent with empty arguments.
        if (action.kind == protocol::ActionKind::Game) mutator.Fill(*request);
        pb::Any arguments = protocol::Pack(*request);
        // Every tenth packet has its arguments cut to half their bytes, which tries the parsing
        // itself and not only the values.
        if (i % 10 == 0) arguments.mutable_value()->resize(arguments.value().size() / 2);
        done += ana.Send(ana.Packet({{action.name, arguments}})).outcome == Outcome::Done ? 1 : 0;
    }
    // Keeps the test meaningful: if nearly everything were refused early, the checks below would
    // hold without the actions having been tried.
    EXPECT_GT(done, 2000);
    const auto bootstrap = ana.Call(Names::Game::Bootstrap);
    // No mixture of amounts, the largest and smallest included, may leave a balance below zero.
    for (const auto& [currency, amount] : bootstrap.profile().fungibles()) {
        EXPECT_GE(amount, 0) << currency;
    }
    EXPECT_GT(ana.Call(Names::MainLoop::Get).mainloop().alliesbattleslots_size(), 0);
    EXPECT_TRUE(std::ranges::equal(ben.Record().heroes(), bensHeroes,
                                   [](const auto& a, const auto& b) { return MessageDifferencer::Equals(a, b); }));
}

// A full or read-only disk is no failure of the program: the client is told to try again later.
// Each caller waits for its own work and gets its own failure, however many call at once.
TEST(SlowLane, RunsEachCallersWorkAtALowerPriorityAndGivesBackItsFailure) {
    SlowLane lane(2);
    std::atomic<int> ran = 0;
    std::atomic<int> quick = 0;
    // Sized beforehand, and each caller writes only its own element, so the threads need no lock;
    // the two counters are shared and therefore atomic.
    std::vector<std::string> failures(8);
    {
        // A jthread joins when it is destroyed, so the end of this scope waits for all callers
        // before anything is checked.
        std::vector<std::jthread> callers;
        for (int i = 0; i < Count(failures); ++i) {
            // The index is copied because the loop changes it while the threads run; the rest
            // outlives them and is taken by reference.
            callers.emplace_back([&, i] {
                try {
                    lane.Run([&] {
                        ++ran;
                        // On Linux the nice value belongs to the single thread, and above 0 means
                        // a lower priority. Work that runs at 0 or less is counted, and none is
                        // expected.
                        if (getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())) <= 0) ++quick;
                        if (i % 2 == 1) throw IoException(Format("disk full {0}", i));
                    });
                } catch (const IoException& failure) {
                    failures[i] = failure.what();
                }
            });
        }
    }
    EXPECT_EQ(ran, 8);
    EXPECT_EQ(quick, 0);
    // Odd callers throw and even ones do not. The number in each text shows that the failure came
    // back to the caller whose work it was, and not to another who was waiting.
    EXPECT_THAT(failures,
                testing::ElementsAre("", "disk full 1", "", "disk full 3", "", "disk full 5", "", "disk full 7"));
}

// An answer handed on once a packet or a session is on the disk that throws ends only its own call: the server and
// the thread that syncs go on, and the failure is logged.
TEST_F(GameServerTest, AnAnswerThatThrowsFailsAlone) {
    // Made before the calls, so that it is there when their failures are logged.
    const test::LogCapture log;
    EXPECT_NO_THROW(
        server.Execute(ana.Id(), ana.session.sessiontoken(), ana.Packet({}),
                       [](PacketResult, std::exception_ptr) { throw std::logic_error("a slip in one answer"); }));
    EXPECT_NO_THROW(server.StartSession(ben.Id(), [](std::optional<qs::SessionResponse>, std::exception_ptr) {
        throw std::logic_error("a slip in another");
    }));
    // A new client has to log in and have a packet saved and answered, which would not work if
    // either exception had ended the thread that syncs. The log is read only after that, as the
    // answers may be given on that thread.
    test::ServerClient carl(server);
    EXPECT_EQ(carl.Send(carl.Packet({})).outcome, Outcome::Done);
    EXPECT_TRUE(log.Has("a slip in one answer"));
    EXPECT_TRUE(log.Has("a slip in another"));
}

TEST(ServerAnswers, AFailingDiskIsUnavailableAndAnyOtherFailureInternal) {
    const test::LogCapture log;
    ConnectionUses uses;
    const grpc::ServerContext call;
    // The return type is written out because a body that only throws would be deduced as void.
    // UNAVAILABLE tells the client that trying again may help, INTERNAL that the fault is the
    // server's own.
    EXPECT_EQ(Answer(uses, call, []() -> grpc::Status { throw IoException("disk full"); }).error_code(),
              grpc::StatusCode::UNAVAILABLE);
    EXPECT_EQ(Answer(uses, call, []() -> grpc::Status { throw std::logic_error("slip"); }).error_code(),
              grpc::StatusCode::INTERNAL);
    EXPECT_TRUE(log.Has("disk full"));
}

}  // namespace
}  // namespace kinfolds::server
