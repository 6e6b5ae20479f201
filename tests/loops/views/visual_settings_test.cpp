/*
 * Checks that visual, audio and quality settings resolve for the game's content and fall back in a
 * known way where they do not. Lookups go either to the shipped databases or to small assets
 * written inside a test, and the captured log shows whether a lookup had to warn. The audio and
 * quality tests step the engine first, then change screens, toggles or profiles and watch which
 * sounds play and which objects stay active.
 */
#include <gtest/gtest.h>

#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/currency_table.h"
#include "content/tables/campaign_loop_stage.h"
#include "content/tables/environment.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "content/tables/hero_ability.h"
#include "content/tables/secondary_loops.h"
#include "content/tables/status_effect.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/qs_player_prefs.h"
#include "engine/render/material.h"
#include "engine/ui/controls/toggle.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "presentation/abilities/ability_visuals_config.h"
#include "presentation/audio/audio_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/quality_settings_service.h"
#include "state/content/content_service.h"
#include "support/base/log_capture.h"
#include "support/loops/test_stage.h"

namespace kinfolds::presentation {
namespace {

using foundation::ServiceLocator;

class VisualSettingsTest : public testing::Test {
protected:
    static int Playing(const char* category) {
        return Count(engine::AudioMixer::Instance().GetPlayingInCategory(category));
    }

