/*
 * Exercises the gear controller, the upgrade screen, the info and equip popups, the gear list, the
 * stat rows and the screen conditions against in-memory player records. Tests put pieces straight
 * into those records, act through the controller or by tapping, and then play the server with
 * Reply or Fail on the fake network. A change to the records is expected only after a successful
 * reply, so many tests compare worn and owned gear on both sides of one. Screens read the records
 * when they open or refresh, so gear and currency must be in place before that.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analytics/schema/analytics_ids.h"
#include "engine/ui/text/text.h"
#include "foundation/text/string_utils.h"
#include "gear/gearActions.pb.h"
#include "loops/main_loop/main_loop_service.h"
#include "protocol/actions.h"
#include "ui/conditions/screen_conditions.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/screens/gear/gear_popups.h"
#include "ui/screens/gear/gear_upgrade_screen.h"
#include "ui/widgets/buttons/extended_button.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

namespace Actions = NetworkActionsNames::Gear;
using analytics::GameAnalyticsEventID;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using GearType = UIGearDTO::GearType;
using Ids = std::vector<std::string>;

// Response is named by the caller and Status is deduced, so one helper serves every reply that
// carries nothing but a status.
template <class Response, class Status>
Response WithStatus(Status status) {
    Response response;
    response.set_status(status);
    return response;
}

class GearScreensTest : public WidgetsTest {
protected:
    GearScreensTest() {
        player.LoadMissions();
        player.Add<loops::IMainLoopService>(std::make_shared<loops::MainLoopService>(
            player.network, player.engineEvents, player.messenger, player.rewards, *player.catalog,
            player.progressRecorder, player.profile, stage.features));
        // Two heroes share one kind, so a tank piece can sit on either of them; the tests about
        // gear worn by another hero need that.
        player.AddHero("tank", "hero_ironvale");
        player.AddHero("other", "hero_ironvale");
        player.AddHero("volt", "hero_volt");
    }

    // Writes the piece into the records and onto the hero directly. No request is sent and no role
    // or slot is checked here, so request counts stay at zero and even a support piece can go on
    // the tank.
    std::shared_ptr<foundation::GearInstance> Wear(const std::string& heroId, const std::string& gearId,
                                                   const std::string& sku, int level = 1) {
        auto gear = player.AddGear(gearId, sku, level);
        player.heroes->heroesPersistenceData()->GetHero(heroId)->EquipGear(gear);
        return gear;
    }
    bool Owns(const std::string& gearId) const {
        return static_cast<bool>(player.gear->gearPersistenceData()->GetGear(gearId));
    }
    Ids WornBy(const std::string& heroId) const {
        Ids ids;
        for (const auto& gear : player.heroes->heroesPersistenceData()->GetHero(heroId)->equippedGear()) {
            ids.push_back(gear->instanceId);
        }
        return ids;
    }
    // Keeps the order of the ids, which matters because auto-selection takes candidates in the
    // order given.
    std::vector<UIGearDetailedDTOPtr> Candidates(const Ids& ids) const {
        std::vector<UIGearDetailedDTOPtr> candidates;
        for (const auto& id : ids) {
            candidates.push_back(controller->GetGear(id));
        }
        return candidates;
    }
    static Ids IdsOf(const std::vector<UIGearDTOPtr>& gear) {
        Ids ids;
        for (const auto& piece : gear) {
            ids.push_back(piece->instanceId);
        }
        return ids;
    }

    // The screen finds its piece by hero and slot, not by id, so whatever is to be upgraded must
    // be worn by the tank before this call. The short run lets the screen settle before it is read
    // or tapped.
    GearUpgradeScreen& OpenUpgrade(GearType type = GearType::Hands) {
        auto screen = ui.Open("GearUpgradeScreen", std::make_shared<GearUpgradeScreen::Params>("tank", type));
        game.Run(0.5);
        return *screen.As<GearUpgradeScreen>();
    }
    static bool IsDisabled(std::string_view path) { return test::TestInterface::Get<ExtendedButton>(path)->disabled(); }

    // Counts messages without looking at which one came, so a test should register it for a single
    // event and only once the setup is done.
    struct Counter : foundation::IMessageListener {
        void OnBroadcastMessage(const std::string&, const foundation::MessageData&) override { ++heard; }
        int heard = 0;
    };

    std::shared_ptr<GearScreenController> controller = std::make_shared<GearScreenController>();
    Counter listener;
};

// The piece is a rare at level 2: 40 experience so far, and 100 for level 3. Commons give ten per level, rares twenty.
TEST_F(GearScreensTest, AutoSelectionTakesEnoughInOrderAndDropsWhatIsNotNeeded) {
    Wear("tank", "item", "gear_tank_hands_rare", 2);
    struct Case {
        std::vector<std::pair<std::string, int>> candidates;  // sku and level
        Ids expected;
    };
    // The piece lacks 60 experience. In the first case 30 and 50 make 80, so the third is never
    // reached. In the second, 10, 10 and 80 are gathered, but 80 alone is enough, so the two small
    // ones are dropped. In the third, 60 alone fits exactly and the 20 goes.
    const std::vector<Case> cases{
        {{{"gear_tank_legs_common", 3}, {"gear_tank_legs_common", 5}, {"gear_tank_legs_common", 2}}, {"c0", "c1"}},
        {{{"gear_tank_legs_common", 1}, {"gear_tank_legs_common", 1}, {"gear_tank_legs_rare", 4}}, {"c2"}},
        {{{"gear_tank_legs_common", 2}, {"gear_tank_legs_rare", 3}}, {"c1"}},
        // Even all of them fall short.
        {{{"gear_tank_legs_common", 1}, {"gear_tank_legs_common", 2}}, {"c0", "c1"}},
    };
    for (const Case& test : cases) {
        // The piece itself is put among the candidates, to show that it is never chosen as its own
        // sacrifice.
        Ids ids{"item"};
        for (const auto& [sku, level] : test.candidates) {
            // The piece takes index 0, so the first candidate is c0, the next c1 and so on.
            ids.push_back(Format("c{0}", ids.size() - 1));
            // The same ids come back in every case, so the piece left by an earlier case is
            // removed first. In the first case there is nothing to remove, which has to be
            // harmless.
            player.gear->gearPersistenceData()->RemoveGear(ids.back());
            player.AddGear(ids.back(), sku, level);
        }
        const auto preview = controller->GetLevelUpPreview("item", {});
        EXPECT_EQ(IdsOf(controller->GetGearToAutoSelect(*preview, Candidates(ids), "item")), test.expected);
    }
}

TEST_F(GearScreensTest, PreviewsAddTheSacrificesAndFillTheBarAtTheTop) {
    Wear("tank", "item", "gear_tank_hands_common", 2);
    player.AddGear("small", "gear_tank_legs_common", 1);
    player.AddGear("huge", "gear_tank_legs_mythic", 20);

    const auto asItIs = controller->GetLevelUpPreview("item", {});
    EXPECT_EQ(asItIs->level, 2);
    // currentXp counts from the start of the level, not from level 1: a fresh level 2 common
    // stands at 0 of 30, having used 20 to get there.
    EXPECT_EQ(asItIs->currentXp, 0);
    EXPECT_EQ(asItIs->currentLevelXp, 20);
    EXPECT_EQ(asItIs->nextLevelXp, 30);

    // A level 1 common is worth 10, which is short of the 30 needed, so only the bar moves.
    const auto partial = controller->GetLevelUpPreview("item", {"small"});
    EXPECT_EQ(partial->level, 2);
    EXPECT_EQ(partial->currentXp, 10);

    // Commons stop at level 5. What is left over is not carried into a sixth level but keeps the
    // bar full, hence at least nextLevelXp.
    const auto top = controller->GetLevelUpPreview("item", {"huge"});
    EXPECT_EQ(top->level, 5);
    EXPECT_GE(top->currentXp, top->nextLevelXp);
}

TEST_F(GearScreensTest, ALevelUpDestroysWhatWasSentAndEmptiesTheSelection) {
    Wear("tank", "item", "gear_tank_hands_common", 1);
    player.AddGear("a", "gear_tank_legs_common", 2);
    player.AddGear("b", "gear_tank_chest_common", 1);
    player.AddGear("late", "gear_tank_feet_common", 1);
    auto selection = std::make_shared<Ids>(Ids{"a", "b"});
    std::vector<bool> results;
    // The selection is shared with the controller, not handed over, so it can change between the
    // request and the reply.
    controller->LevelUp("item", selection, [&](bool success) { results.push_back(success); }, "auto");
    // The screen picks more while the request is out.
    selection->push_back("late");
    player.network->Reply(Actions::LevelUp,
                          WithStatus<rpc::gear::LevelUpResponse>(rpc::gear::LevelUpResponse::SUCCESS));

    EXPECT_THAT(results, ElementsAre(true));
    EXPECT_FALSE(Owns("a"));
    EXPECT_FALSE(Owns("b"));
    // What counts is the list as it was when the request left: late joined afterwards and
    // survives, although the success empties the whole selection, late included.
    EXPECT_TRUE(Owns("late"));
    EXPECT_THAT(*selection, IsEmpty());
    const auto item = player.gear->gearPersistenceData()->GetGear("item");
    // The sacrifices bring 20 and 10. Level 2 costs 20, so the piece rises by one level and keeps
    // 10.
    EXPECT_EQ(item->level, 2);
    EXPECT_EQ(item->xp, 10);
    EXPECT_EQ(WornBy("tank"), Ids{"item"});
    // The skus are reported in the order of selection, without the piece that was added later.
    EXPECT_THAT(player.analytics->Sent(GameAnalyticsEventID::GearLevelUp),
                ElementsAre(HasSubstr("gear_tank_legs_common,gear_tank_chest_common")));

    // A failed request destroys nothing and leaves the selection as it was, so the player can try
    // again without picking anew.
    selection->assign({"late"});
    controller->LevelUp("item", selection, [&](bool success) { results.push_back(success); }, "manual");
    player.network->Fail(Actions::LevelUp);
    EXPECT_THAT(results, ElementsAre(true, false));
    EXPECT_TRUE(Owns("late"));
    EXPECT_EQ(*selection, Ids{"late"});
    log.Clear();
}

TEST_F(GearScreensTest, ASubstatIsPaidOnlyOnceTheServerAgrees) {
    Wear("tank", "item", "gear_tank_hands_rare", 1);
    std::vector<bool> results;
    const auto remember = [&](bool success) { results.push_back(success); };
    EXPECT_TRUE(controller->CanAddSubstat("item").notEnoughCurrency);
    // Without the currency the callback gets false at once and no request goes out.
    controller->AddSubstat("item", remember);
    EXPECT_THAT(results, ElementsAre(false));
    EXPECT_EQ(player.network->Count(Actions::AddSubstat), 0);

    // Exactly the price in sc, so a balance of zero after the reply proves that the whole amount
    // was taken.
    Earn("sc", 1000);
    Earn("gearSpecialXp", 4);
    controller->AddSubstat("item", remember);
    rpc::gear::AddSubstatResponse response;
    response.set_status(response.SUCCESS);
    response.set_substat(210001);
    player.network->Reply(Actions::AddSubstat, response);
    EXPECT_THAT(results, ElementsAre(false, true));
    EXPECT_EQ(player.wallet->GetAmount("sc"), 0u);
    // The number in the reply comes back as a stat name with level 1, and with that one substat a
    // rare at level 1 is full.
    EXPECT_EQ(controller->GetGearStats("item")->subStatsLevel.at("TID_STAT_ATTACK"), 1);
    EXPECT_TRUE(controller->CanAddSubstat("item").maxSusbtatsReached);

    // A common takes no substats at all, which is a different answer from having reached the
    // maximum, and it has no price either.
    Wear("volt", "plain", "gear_damage_hands_common", 1);
    const auto plain = controller->CanAddSubstat("plain");
    EXPECT_TRUE(plain.substatsNotAllowed);
    EXPECT_TRUE(plain.addSubstatPrice.IsEmpty());
    // Ranks are looked up by the text id of the rarity; an unknown one gives an empty string and
    // no error.
    EXPECT_EQ(controller->GetRankSku("TID_RARITY_RARE"), "rank_rare");
    EXPECT_EQ(controller->GetRankSku("TID_NOTHING"), "");
}

TEST_F(GearScreensTest, OwnedGearNamesTheWearerAndLeavesOutTheHerosOwn) {
    Wear("tank", "mine", "gear_tank_hands_common");
    Wear("other", "theirs", "gear_tank_hands_rare");
    player.AddGear("free", "gear_tank_legs_common");

    // With false, worn pieces are listed too, except those on the hero asked for: mine is left
    // out, theirs and free remain.
    const auto forTank = controller->GetOwnedGear(false, "tank");
    ASSERT_EQ(forTank.size(), 2u);
    EXPECT_EQ(forTank[0]->instanceId, "theirs");
    // owner is the hero who wears the piece now and newOwner the one it would go to. A piece
    // nobody wears has no owner, so callers must allow for null.
    EXPECT_EQ(forTank[0]->owner->instanceId, "other");
    EXPECT_EQ(forTank[0]->newOwner->instanceId, "tank");
    EXPECT_EQ(forTank[1]->owner, nullptr);
    // With true, only pieces that nobody wears are listed, and no hero needs to be named.
    const auto unworn = controller->GetOwnedGear(true, "");
    ASSERT_EQ(unworn.size(), 1u);
    EXPECT_EQ(unworn[0]->instanceId, "free");

    EXPECT_THAT(controller->GetEquippedGear("nobody"), IsEmpty());
    EXPECT_TRUE(log.Has("Hero with id nobody not found"));
    // The expected error has been checked, so it is dropped from the log.
    log.Clear();
}

TEST_F(GearScreensTest, RefusedGearChangesLeaveTheRecordsAlone) {
    Wear("tank", "worn", "gear_tank_hands_common");
    player.AddGear("free", "gear_tank_hands_rare");
    std::vector<bool> results;
    const auto remember = [&](bool success) { results.push_back(success); };
    controller->EquipGear("tank", "free", remember);
    player.network->Fail(Actions::Equip);
    // Here the server does answer, but with a refusal in the status. It must count as a failure
    // just like a request that never got through.
    controller->UnequipGear("tank", "worn", remember);
    player.network->Reply(Actions::Unequip,
                          WithStatus<rpc::gear::UnequipResponse>(rpc::gear::UnequipResponse::GEAR_NOT_FOUND));
    // Registered once the other two refusals are over, so what it hears comes from setting the
    // whole set.
    player.messenger->AddListener(foundation::MessengerEvents::GearItemEquipped, &listener);
    controller->SetEquippedGear("tank", {"free"}, remember);
    player.network->Fail(Actions::SetGear);
    EXPECT_THAT(results, ElementsAre(false, false, false));
    EXPECT_EQ(WornBy("tank"), Ids{"worn"});
    EXPECT_EQ(listener.heard, 0);

    // A whole new set is told as an equip, which the kinfold's copy of the hero follows.
    controller->SetEquippedGear("tank", {"free"}, remember);
    player.network->Reply(Actions::SetGear,
                          WithStatus<rpc::gear::SetGearResponse>(rpc::gear::SetGearResponse::SUCCESS));
    // The new set replaces the old one: both pieces are for the hands, and worn is no longer on
    // the hero.
    EXPECT_EQ(WornBy("tank"), Ids{"free"});
    EXPECT_EQ(listener.heard, 1);
    player.messenger->RemoveListener(foundation::MessengerEvents::GearItemEquipped, &listener);
    log.Clear();
}

TEST_F(GearScreensTest, TheUpgradeListGroupsByKindAndLevelAndCountsPicks) {
    Wear("tank", "item", "gear_tank_hands_rare", 1);
    player.AddGear("twinA", "gear_tank_legs_common", 1);
    player.AddGear("twinB", "gear_tank_legs_common", 1);
    player.AddGear("older", "gear_tank_legs_common", 2);
    player.AddGear("other", "gear_damage_feet_common", 1);
    GearUpgradeScreen& screen = OpenUpgrade();

    // Groups are keyed by content id and level: the twins share one, older has the same content
    // but another level, and other is a different piece, which makes three.
    EXPECT_EQ(screen.gearsAvailableToDestroy().size(), 3u);
    const auto twin = controller->GetGear("twinA");
    EXPECT_EQ(screen.GetGearToDestroyCountOfType(*twin), 2);
    // The piece being upgraded is worn, so it is not counted as something to destroy.
    EXPECT_EQ(screen.GetGearToDestroyCountOfType(*controller->GetGear("item")), 0);
    // Every role may be sacrificed.
    EXPECT_EQ(screen.gearsAvailableToDestroy().count({twin->contentId, 1}), 1u);
    EXPECT_TRUE(IsDisabled("ReinforceButton"));
    // With groups on offer the notice is not shown, and looking for it by name is expected to
    // throw.
    EXPECT_ANY_THROW(test::TestInterface::RectOf("NothingToSacrifice"));

    // One piece stands for its whole group: each pick takes the next free twin, and the third
    // finds none left and changes nothing.
    for (int pick = 0; pick < 3; ++pick) {
        screen.OnGearToDestroySelected(twin);
    }
    EXPECT_EQ(screen.selectedGearIdsToDestroy(), (Ids{"twinA", "twinB"}));
    // The result tells whether the group still has a pick. After the first call one twin is left,
    // after the second none, and a call with nothing picked is still false.
    EXPECT_TRUE(screen.OnGearToDestroyDeselected(twin));
    EXPECT_FALSE(screen.OnGearToDestroyDeselected(twin));
    EXPECT_FALSE(screen.OnGearToDestroyDeselected(twin));
    EXPECT_THAT(screen.selectedGearIdsToDestroy(), IsEmpty());
}

TEST_F(GearScreensTest, AnUpgradeWithNothingToSacrificeSaysSo) {
    Wear("tank", "item", "gear_tank_hands_rare", 1);
    OpenUpgrade();
    EXPECT_TRUE(test::TestInterface::RectOf("NothingToSacrifice").GetSceneObject().ActiveSelf());
}

TEST_F(GearScreensTest, APreviewThatLandsOnALevelShowsThatLevelFullAndTheTopEndsThePicks) {
    Wear("tank", "item", "gear_tank_hands_rare", 2);
    player.AddGear("exact", "gear_tank_legs_rare", 3);
    player.AddGear("huge", "gear_tank_legs_mythic", 25);
    player.AddGear("more", "gear_tank_chest_common", 1);
    GearUpgradeScreen& screen = OpenUpgrade();

    // 60 experience is exactly what level 3 takes.
    screen.OnGearToDestroySelected(controller->GetGear("exact"));
    EXPECT_EQ(screen.previewItemToUpgrade()->level, 3);
    // The current label stays at the real level while the next one shows where the picks lead.
    // Landing exactly on level 3 shows its bar as 60/60 instead of starting level 4 at zero.
    EXPECT_THAT(TextOf("CurrentLevel"), testing::EndsWith(" 2"));
    EXPECT_EQ(TextOf("NextLevel"), "3 ");
    EXPECT_EQ(TextOf("Progress/Bar/BarText"), "60/60");
    EXPECT_FALSE(screen.maxLevelReached());

    // Level 10 is the top for a rare. From there on neither auto-selection nor a single pick may
    // add more, so that no piece is wasted: more is turned away below.
    screen.OnGearToDestroySelected(controller->GetGear("huge"));
    EXPECT_TRUE(screen.maxLevelReached());
    EXPECT_THAT(TextOf("NextLevel"), testing::StartsWith("10 ("));
    EXPECT_TRUE(IsDisabled("AutoSelectButton"));
    screen.OnGearToDestroySelected(controller->GetGear("more"));
    EXPECT_EQ(screen.selectedGearIdsToDestroy(), (Ids{"exact", "huge"}));
}

TEST_F(GearScreensTest, AutoSelectThenReinforceLevelsThePieceAndReportsHowItWasChosen) {
    Wear("tank", "item", "gear_tank_hands_rare", 2);
    // Levels run from 1 to 20 and start again at piece 20, which makes twenty common groups,
    // nineteen of them with two pieces. The last piece is a rare and forms a group of its own, so
    // the list is longer than a handful of pills.
    for (int piece = 0; piece < 40; ++piece) {
        player.AddGear(Format("fodder{0}", piece), piece < 39 ? "gear_tank_legs_common" : "gear_tank_legs_rare",
                       piece < 39 ? 1 + piece % 20 : 3);
    }
    Earn("sc", 100000);
    Earn("xp", 100000);
    GearUpgradeScreen& screen = OpenUpgrade();
    game.Tap("AutoSelectButton");
    game.Run(0.2);
    // Picks are made by group, also for groups whose pills are out of sight.
    const Ids picked = screen.selectedGearIdsToDestroy();
    ASSERT_FALSE(picked.empty());
    // Auto-selection aims at the next level only, from 2 to 3, however much fodder there is.
    EXPECT_EQ(screen.previewItemToUpgrade()->level, 3);
    EXPECT_FALSE(IsDisabled("ReinforceButton"));

    game.Tap("ReinforceButton");
    // The ids in the request must match the picks made by the button, copied above because a
    // success empties the selection.
    EXPECT_EQ(player.network->Last(Actions::LevelUp).geartodestroyids_size(), static_cast<int>(picked.size()));
    player.network->Reply(Actions::LevelUp,
                          WithStatus<rpc::gear::LevelUpResponse>(rpc::gear::LevelUpResponse::SUCCESS));
    game.Run(0.5);
    EXPECT_EQ(player.gear->gearPersistenceData()->GetGear("item")->level, 3);
    EXPECT_THAT(screen.selectedGearIdsToDestroy(), IsEmpty());
    EXPECT_THAT(player.analytics->Sent(GameAnalyticsEventID::GearLevelUp), ElementsAre(HasSubstr("auto")));
    // With the selection empty again there is nothing to pay in, so the button goes back to
    // disabled.
    EXPECT_TRUE(IsDisabled("ReinforceButton"));
}

TEST_F(GearScreensTest, ARefusedReinforcementKeepsTheSelectionAndFreesTheInput) {
    Wear("tank", "item", "gear_tank_hands_rare", 1);
    player.AddGear("fodder", "gear_tank_legs_common", 1);
    Earn("sc", 100000);
    Earn("xp", 100000);
    GearUpgradeScreen& screen = OpenUpgrade();
    // Reads the amount text on the first pill, which shows picked over available. If no such text
    // is found the result is empty and the comparison fails.
    const auto pickedOnFrame = [] {
        for (const auto& text : test::TestInterface::RectOf("Gear Pill 0").GetComponentsInChildren<engine::Text>()) {
            if (text->GetSceneObject().Name() == "AmountText") return text->GetText();
        }
        return std::string();
    };
    game.Tap("Gear Pill 0");
    EXPECT_EQ(pickedOnFrame(), "1/1");
    // Registered after the screen has opened, so only the overlay of the reinforcement is counted:
    // it has to be hidden exactly once even though the request failed.
    player.messenger->AddListener(foundation::MessengerEvents::HideLoadingOverlay, &listener);
    game.Tap("ReinforceButton");
    player.network->Fail(Actions::LevelUp);
    game.Run(0.5);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(screen.selectedGearIdsToDestroy(), Ids{"fodder"});
    EXPECT_TRUE(Owns("fodder"));
    // Nothing looks as if it had gone through: the frame still counts the pick.
    EXPECT_EQ(pickedOnFrame(), "1/1");
    log.Clear();
}

TEST_F(GearScreensTest, TooLittleCurrencyGreysTheReinforcementAndASubstatFreesTheInputAtOnce) {
    Wear("tank", "item", "gear_tank_hands_rare", 1);
    // Enough to reach level 2, which has a price.
    player.AddGear("fodder", "gear_tank_legs_common", 5);
    GearUpgradeScreen& screen = OpenUpgrade();
    screen.OnGearToDestroySelected(controller->GetGear("fodder"));
    // The fodder gives 50 and a rare needs 40 for level 2, so it is the missing currency that
    // disables the button here, not a lack of experience.
    EXPECT_EQ(screen.previewItemToUpgrade()->level, 2);
    EXPECT_TRUE(IsDisabled("ReinforceButton"));
    EXPECT_TRUE(IsDisabled("AddSubstatButton"));
    player.messenger->AddListener(foundation::MessengerEvents::HideLoadingOverlay, &listener);
    // Calls the handler itself, as the button is disabled. No request is made, so no reply will
    // ever hide the overlay, and the handler has to do it at once.
    screen.OnAddSubstatClicked();
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(player.network->Count(Actions::AddSubstat), 0);

    Earn("sc", 100000);
    Earn("xp", 100000);
    Earn("gearSpecialXp", 100);
    // The currency came in while the screen was open, so the screen is told to look again before
    // the buttons are read.
    screen.Refresh();
    game.Run(0.1);
    EXPECT_FALSE(IsDisabled("ReinforceButton"));
    EXPECT_FALSE(IsDisabled("AddSubstatButton"));
}

TEST_F(GearScreensTest, ThePieceOffersASubstatOnlyWhereItsRarityTakesOneMore) {
    // Looks at the whole hierarchy, so a button under a hidden parent counts as not shown, and a
    // missing one does too.
    const auto shown = [] {
        const auto button = engine::SceneObject::Find("Item/AddSubstatButton");
        return button && button->ActiveInHierarchy();
    };
    Wear("tank", "plain", "gear_tank_legs_common", 1);
    OpenUpgrade(GearType::Legs);
    EXPECT_FALSE(shown());
    // Closed before the other slot is opened, so that the lookup by path cannot find the button of
    // the earlier screen.
    ui.service->CloseScreen("GearUpgradeScreen", false);
    Wear("tank", "item", "gear_tank_hands_rare", 1);
    OpenUpgrade();
    EXPECT_TRUE(shown());
}

// Owning fodder is not enough: with no piece in the slot the screen must cope with a null
// selection and offers nothing to destroy.
TEST_F(GearScreensTest, AnEmptySlotShowsNothingToReinforce) {
    player.AddGear("fodder", "gear_tank_legs_common", 1);
    GearUpgradeScreen& screen = OpenUpgrade();
    EXPECT_EQ(screen.selectedGear(), nullptr);
    EXPECT_TRUE(screen.gearsAvailableToDestroy().empty());
}

TEST_F(GearScreensTest, TheInfoPopupOffersOnlyWhatThePieceAllows) {
    // Level 5 is the top for commons, so the popup names the maximum and hides the reinforcement.
    Wear("tank", "top", "gear_tank_hands_common", 5);
    auto popup = ui.Open("GearInfoPopup", std::make_shared<GearInfoPopup::Params>("tank", GearType::Hands));
    game.Run(0.5);
    EXPECT_EQ(TextOf("MaxLevel"), "TID_UI_HERO_SCREEN_FEEDBACK_MAX_LEVEL");
    EXPECT_FALSE(IsShown("ReinforceButton"));
    // No unworn tank hands to change to.
    player.AddGear("legs", "gear_tank_legs_common");
    // Only an unworn piece for the same slot enables the change, so the legs leave the button
    // disabled and the hands enable it.
    popup->Refresh();
    game.Run(0.1);
    EXPECT_TRUE(IsDisabled("ChangeButton"));
    player.AddGear("hands", "gear_tank_hands_rare");
    popup->Refresh();
    game.Run(0.1);
    EXPECT_FALSE(IsDisabled("ChangeButton"));

    game.Tap("UnequipButton");
    // A refused removal keeps the popup in front and the piece on the hero.
    player.network->Fail(Actions::Unequip);
    game.Run(0.5);
    EXPECT_EQ(popup->state(), Screen::State::Foreground);
    EXPECT_EQ(WornBy("tank"), Ids{"top"});
    log.Clear();
}

TEST_F(GearScreensTest, EquippingAPieceThatAnotherHeroWearsAsksFirst) {
    Wear("other", "theirs", "gear_tank_hands_rare");
    player.AddGear("free", "gear_tank_hands_common");
    player.AddGear("wrongType", "gear_tank_legs_common");
    player.AddGear("wrongRole", "gear_damage_hands_common");
    auto popup = ui.Open("GearEquipPopup", std::make_shared<GearEquipPopup::Params>("tank", GearType::Hands));
    game.Run(0.5);
    auto& equip = *popup.As<GearEquipPopup>();
    // Four pieces exist, but the one for the legs and the one for another role are filtered out. A
    // piece worn by another hero stays in the list.
    ASSERT_EQ(equip.gearList()->gearListToDisplay().size(), 2u);
    EXPECT_EQ(equip.gearList()->gearListToDisplay()[0]->instanceId, "theirs");

    equip.OnGearClicked(equip.gearList()->gearListToDisplay()[0]);
    game.Run(0.5);
    game.Tap("NoButton");
    game.Run(0.5);
    // Refusing the question must stop before the network, so nothing has to be undone.
    EXPECT_EQ(player.network->Count(Actions::Equip), 0);
    EXPECT_EQ(WornBy("other"), Ids{"theirs"});

    equip.OnGearClicked(equip.gearList()->gearListToDisplay()[0]);
    game.Run(0.5);
    game.Tap("YesButton");
    player.network->Reply(Actions::Equip, WithStatus<rpc::gear::EquipResponse>(rpc::gear::EquipResponse::SUCCESS));
    game.Run(0.5);
    // One equip request moves the piece: it goes on the tank and comes off the other hero, who is
    // never sent a separate removal.
    EXPECT_EQ(WornBy("tank"), Ids{"theirs"});
    EXPECT_THAT(WornBy("other"), IsEmpty());
    EXPECT_NE(popup->state(), Screen::State::Foreground);
}

TEST_F(GearScreensTest, GearListsSortStablyAndOnlyTheRankSortKeepsOtherRoles) {
    const auto widget = game.ShowCanvas(
                                "  It: {SelectGearWidget: {m_grid: Grid}, children: {Grid: {use: "
                                "Assets/Moulds/UI/Widgets/PF_PillGrid.mould, "
                                "with: {pill: Assets/Moulds/UI/Screens/Gear/PF_SelectableGearPill.mould}}}}")
                            ->GetComponentInChildren<SelectGearWidget>(true);
    // Starts from a real piece in the records and then overwrites the fields that sorting and
    // filtering read, so power and rarity can be set freely. The id is moved from last, after
    // AddGear has used it.
    const auto make = [&](float power, int rarity, std::string role, std::string id) {
        auto gear = std::make_shared<UIGearSelectableDTO>(*player.AddGear(id, "gear_tank_hands_common"));
        gear->stats->power = power;
        gear->rarity = rarity;
        gear->role = std::move(role);
        gear->instanceId = std::move(id);
        return gear;
    };
    // Two pieces tie at 80 power and two at rarity 1, so the expected orders also settle what
    // happens on ties.
    const SelectGearWidget::GearList gear{make(50, 1, "role_tank", "weak"), make(80, 2, "role_tank", "rare"),
                                          make(80, 3, "role_tank", "elite"), make(90, 1, "role_damage", "foreign")};
    // The option is set before the list is handed in, and the widget is initialised anew each time
    // so no order carries over.
    const auto order = [&](SelectGearWidget::SortingOptions option) {
        widget->SetSortingOptions(option);
        widget->Initialize({}, {}, "role_tank", GearType::None);
        widget->SetGearList(gear);
        Ids ids;
        for (const auto& piece : widget->gearListToDisplay()) {
            ids.push_back(piece->instanceId);
        }
        return ids;
    };
    using enum SelectGearWidget::SortingOptions;
    EXPECT_EQ(order(SortByPowerDescending), (Ids{"elite", "rare", "weak"}));
    // The tied pair stays in list order when ascending, rare before elite, and is turned round
    // when descending.
    EXPECT_EQ(order(SortByPowerAscending), (Ids{"weak", "rare", "elite"}));
    // Only here does foreign appear. It ties with weak at rarity 1 and follows it, although its
    // power is higher.
    EXPECT_EQ(order(SortByRankAscending), (Ids{"weak", "foreign", "rare", "elite"}));
}

TEST_F(GearScreensTest, StatRowsShowOnlyWhatThePieceHasAndMarkWhatAReinforcementRaises) {
    auto& stats = *game.ShowCanvas("  It: {use: Assets/Moulds/UI/Screens/Gear/PF_GearStats.mould}")
                       ->GetComponentInChildren<GearStats>(true);
    UIStatsDTO now;
    now.hp = 1234.5f;
    now.criticalChance = 0.125f;
    // Only the health differs, so only its row may be marked as improved. The rating is given the
    // same value twice for the same reason.
    UIStatsDTO later = now;
    later.hp = 1300;
    stats.SetValues(now);
    stats.SetUpgradedValues(later);
    stats.rating.SetValue(3);
    stats.rating.SetUpgradedValue(3);
    stats.ShowActiveStats(true);
    stats.ShowUpgradedStats();

    EXPECT_EQ(TextOf("Health/Value"), "1,234.5");
    EXPECT_EQ(TextOf("CritChance/Value"), "12.5%");
    EXPECT_TRUE(IsShown("Health/Improvement"));
    EXPECT_FALSE(IsShown("CritChance/Improvement"));
    // Attack was never set, so its row is left out instead of showing a zero.
    EXPECT_FALSE(IsShown("Attack"));
    EXPECT_FALSE(IsShown("Rating/Improvement"));
    // A star counts as filled when it has the colour of the first one, which holds only while the
    // rating is at least 1.
    const auto colours = [](const std::vector<engine::Ref<engine::Image>>& stars) {
        std::vector<bool> filled;
        for (const auto& star : stars) {
            filled.push_back(star->GetColor() == stars.front()->GetColor());
        }
        return filled;
    };
    EXPECT_EQ(colours(stats.rating.stars), (std::vector<bool>{true, true, true, false, false}));
    stats.rating.SetValue(0);
    // At zero even the first star is empty, so it is compared with the fill colour itself.
    EXPECT_NE(stats.rating.stars.front()->GetColor(), stats.rating.filled);
}

// A common pair of boots adds 6.6 attack: its card says so, as the gain that flies up on equipping does, where it said
// 7 and the hero's attack rose by 6 on screen.
TEST_F(GearScreensTest, APiecesCardShowsTheFractionOfAStatThatItAdds) {
    auto& stats = *game.ShowCanvas("  It: {use: Assets/Moulds/UI/Screens/Gear/PF_GearStats.mould}")
                       ->GetComponentInChildren<GearStats>(true);
    // The gain is measured on the hero, before and after wearing the boots, so the card is
    // compared with what the piece really adds and not with its own figures.
    const float before = player.stats->GetPlayerHeroStats("tank").attack;
    Wear("tank", "boots", "gear_support_feet_common");
    const float gain = player.stats->GetPlayerHeroStats("tank").attack - before;
    stats.SetValues(*controller->GetGearStats("boots"));
    stats.ShowActiveStats(true);
    EXPECT_EQ(TextOf("Attack/Value"), foundation::StringUtils::FormatNumber(gain, 2));
    // The line above would also pass if both sides rounded alike, so the number itself is pinned
    // down too.
    EXPECT_EQ(TextOf("Attack/Value"), "6.6");
}

TEST_F(GearScreensTest, ScreenConditionsFollowTheScreenItsPieceAndAButton) {
    const int wornId = Wear("tank", "item", "gear_tank_hands_rare")->contentId;
    ScreenCondition closed;
    closed.screenId = "GearUpgradeScreen";
    closed.screenState = Screen::State::Closed;
    ScreenCondition shown = closed;
    shown.screenState = Screen::State::Foreground;
    ScreenCondition unknown = shown;
    unknown.screenId = "NoSuchScreen";
    GearScreenSelectedItemCondition selected;
    selected.itemContentId = wornId;
    GearScreenSelectedItemCondition otherPiece;
    // Any other content id will do: it has to stay unmet while the worn piece is on screen.
    otherPiece.itemContentId = wornId + 1;
    int asked = 0;
    // The listener is attached before OnEnable, so a check asked for at once would be heard as
    // well.
    shown.onCheckRequired.AddUnowned([&] { ++asked; });
    shown.OnEnable();
    EXPECT_TRUE(closed.Check());
    EXPECT_FALSE(shown.Check());
    // With the upgrade screen closed there is no selected piece, so even the matching id is not
    // met.
    EXPECT_FALSE(selected.Check());

    OpenUpgrade();
    EXPECT_GE(asked, 1);
    EXPECT_FALSE(closed.Check());
    EXPECT_TRUE(shown.Check());
    // An unknown screen counts as unmet and logs an error, so a misspelt id does not go unnoticed.
    EXPECT_FALSE(unknown.Check());
    EXPECT_THAT(log.Errors(), ElementsAre(HasSubstr("NoSuchScreen")));
    log.Clear();
    EXPECT_TRUE(selected.Check());
    EXPECT_FALSE(otherPiece.Check());
    // Ends the subscription while the condition and the counter, both locals, still exist.
    shown.OnDisable();

    ButtonEnabledCondition enabled;
    const auto button = test::TestInterface::Get<ExtendedButton>("ReinforceButton");
    enabled.target = button;
    enabled.onCheckRequired.AddUnowned([&] { ++asked; });
    enabled.OnEnable();
    // Nothing is picked, so the screen has the button disabled; it is set by hand here to test the
    // condition alone.
    button->SetDisabled(false);
    EXPECT_TRUE(enabled.Check());
    // The counter is shared with the screen condition, so only its growth from here on says that
    // disabling the button asked for a new check.
    const int before = asked;
    button->SetDisabled(true);
    EXPECT_GT(asked, before);
    EXPECT_FALSE(enabled.Check());
    enabled.OnDisable();
}

}  // namespace
}  // namespace kinfolds::ui
