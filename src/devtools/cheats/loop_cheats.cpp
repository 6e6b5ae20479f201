/*
 * Moves the game's loops about from the cheats menu: jumps the main loop to another wave, changes
 * a campaign's stage or chapter, and hurries or ends a running battle. A section ties its controls
 * to template fields in Describe, fetches services and attaches its button handlers in
 * SetUpSection, and then acts on presses. Handlers that take a number return without effect when
 * the field holds none. The main loop and campaign moves refresh their labels in the callback
 * passed along with the request. The main loop section also replays the skipped waves locally to
 * work out what they would have paid.
 */
#include "devtools/cheats/loop_cheats.h"

#include "base/format.h"
#include "base/numbers.h"
#include "battle/damage/damage_data.h"
#include "battle/damage/health_processor.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "battle/main_loop/main_loop_region_controller.h"
#include "battle/rewards/reward_pack.h"
#include "battle/rewards/rewards_parser.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/currency/loop_table.h"
#include "content/tables/campaign_loop.h"
#include "content/tables/main_loop_enemy.h"
#include "content/tables/main_loop_region.h"
#include "content/tables/main_loop_region_position.h"
#include "content/tables/secondary_loops.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/kernel/random_md5.h"
#include "foundation/messaging/message_data.h"
#include "foundation/messaging/messenger_events.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/time/time_utils.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/modules/secondary_loops_campaign_module.h"
#include "loops/secondary/records/secondary_loop_data.h"
#include "loops/secondary/secondary_loops_service.h"
#include "network/network_service.h"
#include "state/content/content_service.h"
#include "state/features/feature_service.h"
#include "state/rewards/afk_reward_service.h"
#include "state/rewards/random_service.h"
#include "state/rewards/rewards_service.h"
#include "state/wallet/currency_service.h"