    // Members are built in this order: stage needs game and state, visuals belongs to stage, and
    // audio is fetched from the service locator once those exist. The log comes last, so messages
    // from the set-up do not count in a test.
    test::TestEngine game;
    test::TestState state;
    test::TestStage stage{game, state};
    GameVisualsService& visuals = *stage.visuals;
    const content::IConsumerContentCatalog& catalog = *state.catalog;
    AudioService& audio = *ServiceLocator::Instance().Get<AudioService>();
    test::LogCapture log;
};

TEST_F(VisualSettingsTest, AllShippedContentHasArtOfItsOwn) {
    for (const auto* currency : catalog.CurrencyTable()->GetDefinitions()) {
        EXPECT_TRUE(visuals.GetCurrencyVisualsConfig(currency->Sku())->GetUIIcon(IconSize::Large).RuntimeKeyIsValid())
            << currency->Sku();
    }
    for (const auto* hero : catalog.HeroTable()->GetDefinitions()) {
        // The result is dropped on purpose, here and in the lookups like it: a missing entry shows
        // up as a warning, which the check of the log at the end of the test catches.
        visuals.GetShopFrameForCurrency(10002, hero->Id());
        visuals.GetRolesCollection()->GetRoleVisualsConfig(hero->RoleSku());
    }
    for (const auto* gear : catalog.GearTable()->GetDefinitions()) {
        visuals.GetShopFrameForCurrency(10003, gear->Id());
    }
    for (const auto* loop : catalog.SecondaryLoopsTable()->GetDefinitions()) {
        visuals.GetIconsCollection()->GetIconVisualsConfig(loop->IconSku());
        EXPECT_TRUE(visuals.GetUIAssetsFromSecondaryLoopSku(loop->Id())) << loop->Sku();
    }
    for (const auto* stage : catalog.CampaignLoopStageTable()->GetDefinitions()) {
        // A stage may go without an icon, and looking up an empty sku would prove nothing.
        if (!stage->IconSku().empty()) visuals.GetIconsCollection()->GetIconVisualsConfig(stage->IconSku());
    }
    // Reads the raw asset instead of asking the database, since a lookup may answer with a
    // default. For abilities that warning is also worded differently from the one searched for at
    // the end, so a gap would slip through.
    const auto expectListed = [](const std::string& database, const char* field, const auto& skus) {
        const engine::Node entries = engine::Assets::Document("Assets/Settings/Visuals/" + database)[field];
        for (const std::string& sku : skus) {
            EXPECT_TRUE(entries[sku]) << database << " lacks " << sku;
        }
    };
    expectListed("AbilitiesVisualsDatabase.asset", "m_abilityConfigPerSku",
                 catalog.HeroAbilityTable()->GetDefinitionSkus());
    expectListed("StatusEffectsVisualsDatabase.asset", "m_statusEffectsConfigPerSku",
                 catalog.StatusEffectTable()->GetDefinitionSkus());
    for (const std::string& sku : catalog.EnvironmentTable()->GetDefinitionSkus()) {
        const auto& environment = visuals.GetEnvironmentBySku(sku);
        // Comparing the name rules out an environment that was returned as a substitute.
        EXPECT_EQ(environment->name, sku);
        EXPECT_EQ(environment->GetAddressReference()->Reference, environment->sceneReference.Address());
    }
    // Covers all the lookups above, so the log must not be cleared in between.
    EXPECT_FALSE(log.Has("does not have any visuals"));
}

// Stored as two parallel lists, the first of a repeated sku counting.
TEST_F(VisualSettingsTest, AnAbilityWithoutSettingsIsWarnedAboutAtEachLookupAndPlaysWithTheDefault) {
    const auto database = engine::Assets::Load<AbilitiesVisualsDatabase>(game.AddAsset("Abilities.asset", R"(
type: AbilitiesVisualsDatabase
m_defaultAbilityConfig: {type: GenericAbilityVisualsConfig, name: default}
m_abilityConfigPerSku:
  m_keys: [voltSpell1, voltSpell1]
  m_values: [{type: GenericAbilityVisualsConfig, name: volt}, {type: GenericAbilityVisualsConfig, name: again}]
)"));
    // Counts the lines that contain this exact text, so rewording the message in the database
    // means changing it here as well.
    const auto warnings = [&] {
        return std::ranges::count_if(log.Lines(), [](const auto& line) {
            return line.text.find("Could not find an ablity configuration for ability voltspell1. Returning default") !=
                   std::string::npos;
        });
    };
    // The first of the two entries wins, and a sku that is found does not warn.
    EXPECT_EQ(database->GetAbilityVisualsConfig("voltSpell1")->name, "volt");
    EXPECT_EQ(warnings(), 0);
    // The sku differs from the stored key only in the case of one letter, so keys are
    // case-sensitive. The count goes to 1 and then 2: the warning is not held back after its first
    // time.
    for (const int lookups : {1, 2}) {
        EXPECT_EQ(database->GetAbilityVisualsConfig("voltspell1")->name, "default");
        EXPECT_EQ(warnings(), lookups);
    }
}

TEST_F(VisualSettingsTest, GearFallsBackToItsTypeAndOnlyUnknownSkusAreWarnedAbout) {
    const auto gear = engine::Assets::Load<GearVisualsCollection>(game.AddAsset("Gear.asset", R"(
type: GearVisualsCollection
m_mockVisualsConfig: {name: mock}
m_genericVisualConfig: {name: generic}
m_currencyVisualsPerSku: {gear_tank_hands_rare: {name: own}}
m_visualsPerGearType: {gear_type_hands: {name: hands}}
)"));
    const struct {
        const char* sku;
        const char* entry;
        bool warns;
    } cases[] = {{"gear_tank_hands_rare", "own", false}, {"gear_tank_hands_elite", "hands", false},
                 {"generic", "generic", false},          {"", "mock", false},
                 {"gear_tank_feet_rare", "mock", true},  {"nothing", "mock", true}};
    for (const auto& [sku, entry, warns] : cases) {
        // Without this, a warning from an earlier case would count for the next one.
        log.Clear();
        EXPECT_EQ(gear->GetConcreteVisualsConfig(sku, catalog)->name, entry) << sku;
        EXPECT_EQ(log.Has("does not have any visuals"), warns) << sku;
    }
    EXPECT_EQ(visuals.GetHeroVisualsConfig("hero_nobody")->name, "MockHero");
    EXPECT_EQ(visuals.GetCurrencyVisualsConfig("hero_nobody"), nullptr);
}

// A hero never draws an attack range beyond its target range, and preloads only the blood that it has.
TEST_F(VisualSettingsTest, AHeroReachesAsFarAsItStrikesAndPreloadsOnlyItsOwnBlood) {
    const auto hero = engine::Assets::Load<HeroVisualsConfig>(game.AddAsset("Hero.asset", R"(
type: HeroVisualsConfig
m_attackRange: [3, 7]
m_targetRange: [5, 5]
m_bloodSettings:
  m_groundDropsVFX: Assets/Art/Characters/Shared/Vfx/PF_VFX_BloodGround_Small.mould
  m_directionalBlood: Assets/Art/Characters/Shared/Vfx/PF_VFX_BloodDirectional_Death.mould
)"));
    // Both ends were authored as 5 and are raised to 7, the far end of the attack range.
    EXPECT_EQ(hero->targetRange, glm::ivec2(7, 7));
    std::vector<std::string> preloaded;
    for (const engine::AssetReference& asset : hero->bloodSettings->GetAssetsToPreload()) {
        preloaded.push_back(asset.Address());
    }
    // Only two kinds of blood are set, and the list holds just those two, without blank references
    // for the rest.
    EXPECT_EQ(preloaded,
              (std::vector<std::string>{"Assets/Art/Characters/Shared/Vfx/PF_VFX_BloodGround_Small.mould",
                                        "Assets/Art/Characters/Shared/Vfx/PF_VFX_BloodDirectional_Death.mould"}));
}

TEST_F(VisualSettingsTest, ShopPillsAreFramedByRarity) {
    const auto frames = engine::Assets::Load<ShopPillFramesVisualsDatabase>(
        "Assets/Settings/Visuals/ShopPillFramesVisualsDatabase.asset");
    const auto frameOf = [&](const char* sku) {
        return frames->GetAssetForCurrency(*state.contentService, sku).Address();
    };
    // Compares addresses, so the frames themselves need not be loaded.
    EXPECT_EQ(frameOf("hero_thunder"), visuals.GetHeroRarityCollection()->GetPrefab("rank_elite").shopFrame.Address());
    EXPECT_EQ(frameOf("gear_tank_feet_mythic"),
              visuals.GetGearRarityCollection()->GetPrefab("gear_rarity_mythic").shopFrame.Address());
    // Shares its frame with a sku that does not exist, so both end at the same fallback.
    EXPECT_EQ(frameOf("sc"), frameOf("nothing"));
}

TEST(QualitySettingsTest, ScoresTheDevice) {
    // Each row sits on an edge. The score gains 1 as graphics passes 512, 2 as graphics reaches
    // 1024 and memory 2048, 1 as processors pass 8, and 1 as graphics passes 1024.
    const std::array<int, 4> cases[] = {
        {512, 2047, 8, 0}, {513, 2047, 8, 1}, {1024, 2048, 8, 3}, {1024, 2048, 9, 4}, {1025, 2048, 9, 5}};
    for (const auto& [graphics, memory, processors, score] : cases) {
        EXPECT_EQ(QualitySettingsService::CalculateDeviceScore(graphics, memory, processors), score);
    }
}

TEST_F(VisualSettingsTest, TheProfileComesFromTheStoredScoreUntilThePlayerChooses) {
    const auto prefs = std::make_shared<device::QsPlayerPrefs_Memory>("quality");
    // Each call builds a new service over the same prefs, as a restart of the game would, so only
    // what was stored carries over.
    const auto start = [&] {
        return std::make_shared<QualitySettingsService>(
            prefs, state.analytics, engine::Assets::Load<GameQualityDatabase>(GameQualityDatabase::kAddress),
            &foundation::QsLogger::Instance(), state.messenger);
    };
    // Must be stored before the first start, which turns the score of 3 into profile 1.
    prefs->SetFloat("DeviceScore", 3);
    const auto first = start();
    EXPECT_EQ(first->GetQualityProfile(), 1);
    const auto detail = game.Spawn(
                                "QualitySettingsEnabler: {m_gameObjects: [Detail], m_isEnabledOnLowQuality: "
                                "false}\nchildren: {Detail: {}}")
                            ->GetTransform()
                            .Find("Detail");
    // Gives the spawned component time to start before the profile changes.
    game.Step(3);

    // Out of range on purpose: -1 acts as the lowest profile and switches the detail off, while 5
    // ends as 2, the value that the second service reads back.
    first->SetQualityProfile(-1);
    EXPECT_FALSE(detail->GetSceneObject().ActiveSelf());
    first->SetQualityProfile(5);
    EXPECT_TRUE(detail->GetSceneObject().ActiveSelf());
    auto& graphics = engine::GraphicsSettings::Get();
    EXPECT_TRUE(graphics.IsKeywordEnabled("MATERIAL_QUALITY_HIGH") &&
                !graphics.IsKeywordEnabled("MATERIAL_QUALITY_LOW"));

    // Resets the engine's own level, so that the second service cannot simply pick up what the
    // first one left there.
    graphics.qualityLevel = 0;
    const auto second = start();
    EXPECT_EQ(second->GetQualityProfile(), 2);
    // The player's choice does not overwrite the profile that came from the score.
    EXPECT_EQ(second->GetOriginalQualityProfile(), 1);
}

TEST_F(VisualSettingsTest, SoundEffectsAreLimitedAndStopWhenBothBattleScreensAreClosed) {
    // Refused, because the audio is not ready until the engine has stepped.
    EXPECT_FALSE(audio.PlaySFX("Attack_Hit"));
    game.Step(2);
    EXPECT_EQ(audio.sfxVolume(), 0.8f);
    // Twenty requests leave 11 sounds playing, so the surplus is dropped.
    for (int i = 0; i < 20; ++i) {
        audio.PlaySFX("Attack_Hit");
    }
    // Music runs alongside to show that closing the screens silences the effects alone.
    audio.PlayMusic("Music_Main");
    for (const char* screen : {IScreenStates::kMainLoopScreen, IScreenStates::kPreBattleScreen}) {
        // Checked before each closing, so the second pass proves that one closed screen is not
        // enough to stop the effects.
        EXPECT_EQ(Playing("SFX"), 11);
        // Has to precede the broadcast: the event data is left at its defaults, so the closed
        // screens can only be learned from the stage.
        stage.screens->closed.insert(screen);
        state.messenger->Broadcast(foundation::MessengerEvents::ScreenChanged, foundation::ScreenChangedEventData());
    }
    EXPECT_EQ(Playing("SFX"), 0);
    EXPECT_EQ(Playing("Music"), 1);
}

TEST_F(VisualSettingsTest, ACuePlaysOnEveryChangeOfItsToggleAndComplainsWithoutItsControl) {
    // Lets the audio get ready, or the cues would be refused.
    game.Step(2);
    const auto toggle = game.Spawn("rect: 10 10\nToggle: {}\nPlayAudio: {m_triggerEvent: OnClickToggle}")
                            ->GetComponent<engine::Toggle>();
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    // One cue for switching on and one for switching off; no step runs in between, so both still
    // count as playing.
    EXPECT_EQ(Playing("UI"), 2);

    // There is no Button beside the cue, and spawning it is enough to log the complaint.
    game.Spawn("PlayAudio: {m_triggerEvent: OnClick}");
    EXPECT_TRUE(log.Has("there is no Button component"));
}

}  // namespace
}  // namespace kinfolds::presentation
