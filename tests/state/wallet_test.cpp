/*
 * Follows currency from its sources into the player's balances and collections: direct wallet
 * calls, the server's bootstrap, cheats, transactions, loop rewards and idle claims. Fungible
 * currencies become amounts, while unique ones become heroes or gear with their own ids. The tests
 * watch chosen events and compare them in order, along with the balances and the number of logged
 * errors. Watching usually starts after the setup, so that earlier changes stay out of the lists.
 * Time comes from the fixture's clock, which lets timestamps be compared exactly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "campaigns/campaignActions.pb.h"
#include "cheats/cheats.pb.h"
#include "state/records/persistence_data_rewards.h"
#include "state/rewards/afk_reward_service.h"
#include "state/wallet/transactions_service.h"
#include "state_test.h"

namespace kinfolds::state {
namespace {

using foundation::CurrencyMessageData;

constexpr auto kSource = ICurrencyService::Source::Test;
constexpr auto kLocation = ICurrencyService::Location::Test;

using WalletTest = StateTest;

TEST_F(WalletTest, AShortBalanceStopsAtZeroWhileAnalyticsHearsTheFullAmount) {
    journal->Watch(*messenger, {Events::CurrencyChanged});
    // Without a balance even a request for 0 is answered with no.
    EXPECT_FALSE(wallet->HasEnough("sc", 0));
    wallet->Add("sc", 30, kSource, kLocation, "t1");
    // 50 are asked for and 30 are there. The balance stops at 0 and the event reports the real
    // change of -30, while analytics records the 50 that were requested.
    wallet->Subtract("sc", 50, ICurrencyService::Source::ShopPurchase, ICurrencyService::Location::HeroShop, "t2");
    EXPECT_EQ(wallet->GetAmount("sc"), 0u);
    EXPECT_EQ(journal->Last<CurrencyMessageData>(Events::CurrencyChanged).amount, -30);
    EXPECT_EQ(
        analytics->Sent(VmbAnalyticsEventID::EconomyVirtualTransaction).back(),
        "{instanceId:-1, virtualAmount:50, virtualSign:spent, virtualBalance:0, virtualName:sc, "
        "virtualType:currency_plain, virtualSubType:, playerProgression:1, totalUsdSpent:0, virtualTransactionId:t2, "
        "virtualSource:ShopPurchase, virtualLocation:HeroShop, virtualDiscount:0, virtualDiscountName:undefined}");
}

TEST_F(WalletTest, BadRequestsAreLoggedAndChangeNothing) {
    journal->Watch(*messenger, {Events::CurrencyChanged});
    wallet->Add("sc", 0, kSource, kLocation, "t");
    wallet->Add("nothing", 5, kSource, kLocation, "t");
    // sc is an amount, not a unique currency, so it cannot carry an instance id.
    wallet->AddUniqueWithId(CurrencyId("sc"), "id", kSource, kLocation, "t");
    wallet->RemoveUnique("hero_volt", "stranger", kSource, kLocation, "t");
    // Four requests but three errors, so one of them is turned down without an error.
    EXPECT_THAT(log.Errors(), SizeIs(3));
    EXPECT_THAT(journal->lines, IsEmpty());
    EXPECT_EQ(wallet->GetAmount("sc"), 0u);
}

TEST_F(WalletTest, UniqueCurrenciesBecomeHeroesAndGear) {
    journal->Watch(*messenger, {Events::CurrencyChanged, Events::HeroesCollectionUpdated, Events::NewHeroDiscovered});
    // Two copies of the same hero are added one after the other, each with its own events.
    // NewHeroDiscovered comes with the first copy only, and the hero is queued once for showing.
    const auto created = wallet->Add("hero_volt", 2, kSource, kLocation, "t");
    EXPECT_THAT(journal->Take(), ElementsAre("HeroesCollectionUpdated", "NewHeroDiscovered", "CurrencyChanged",
                                             "HeroesCollectionUpdated", "HeroesCollectionUpdated", "CurrencyChanged",
                                             "HeroesCollectionUpdated"));
    EXPECT_THAT(heroes->newHeroesPendingToShow, ElementsAre(CurrencyId("hero_volt")));
    const auto hero = heroes->heroesPersistenceData()->RequireHero(created.at(1)->instanceId);

    const auto piece = wallet->AddUnique(CurrencyId("gear_damage_hands_rare"), kSource, kLocation, "t");
    gear->PerformEquipGearClient(hero->instanceId, piece->instanceId);
    ASSERT_THAT(hero->equippedGear(), SizeIs(1));
    // Asking for 5 when one is owned removes that one and returns it. The piece was equipped, so
    // it also has to leave the hero; otherwise the hero would refer to gear that is gone.
    EXPECT_THAT(wallet->Subtract("gear_damage_hands_rare", 5, kSource, kLocation, "t"), ElementsAre(piece));
    EXPECT_THAT(hero->equippedGear(), IsEmpty());
    EXPECT_THAT(gear->gearPersistenceData()->GetAllGear(), IsEmpty());
}

TEST_F(WalletTest, TheBootstrapReplacesEveryFungibleBalanceSilently) {
    SetBalance("hc", 9);
    journal->Watch(*messenger, {Events::CurrencyChanged});
    // The map replaces the fungible balances instead of adding to them, so the 9 hc, which it does
    // not list, drop to 0. The unique hero_volt and the unknown id 42 are logged and skipped, and
    // no event is sent.
    wallet->ProcessBootstrapResponse({{CurrencyId("sc"), 100}, {CurrencyId("hero_volt"), 1}, {42, 1}});
    EXPECT_EQ(wallet->GetAmount("sc"), 100u);
    EXPECT_EQ(wallet->GetAmount("hc") + wallet->GetAmount("hero_volt"), 0u);
    EXPECT_THAT(log.Errors(), SizeIs(2));
    EXPECT_THAT(journal->lines, IsEmpty());
}

TEST_F(WalletTest, ANegativeGiftIsSkippedAndASubtractionMayHaveEitherSign) {
    wallet->SendCheatAddCurrenciesRequest({{CurrencyId("sc"), 70}}, {});
    rpc::cheats::AddCurrenciesCheatResponse given;
    // The balance follows the reply and not the request. A negative amount in a gift is logged and
    // skipped, so it cannot turn into a withdrawal.
    given.mutable_givencurrencies()->mutable_fungible()->insert({{CurrencyId("sc"), 70}, {CurrencyId("hc"), -5}});
    network->Reply(NetworkActionsCheatNames::Cheat::Currencies::Add, given);
    EXPECT_EQ(wallet->GetAmount("hc"), 0u);
    EXPECT_TRUE(log.Has("negative amount"));

    wallet->SendCheatSubtractCurrenciesRequest({{CurrencyId("sc"), 20}}, {});
    rpc::cheats::SubtractCurrenciesCheatResponse taken;
    (*taken.mutable_subtractedcurrencies()->mutable_fungible())[CurrencyId("sc")] = -20;
    network->Reply(NetworkActionsCheatNames::Cheat::Currencies::Subtract, taken);
    EXPECT_EQ(wallet->GetAmount("sc"), 50u);
}

TEST_F(WalletTest, ATransactionPaysAllOrNothing) {
    struct Notices : ITextNotifier {
        void ShowTextNotification(const std::string&) override { ++shown; }
        int shown = 0;
    };
    const auto notices = std::make_shared<Notices>();
    TransactionsService transactions(wallet, notices);
    SetBalance("sc", 10);
    SetBalance("hc", 1);
    int paid = 0;
    // The sc part could be paid, but the hc part is one short. Nothing is taken, the callback does
    // not run and one notification appears.
    transactions.Begin(PriceOf("sc:10;hc:2"), kSource, kLocation, [&] { ++paid; });
    EXPECT_EQ(std::tuple(paid, notices->shown, wallet->GetAmount("sc")), std::tuple(0, 1, 10u));
    // A price that equals the balance exactly is affordable and leaves zero.
    transactions.Begin(PriceOf("sc:10;hc:1"), kSource, kLocation, [&] { ++paid; });
    EXPECT_EQ(std::tuple(paid, notices->shown, wallet->GetAmount("sc")), std::tuple(1, 1, 0u));
}

using RewardsTest = StateTest;

TEST_F(RewardsTest, ACollectionKeepsTheIdsAndSubstatsThatWereSent) {
    battle::RewardPackResult pending;
    pending.Add("sc", 40);
    pending.Add("gear_tank_hands_mythic", 3);
    pending.Add("no_such_currency", 1);
    // Ids and substats are fixed here, before anything is confirmed. The confirmation below has to
    // store these values rather than roll new ones, or the player's gear would differ from the
    // collection that was sent.
    const auto sent = rewards->GenerateUUIDs(pending);
    journal->Watch(*messenger, {Events::MainLoopRewardsCollected});
    rewards->ConfirmCollectMainLoopsRewards(sent);

    EXPECT_THAT(journal->lines,
                ElementsAre("obtained from main_loop", "loop_kinfold_collect_reward +1", "MainLoopRewardsCollected"));
    EXPECT_EQ(wallet->GetAmount("sc"), 40u);
    EXPECT_EQ(wallet->GetAmount("gear_tank_hands_mythic"), 3u);
    size_t substats = 0;
    for (const auto& item : sent.nonFungibles().at(CurrencyId("gear_tank_hands_mythic"))) {
        EXPECT_EQ(gear->gearPersistenceData()->RequireGear(item.uuid)->subStatsLevel, item.substats);
        substats += item.substats->size();
    }
    // Makes sure the comparison above had substats to compare and did not just match empty lists.
    EXPECT_GT(substats, 0u);
    EXPECT_EQ(persistence->GetPersistence<PersistenceDataRewards>()->GetLastTimeRewardCollected(), clock.UtcNow());
    // The one error is for no_such_currency, which is dropped while the rest is kept.
    EXPECT_THAT(log.Errors(), SizeIs(1));
}

TEST_F(RewardsTest, AnEntryTheWalletRefusesIsSkippedAndTheRestIsApplied) {
    CurrenciesCollection confirmed;
    // The first two entries are refused, sc because it is not unique and 424242 because it has no
    // content row. Each logs an error, and the hero and the 12 sc behind them still arrive.
    confirmed.AddNonFungible(CurrencyId("sc"), "not-unique");
    confirmed.AddNonFungible(424242, "no-row");
    confirmed.AddNonFungible(CurrencyId("hero_volt"), "volt-1");
    confirmed.AddFungible(CurrencyId("sc"), 12);
    journal->Watch(*messenger, {Events::SecondaryLoopRewardsProcessed});
    rewards->ConfirmCollectSecondaryLoopsRewards(7, confirmed);

    EXPECT_THAT(journal->lines, ElementsAre("obtained from secondary_loop", "SecondaryLoopRewardsProcessed"));
    EXPECT_EQ(wallet->GetAmount("sc"), 12u);
    EXPECT_NE(heroes->heroesPersistenceData()->GetHero("volt-1"), nullptr);
    EXPECT_THAT(log.Errors(), SizeIs(2));
}

TEST_F(RewardsTest, PotentialRewardsTakeEveryBranchAtItsMost) {
    // Counts both weighted sc options, 10 + 20 = 30, although a real draw could pick one, and
    // takes the top of the hc range from 2 to 5.
    EXPECT_THAT(rewards->GetAllPotentialRewards("A[P[sc:10(50);sc:20(50)];hc:{2:5}]"),
                ElementsAre(std::pair{"sc", 30u}, std::pair{"hc", 5u}));
}

TEST_F(RewardsTest, OnlySomeStreamsKeepTheServersSeedAndNoneIsEverMissing) {
    // Both streams are sent the seed 5, but the missions stream ignores it and takes the clock's
    // ticks.
    random->InitializeSeeds({{RandomService::MainLoopRewardsKey, 5}, {RandomService::MissionsKey, 5}});
    EXPECT_EQ(random->Item(RandomService::MainLoopRewardsKey)->GetSeed(), 5);
    EXPECT_EQ(random->Item(RandomService::MissionsKey)->GetSeed(), DateTime::Now().Ticks());
    // A stream nobody seeded is created on first use and then kept, so asking again returns the
    // same object and does not log a second error.
    const auto unseeded = random->Item(RandomService::GearKey);
    ASSERT_NE(unseeded, nullptr);
    EXPECT_EQ(random->Item(RandomService::GearKey), unseeded);
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("The seed 'GEAR' is not registered")));
    // The campaign's rewards come from the clock only when the server, which would draw them in step, sent no seed.
    EXPECT_EQ(random->Item(RandomService::CampaignLoopRewardsKey)->GetSeed(), DateTime::Now().Ticks());
    // A later seed replaces the one taken from the clock. The error count below is still 1, so
    // running the campaign stream without a seed is not treated as an error.
    random->InitializeSeeds({{RandomService::CampaignLoopRewardsKey, 7}});
    EXPECT_EQ(random->Item(RandomService::CampaignLoopRewardsKey)->GetSeed(), 7);
    EXPECT_EQ(log.Errors().size(), 1U);
}

// Keeps the collection times in a map and reports stage 3 for any campaign. at() throws for an
// unknown campaign, so the service has to ask HasCampaignLoopData before it reads or writes a
// time.
struct IdleRecord : ICampaignIdleRecord {
    bool HasCampaignLoopData(int id) const override { return collectedAt.contains(id); }
    int GetCurrentLoopStage(int) const override { return 3; }
    DateTime GetLastTimeAFKRewardCollect(int id) const override { return collectedAt.at(id); }
    void SetLastTimeAFKRewardCollect(int id, DateTime dateTime) override { collectedAt.at(id) = dateTime; }

    std::map<int, DateTime> collectedAt;
};

// Elapsed time makes rewards pending, but the server's reply decides what is paid. A failed claim
// keeps the 600 seconds, so the player can claim again without losing them. A successful one pays
// the 7 sc granted and restarts the count.
TEST_F(RewardsTest, AnIdleClaimPaysWhatTheServerGrantsAndOnlyThen) {
    const auto record = std::make_shared<IdleRecord>();
    AFKRewardService idle(*catalog, record, network, messenger, wallet, progressRecorder);
    journal->Watch(*messenger, {Events::AFKRewardsProcessed});
    record->collectedAt[1] = clock.UtcNow();
    clock.Advance(600);
    EXPECT_GT(idle.GetPendingRewards(1).GetAmount("sc"), 0u);

    idle.ClaimPendingRewards(1);
    EXPECT_EQ(network->flushCount, 1);
    network->Fail(Actions::Campaign::AFKCollect);
    EXPECT_EQ(idle.GetSecondsSinceLastCollect(1), 600u);

    rpc::campaigns::AFKCollectResponse response;
    response.mutable_givencurrencies()->mutable_fungible()->insert({{CurrencyId("sc"), 7}, {CurrencyId("xp"), 0}});
    // Campaign 2 has no record. Its claim is still paid, giving 2 * 7 = 14 sc in total, but no
    // time is stored: its last collection reads as MaxValue and its elapsed time as 0.
    for (const int campaignId : {1, 2}) {
        idle.ClaimPendingRewards(campaignId);
        network->Reply(Actions::Campaign::AFKCollect, response);
        EXPECT_THAT(journal->Take(), ElementsAre("obtained from afk", "AFKRewardsProcessed"));
        EXPECT_EQ(idle.GetSecondsSinceLastCollect(campaignId), 0u);
    }
    EXPECT_EQ(wallet->GetAmount("sc"), 14u);
    EXPECT_EQ(idle.GetLastTimeAFKRewardCollect(2), DateTime::MaxValue());
    EXPECT_THAT(log.Errors(), SizeIs(1));
}

}  // namespace
}  // namespace kinfolds::state