namespace kinfolds::devtools {

using engine::Fields;
using foundation::LogChannels;

namespace Events = foundation::MessengerEvents;

namespace {

std::string ShortDuration(double seconds) {
    return foundation::TimeUtils::FormatTime(seconds, foundation::EFormat::Abbreviations, 4);
}

// Drops empty pieces, so "a;;b;" gives "a" and "b", and a list without any sku gives an empty
// vector.
std::vector<std::string> SplitSkus(const std::string& list) {
    std::vector<std::string> skus;
    std::size_t start = 0;
    // The start may equal the size, as it does after a trailing semicolon. That last turn finds an
    // empty piece, pushes nothing and moves the start past the end, which stops the loop.
    while (start <= list.size()) {
        // Without a further semicolon find answers npos, the largest size_t, and the minimum turns
        // that into the end of the list.
        const std::size_t end = std::min(list.find(';', start), list.size());
        if (end > start) skus.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return skus;
}

// A uniform number in [0, 1) from a generator seeded by the clock's milliseconds, as the live loop's own picks are.
double FreshUniform() {
    foundation::RandomMD5 random(static_cast<std::int64_t>(DateTime::Now().Millisecond()));
    // A float holds every multiple of 1/2^24 below 1 exactly, so PickEnemy can narrow the result
    // to float without it rounding up to 1.
    constexpr int kSteps = 1 << 24;
    return static_cast<double>(random.NextInt(kSteps)) / kSteps;
}

}  // namespace

// Main loop ---------------------------------------------------------------------------------------------------------

void CheatsSectionSocialLoop::Describe(Fields<CheatsSectionSocialLoop>& fields) {
    fields.Base<CheatsUISection>();
    // The quoted names tie template fields to these members. Renaming a member in code must leave
    // its string alone unless the templates change with it.
    fields.Required("m_lockButton", &CheatsSectionSocialLoop::m_lockButton);
    fields.Required("m_resetLockButton", &CheatsSectionSocialLoop::m_resetLockButton);
    fields.Required("m_lockButtonText", &CheatsSectionSocialLoop::m_lockButtonText);
    fields.Required("m_currentWaveLabel", &CheatsSectionSocialLoop::m_currentWaveLabel);
    fields.Required("m_currentRegionLabel", &CheatsSectionSocialLoop::m_currentRegionLabel);
    fields.Required("m_receiveRewardsToggle", &CheatsSectionSocialLoop::m_receiveRewardsToggle);
    fields.Required("m_newRegionDropdown", &CheatsSectionSocialLoop::m_newRegionDropdown);
    fields.Required("m_newWaveInputField", &CheatsSectionSocialLoop::m_newWaveInputField);
    fields.Required("m_changeButton", &CheatsSectionSocialLoop::m_changeButton);
}

void CheatsSectionSocialLoop::SetUpSection() {
    m_catalog = CheatsCatalog();
    m_loopsService = Resolve<loops::IMainLoopService>();
    m_currencyService = Resolve<state::ICurrencyService>();
    m_networkService = Resolve<network::INetworkService>();
    m_featureService = Resolve<state::FeatureService>();
    // The table is a plain pointer obtained from the catalog, so m_catalog stays a member beside
    // it for as long as the section uses the table.
    m_regionTable = m_catalog->MainLoopRegionTable();
    const std::vector<std::string> regions = m_regionTable->GetDefinitionSkus();
    m_newRegionDropdown->SetUpDropdown(&regions, nullptr);
    // Zero and negative values are numbers too, so OnChangeButton still checks the range itself.
    EnableWhileFieldHoldsNumber(*this, m_newWaveInputField, m_changeButton);
    m_changeButton->onClick.Add(this, &CheatsSectionSocialLoop::OnChangeButton);
    // The lock override has no behaviour yet; its buttons stay without effect.
    m_lockButton->onClick.Add(this, [] {});
    m_resetLockButton->onClick.Add(this, [] {});
    RefreshLabels();
}

// These labels are more than display: OnChangeButton reads the current wave and region back from
// them. Adding a prefix or other decoration to either text would break that reading.
void CheatsSectionSocialLoop::RefreshLabels() {
    const auto controller =
        m_loopsService && m_loopsService->HasMainLoopController() ? m_loopsService->GetMainLoopController() : nullptr;
    m_currentWaveLabel->SetText(controller ? std::to_string(controller->GetLoopModel()->currentWaveCount) : "-");
    m_currentRegionLabel->SetText(controller ? controller->regionController().GetCurrentRegionSku() : "-");
    // The text names what a press would change to, not the present state. A missing feature
    // service counts as locked and gives "Unlock".
    const bool unlocked =
        m_featureService && m_featureService->IsFeatureUnlocked(state::FeatureService::Feature::MainLoop);
    m_lockButtonText->SetText(unlocked ? "Lock" : "Unlock");
}

void CheatsSectionSocialLoop::OnChangeButton() {
    const std::optional<int> target = ReadNumber(m_newWaveInputField);
    // Waves count from 1, so zero and below name no wave.
    if (!target || *target <= 0) return;
    // Without a running main loop there is nothing to move.
    if (!m_loopsService || !m_loopsService->HasMainLoopController()) return;
    const auto controller = m_loopsService->GetMainLoopController();
    const battle::MainLoopRegionController& regions = controller->regionController();

    ChangeRequest request;
    // The starting point is what the label showed at the press. If its text is no number, such as
    // "-", the model's own count is used.
    request.currentWave =
        TryParse<std::int32_t>(m_currentWaveLabel->GetText()).value_or(controller->GetLoopModel()->currentWaveCount);
    const std::string currentSku = m_currentRegionLabel->GetText();
    // Finds the index behind the shown sku. Without a match the index stays -1 and the error is
    // logged, but the move goes on, because the request sent to the service carries only the
    // target.
    for (const auto* region : m_regionTable->GetDefinitions()) {
        if (region->Sku() == currentSku) {
            request.currentRegionIndex = region->RegionIndex();
            break;
        }
    }
    if (request.currentRegionIndex == -1) {
        LogChannels::MainLoopRegion().LogErrorFormat("Region with sku {0} cannot be found within regions table.",
                                                     currentSku);
    }
    const auto* targetRegion = m_regionTable->GetDefinitionBySku(m_newRegionDropdown->GetCurrentTextValue());
    // An unknown sku in the dropdown ends the attempt before anything is sent.
    if (!targetRegion) return;
    request.targetRegionIndex = targetRegion->RegionIndex();
    request.targetWave = *target;
    const int maxWave = regions.GetMaxWaveForRegion(request.targetRegionIndex);
    // With a maximum of 30, a typed 50 is sent as 30. The cap has to come before the callback
    // copies the request, so that the rewards are counted up to the same wave as the move.
    if (request.targetWave > maxWave) {
        request.targetWave = maxWave;
        LogChannels::MainLoopRegion().LogInformationFormat("Cannot set wave count higher than {0} for region {1}",
                                                           maxWave, request.targetRegionIndex);
    }
    // The request is captured by value because it is a local, and the callback may run after this
    // method has returned. The toggle is read inside the callback, so its state at that time
    // decides whether rewards are granted.
    m_loopsService->SendCheatChangeRegionAndWaveRequest(request.targetWave, request.targetRegionIndex,
                                                        Bind(this, [this, request] {
                                                            if (m_receiveRewardsToggle->IsOn()) GrantCatchUp(request);
                                                            RefreshLabels();
                                                        }));
    m_networkService->FlushGameActions();
}

// Counts the current wave but not the target wave, which is still to be played. A target behind
// the current position, or equal to it, gives an empty result and an error in the log.
battle::RewardPackResult CheatsSectionSocialLoop::CatchUpRewards(const ChangeRequest& request) const {
    battle::RewardPackResult total;
    if (request.targetRegionIndex < request.currentRegionIndex) {
        LogChannels::MainLoopRegion().LogErrorFormat(
            "Cannot calculate rewards since target region {0} is placed before current region {1}.",
            request.targetRegionIndex, request.currentRegionIndex);
        return total;
    }
    if (request.targetRegionIndex == request.currentRegionIndex) {
        if (request.currentWave >= request.targetWave) {
            LogChannels::MainLoopRegion().LogErrorFormat(
                "Cannot calculate rewards since target wave {0} is equal or lower than current wave {1}.",
                request.targetWave, request.currentWave);
            return total;
        }
        // Going from wave 3 to wave 6 counts waves 3, 4 and 5.
        for (int wave = request.currentWave; wave < request.targetWave; ++wave) {
            total.Add(RewardsOfWave(request.currentRegionIndex, wave));
        }
        return total;
    }
    const auto controller =
        m_loopsService && m_loopsService->HasMainLoopController() ? m_loopsService->GetMainLoopController() : nullptr;
    // If regions 1 and 2 have 10 waves each, going from region 1, wave 3 to region 3, wave 5
    // counts waves 3 to 10, then 1 to 10, then 1 to 4, which makes 22 waves. An index without a
    // table row adds nothing, since RewardsOfWave logs it and answers empty.
    for (int region = request.currentRegionIndex; region <= request.targetRegionIndex; ++region) {
        // Without a controller the maximum is 0, so the inner loop skips the regions before the
        // target and only the target region's waves are counted.
        const int maxWave = controller ? controller->regionController().GetMaxWaveForRegion(region) : 0;
        const int first = region == request.currentRegionIndex ? request.currentWave : 1;
        // A target wave of 1 makes this 0, and the target region then adds nothing.
        const int last = region == request.targetRegionIndex ? request.targetWave - 1 : maxWave;
        for (int wave = first; wave <= last; ++wave)
            total.Add(RewardsOfWave(region, wave));
    }
    return total;
}

// Replays one wave slot by slot: finds the enemies that may stand there, picks one and rolls its
// reward pack. The result is a roll and not a fixed sum, so two calls for the same wave can
// differ.
battle::RewardPackResult CheatsSectionSocialLoop::RewardsOfWave(int regionIndex, int wave) const {
    battle::RewardPackResult rewards;
    const content::IMainLoopRegionDefinition* region = nullptr;
    for (const auto* row : m_regionTable->GetDefinitions()) {
        if (row->RegionIndex() == regionIndex) {
            region = row;
            break;
        }
    }
    if (!region) {
        LogChannels::MainLoopRegion().LogErrorFormat(
            "Definition for region with index {0} cannot be found within regions table.", regionIndex);
        return rewards;
    }
    // One generator rolls the rewards for all slots of the wave. The choice of enemy does not draw
    // from it, because PickEnemy uses FreshUniform.
    const auto random = Resolve<state::RandomService>()->Item(state::RandomService::MainLoopRewardsKey);
    // Slots are numbered from 1, so a region with 3 enemies per wave asks for slots 1, 2 and 3.
    for (int slot = 1; slot <= region->EnemyPerWave(); ++slot) {
        std::vector<std::string> candidates;
        for (const auto* position : m_catalog->MainLoopRegionPositionTable()->GetDefinitions()) {
            if (position->RegionSku() == region->Sku() && position->Slot() == slot) {
                // The first row for this region and slot wins; later rows for the same pair are
                // not looked at.
                candidates = SplitSkus(position->EnemySkus());
                break;
            }
        }
        // A slot without a row, or with no skus in it, pays nothing, while the other slots still
        // count.
        if (candidates.empty()) continue;
        const auto* enemy = PickEnemy(candidates, wave);
        if (!enemy) continue;
        const auto pack = battle::RewardsParser::ParseRewardPack(enemy->Reward(), m_catalog.get(), true);
        rewards.Add(pack->Consolidate(*random));
    }
    return rewards;
}

// Keeps the candidates that spawn on this wave, then draws one of them in proportion to its
// probability. The probabilities act as weights and need not add up to 1.
const content::IMainLoopEnemyDefinition* CheatsSectionSocialLoop::PickEnemy(const std::vector<std::string>& candidates,
                                                                            int wave) const {
    const auto* enemies = m_catalog->MainLoopEnemyTable();
    std::vector<const content::IMainLoopEnemyDefinition*> kept;
    float totalWeight = 0;
    for (const std::string& sku : candidates) {
        // An enemy with a spawn wave of 5 is kept on waves 5, 10 and 15. Unknown skus are passed
        // over. The test for 0 has to come before the remainder, which is undefined for a divisor
        // of 0.
        const auto* enemy = enemies->GetDefinitionBySku(sku);
        // A spawn wave of 0 divides no wave.
        if (!enemy || enemy->SpawnWave() == 0 || wave % enemy->SpawnWave() != 0) continue;
        kept.push_back(enemy);
        totalWeight += enemy->Probability();
    }
    // When no candidate spawns on this wave, the first one listed is taken whatever its spawn
    // wave. The answer is null if that sku is unknown, and RewardsOfWave then skips the slot.
    if (kept.empty()) return candidates.empty() ? nullptr : enemies->GetDefinitionBySku(candidates.front());
    // With weights 1 and 3 and a uniform 0.5 the draw is 2. The first enemy's 1 is not above 2, so
    // the draw drops to 1; the second enemy's 3 is above 1, so it is picked.
    float draw = totalWeight * static_cast<float>(FreshUniform());
    for (const auto* enemy : kept) {
        // The comparison is strict so that an enemy of weight 0 is not picked by a draw of exactly
        // 0.
        if (enemy->Probability() > draw) return enemy;
        draw -= enemy->Probability();
    }
    // Reached when the weights are all 0, or when rounding in the subtractions leaves the draw a
    // little too high.
    return kept.front();
}

void CheatsSectionSocialLoop::GrantCatchUp(const ChangeRequest& request) {
    const battle::RewardPackResult rewards = CatchUpRewards(request);
    const state::CurrenciesCollection collection =
        Resolve<state::RewardsService>()->GetCurrencyCollectionFromPackResult(rewards);
    // Only fungible currencies are granted. The list is empty when CatchUpRewards refused the
    // request or the waves paid none, and then no request is sent.
    if (collection.fungibles().empty()) return;
    m_currencyService->SendCheatAddCurrenciesRequest(collection.fungibles(), [] {});
    m_networkService->FlushGameActions();
}

// Campaign ----------------------------------------------------------------------------------------------------------

void CheatsSectionCampaignLoops::Describe(Fields<CheatsSectionCampaignLoops>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_selectedSkuDropdown", &CheatsSectionCampaignLoops::m_selectedSkuDropdown);
    fields.Required("m_setLevelButton", &CheatsSectionCampaignLoops::m_setLevelButton);
    fields.Required("m_newLevelField", &CheatsSectionCampaignLoops::m_newLevelField);
    fields.Required("m_currentLevelLabel", &CheatsSectionCampaignLoops::m_currentLevelLabel);
    fields.Required("m_setChapterButton", &CheatsSectionCampaignLoops::m_setChapterButton);
    fields.Required("m_newChapterField", &CheatsSectionCampaignLoops::m_newChapterField);
    fields.Required("m_currentChapterLabel", &CheatsSectionCampaignLoops::m_currentChapterLabel);
    fields.Required("m_fastForwardButton", &CheatsSectionCampaignLoops::m_fastForwardButton);
    fields.Required("m_secondsToFastForwardField", &CheatsSectionCampaignLoops::m_secondsToFastForwardField);
}

// The services and the table are fetched before the dropdown gets its callback, because Refresh
// uses both of them.
void CheatsSectionCampaignLoops::SetUpSection() {
    m_catalog = CheatsCatalog();
    m_secondaryLoopsService = Resolve<loops::ISecondaryLoopsService>();
    m_messengerService = Resolve<foundation::IMessengerService>();
    m_aFKRewardService = Resolve<state::IAFKRewardService>();
    m_campaignTable = m_catalog->CampaignLoopTable();
    m_setLevelButton->onClick.Add(this, &CheatsSectionCampaignLoops::OnSetLevel);
    m_setChapterButton->onClick.Add(this, &CheatsSectionCampaignLoops::OnSetChapter);
    m_fastForwardButton->onClick.Add(this, &CheatsSectionCampaignLoops::OnFastForward);
    m_selectedSkuDropdown->SetUpDropdown(nullptr, Bind(this, [this](int) { Refresh(); }));
    std::vector<std::string> campaigns = m_campaignTable->GetDefinitionSkus();
    // Keeps the dropdown from being handed an empty list: without campaigns it gets a single blank
    // entry.
    if (campaigns.empty()) campaigns.emplace_back();
    m_selectedSkuDropdown->UpdateDropdownValues(campaigns);
}

// Callers treat a negative id as no campaign selected and do nothing with it, except Refresh,
// which then shows dashes.
int CheatsSectionCampaignLoops::SelectedCampaignId() const {
    return m_campaignTable->GetIdFromSku(m_selectedSkuDropdown->GetCurrentTextValue());
}

void CheatsSectionCampaignLoops::Refresh() {
    const int id = SelectedCampaignId();
    // The cast gives null both when there is no data for the id and when the data belongs to
    // another kind of loop. Either way the labels show "-".
    const auto data =
        id < 0 ? nullptr
               : std::dynamic_pointer_cast<loops::CampaignLoopData>(m_secondaryLoopsService->GetSecondaryLoopData(id));
    m_currentLevelLabel->SetText(data ? std::to_string(data->currentStage.stageIdx) : "-");
    m_currentChapterLabel->SetText(data ? std::to_string(data->currentStage.chapterIdx) : "-");
}

void CheatsSectionCampaignLoops::OnSetLevel() {
    const std::optional<int> stage = ReadNumber(m_newLevelField);
    const int id = SelectedCampaignId();
    if (!stage || id < 0) return;
    // What the controls call a level is the stage index within the campaign. The labels are
    // refreshed before the broadcast, so a listener that reacts to it finds this section already
    // up to date.
    m_secondaryLoopsService->GetCampaignModule().CHEAT_ChangeCampignLoopStage(
        id, *stage, Bind(this, [this] {
            Refresh();
            m_messengerService->Broadcast(Events::CheatsChanged, foundation::CheatType::CampaignLoopStageChanged);
        }));
}

void CheatsSectionCampaignLoops::OnSetChapter() {
    const std::optional<int> chapter = ReadNumber(m_newChapterField);
    const int id = SelectedCampaignId();
    if (!chapter || id < 0) return;
    // The id is captured at the press, so the unlock animation belongs to the campaign that was
    // changed even if another one is selected by the time the callback runs. Refresh, by contrast,
    // shows whatever is selected then. The animation is queued before the broadcast so that
    // listeners find it pending.
    m_secondaryLoopsService->GetCampaignModule().CHEAT_ChangeCampignLoopChapter(
        id, *chapter, Bind(this, [this, id] {
            Refresh();
            m_secondaryLoopsService->GetCampaignModule().AddPendingUnlockChapterAnimation(id);
            m_messengerService->Broadcast(Events::CheatsChanged, foundation::CheatType::CampaignLoopChapterChanged);
        }));
}

void CheatsSectionCampaignLoops::OnFastForward() {
    const std::optional<int> seconds = ReadNumber(m_secondsToFastForwardField);
    const int id = SelectedCampaignId();
    if (!seconds || id < 0) return;
    const DateTime last = m_aFKRewardService->GetLastTimeAFKRewardCollect(id);
    // Idle time is measured from the last collection, so moving that moment back lengthens it.
    // With a last collection at 12:00 and 3600 typed, the new moment is 11:00. The campaign's
    // stage and chapter are left alone.
    m_aFKRewardService->CHEAT_SetLastTimeAFKCollected(id, last.AddSeconds(-*seconds));
    Refresh();
}

// Current battle ----------------------------------------------------------------------------------------------------

void CheatsSectionCurrentBattle::Describe(Fields<CheatsSectionCurrentBattle>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_battleNameLabel", &CheatsSectionCurrentBattle::m_battleNameLabel);
    fields.Required("m_currentTimeLabel", &CheatsSectionCurrentBattle::m_currentTimeLabel);
    fields.Required("m_secondsToFastForwardField", &CheatsSectionCurrentBattle::m_secondsToFastForwardField);
    fields.Required("m_1MinButton", &CheatsSectionCurrentBattle::m_1MinButton);
    fields.Required("m_1HourButton", &CheatsSectionCurrentBattle::m_1HourButton);
    fields.Required("m_fastForwardButton", &CheatsSectionCurrentBattle::m_fastForwardButton);
    // The two shortcut objects are optional, so a template may leave them out and OnSectionOpen
    // tests them before use.
    fields.Optional("m_fastForwardShortcut", &CheatsSectionCurrentBattle::m_fastForwardShortcut);
    fields.Required("m_damageEnemiesButton", &CheatsSectionCurrentBattle::m_damageEnemiesButton);
    fields.Optional("m_damageEnemiesShortcut", &CheatsSectionCurrentBattle::m_damageEnemiesShortcut);
}

void CheatsSectionCurrentBattle::SetUpSection() {
    m_fastForwardButton->onClick.Add(this, &CheatsSectionCurrentBattle::OnFastForward);
    m_damageEnemiesButton->onClick.Add(this, &CheatsSectionCurrentBattle::OnDamageAllEnemies);
    // The two preset buttons only fill in the field. The clock moves when the fast-forward button
    // is pressed and OnFastForward reads the field.
    m_1MinButton->onClick.Add(this, [this] { m_secondsToFastForwardField->SetText("60"); });
    m_1HourButton->onClick.Add(this, [this] { m_secondsToFastForwardField->SetText("3600"); });
    m_secondaryLoopsService = Resolve<loops::ISecondaryLoopsService>();
    m_catalog = CheatsCatalog();
}

void CheatsSectionCurrentBattle::OnSectionOpen() {
    CheatsUISection::OnSectionOpen();
    // Opening twice in a row keeps one refresh going.
    m_refresh.Stop();
    // The handle is kept so that closing the section, or opening it again, can end this
    // repetition.
    m_refresh = foundation::CoroutineManager::InvokeRepeating(this, [this] { RepeteadRefresh(); }, 0, 1);
    if (m_fastForwardShortcut) m_fastForwardShortcut->SetActive(false);
    if (m_damageEnemiesShortcut) m_damageEnemiesShortcut->SetActive(false);
}

void CheatsSectionCurrentBattle::OnSectionClose() {
    CheatsUISection::OnSectionClose();
    // The id and controller found by the last refresh remain in their members after closing. They
    // are replaced when the next refresh runs.
    m_refresh.Stop();
}

// The id and controller come from the last refresh, but the state is asked of the service anew. A
// battle that ended since that refresh is therefore noticed, and the buttons do nothing.
bool CheatsSectionCurrentBattle::liveLoopRuns() const {
    if (m_liveLoopContentId == -1 || !m_liveLoopController || !m_secondaryLoopsService) return false;
    const auto data = m_secondaryLoopsService->GetSecondaryLoopData(m_liveLoopContentId);
    return data && data->state == loops::SecondaryLoopState::Running;
}

void CheatsSectionCurrentBattle::RepeteadRefresh() {
    if (!m_secondaryLoopsService) return;
    // An id of -1 means that no loop is live. The controller is fetched only for a registered id,
    // and both members have to be set before liveLoopRuns is asked, since it reads them.
    m_liveLoopContentId = m_secondaryLoopsService->GetLiveLoopContentId();
    m_liveLoopController =
        m_liveLoopContentId == -1 || !m_secondaryLoopsService->IsSecondaryLoopRegistered(m_liveLoopContentId)
            ? nullptr
            : m_secondaryLoopsService->GetLoopById(m_liveLoopContentId);
    if (!liveLoopRuns()) {
        m_currentTimeLabel->SetText("");
        m_battleNameLabel->SetText("-");
        return;
    }
    m_currentTimeLabel->SetText(ShortDuration(m_liveLoopController->GetLoopModel()->currentTimeStamp));
    const auto* loop = m_catalog->LoopTable()->GetDefinition(m_liveLoopContentId);
    // A running loop without a row in the loop table still shows its time, with "-" for its name.
    m_battleNameLabel->SetText(loop ? loop->Sku() : "-");
}

void CheatsSectionCurrentBattle::OnFastForward() {
    const std::optional<int> seconds = ReadNumber(m_secondsToFastForwardField);
    if (!seconds || !liveLoopRuns()) return;
    battle::LoopModel& model = *m_liveLoopController->GetLoopModel();
    // The typed seconds are added to the loop's own clock, so a battle at 30 seconds with 60 typed
    // goes on from 90.
    model.SetCurrentTimestamp(model.currentTimeStamp + *seconds);
    // Shows the new time at once instead of waiting for the next repetition.
    RepeteadRefresh();
}

void CheatsSectionCurrentBattle::OnDamageAllEnemies() {
    if (!liveLoopRuns()) return;
    // The living enemies are gathered first and struck in a second pass. If a death changes the
    // controller's list of enemies, the loop that deals the blows is not disturbed.
    std::vector<battle::HeroPtr> living;
    for (const battle::HeroPtr& enemy : m_liveLoopController->GetEnemiesHeroes()) {
        if (enemy && !enemy->isDead) living.push_back(enemy);
    }
    for (const battle::HeroPtr& enemy : living) {
        // The kill is dealt as a normal hit through the enemy's own health processor instead of by
        // setting isDead, so whatever the processor does on a hit still happens. An enemy without
        // a processor is left out.
        const battle::DamageInputData blow(kKillingBlow, false, battle::DamageSource::NormalHit,
                                           battle::DamageType::Kinetic);
        if (enemy->loopHealthProcessor) enemy->loopHealthProcessor->ProcessDamage(blow, *enemy);
    }
}

// Secondary loops ---------------------------------------------------------------------------------------------------

void CheatsSectionSecondaryLoops::Describe(Fields<CheatsSectionSecondaryLoops>& fields) {
    fields.Base<CheatsUISection>();
    // Every control of this section is optional, so a template may omit any of them, and code that
    // uses one has to test it first.
    fields.Optional("m_loopsDropdown", &CheatsSectionSecondaryLoops::m_loopsDropdown);
    fields.Optional("m_lockOverrideDropdown", &CheatsSectionSecondaryLoops::m_lockOverrideDropdown);
    fields.Optional("m_timesStartedInput", &CheatsSectionSecondaryLoops::m_timesStartedInput);
    fields.Optional("m_timesCompletedInput", &CheatsSectionSecondaryLoops::m_timesCompletedInput);
    fields.Optional("m_maxWaveReachedInput", &CheatsSectionSecondaryLoops::m_maxWaveReachedInput);
    fields.Optional("m_lockAllButton", &CheatsSectionSecondaryLoops::m_lockAllButton);
    fields.Optional("m_unlockAllButton", &CheatsSectionSecondaryLoops::m_unlockAllButton);
    fields.Optional("m_defaultAllButton", &CheatsSectionSecondaryLoops::m_defaultAllButton);
}

// Compares ids one by one and answers null when none matches. The selected id starts at -1, so
// callers have to be ready for null. The pointer refers to a definition that this section does not
// own.
const content::ISecondaryLoopsDefinition* CheatsSectionSecondaryLoops::selectedLoopDef() const {
    for (const auto* definition : m_loopDefs) {
        if (definition->Id() == m_selectedLoopContentId) return definition;
    }
    return nullptr;
}

}  // namespace kinfolds::devtools
