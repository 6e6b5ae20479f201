/*
 * Shows the briefing of the loop selected in the loopSelectionWidget and sends the player
 * elsewhere when there is nothing to brief. CheckForRedirect and OnOpen read the selection into
 * m_selectedLoopContentId and m_uiLoopDTO; from then on OnSecLoopSelected changes the id and
 * OnRefresh replaces the view model. The drawing methods work from that view model and must run
 * after it was read. An active loop leads to the battle screen, whether it is found by
 * CheckForRedirect, on a refresh or on a new selection.
 */
#include "ui/screens/loops/regular/regular_loops_info_screen.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/definitions/extended_definitions.h"
#include "content/tables/sl_rank_ups.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/message_data.h"
#include "foundation/text/string_utils.h"
#include "loops/secondary/modules/secondary_loops_secondary_module.h"
#include "presentation/config/game_visuals_service.h"
#include "state/content/content_service.h"
#include "state/wallet/currency_service.h"
#include "ui/framework/screens/expect_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/loops/loop_screen_utils.h"
#include "ui/screens/loops/loop_selection_widget.h"
#include "ui/screens/loops/prebattle/prebattle_screens.h"
#include "ui/screens/loops/regular/enemies_type_popup.h"
#include "ui/screens/loops/regular/rank_up_popup.h"
#include "ui/text/qs_text.h"
#include "ui/view_models/loop_dtos.h"
#include "ui/widgets/pills/reward_pill.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;
using content::LoopTypeDefinition;
using foundation::StringUtils;
using loops::SecondaryLoopState;

std::shared_ptr<UIRegularLoopDTO> RegularLoopsInfoScreenController::GetSecondaryLoopData(int loopContentId) {
    return BuildRegularLoopViewModel(*m_secondaryLoopsService.service(), loopContentId);
}

bool RegularLoopsInfoScreenController::DoesLoopHaveMoreThanOneRank(int loopContentId) {
    return m_secondaryLoopsService->GetSecondaryModule().DoesLoopHaveMoreThanOneRank(loopContentId);
}

std::shared_ptr<UISecondaryLoopRankDTO> RegularLoopsInfoScreenController::GetRankInfo(int loopContentId, int rank) {
    return UISecondaryLoopRankDTO::CreateFromLoopAndRank(loopContentId, rank);
}

std::shared_ptr<UISecondaryLoopRankUpDTO> RegularLoopsInfoScreenController::GetLoopRankUpData(int loopContentId) {
    return std::make_shared<UISecondaryLoopRankUpDTO>(loopContentId);
}

bool RegularLoopsInfoScreenController::GetSecondaryLoopDataActive(int loopId) {
    return m_secondaryLoopsService->GetSecondaryLoopDataActive(loopId);
}

void RegularLoopsInfoScreen::Describe(engine::Fields<RegularLoopsInfoScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_regionLockedText", &RegularLoopsInfoScreen::m_regionLockedText);
    fields.Required("m_rewardsPanelLocked", &RegularLoopsInfoScreen::m_rewardsPanelLocked);
    fields.Required("m_rewardPillTemplate", &RegularLoopsInfoScreen::m_rewardPillTemplate);
    fields.Required("m_mainRewardContainer", &RegularLoopsInfoScreen::m_mainRewardContainer);
    fields.Required("m_rewardsContainer", &RegularLoopsInfoScreen::m_rewardsContainer);
    fields.Required("m_rewardsPanelUnlocked", &RegularLoopsInfoScreen::m_rewardsPanelUnlocked);
    fields.Required("m_battleButton", &RegularLoopsInfoScreen::m_battleButton);
    fields.Required("m_enemiesButton", &RegularLoopsInfoScreen::m_enemiesButton);
    fields.Required("m_regionName", &RegularLoopsInfoScreen::m_regionName);
    fields.Required("m_loopRank", &RegularLoopsInfoScreen::m_loopRank);
    fields.Required("m_previewloopTimeText", &RegularLoopsInfoScreen::m_previewloopTimeText);
    fields.Required("m_maxWaveText", &RegularLoopsInfoScreen::m_maxWaveText);
    fields.Required("m_startingWaveText", &RegularLoopsInfoScreen::m_startingWaveText);
    fields.Required("m_waveRequiredToRankUpText", &RegularLoopsInfoScreen::m_waveRequiredToRankUpText);
    fields.Required("m_currentLoopRankText", &RegularLoopsInfoScreen::m_currentLoopRankText);
    fields.Required("m_nextLoopRankText", &RegularLoopsInfoScreen::m_nextLoopRankText);
    fields.Required("m_nextRankLabelGroup", &RegularLoopsInfoScreen::m_nextRankLabelGroup);
    fields.Required("m_teamSizeContainer", &RegularLoopsInfoScreen::m_teamSizeContainer);
    fields.Required("m_heroSlotTemplate", &RegularLoopsInfoScreen::m_heroSlotTemplate);
    fields.Required("m_heroEmptySlotTemplate", &RegularLoopsInfoScreen::m_heroEmptySlotTemplate);
    fields.Required("m_nextRankUnlockText", &RegularLoopsInfoScreen::m_nextRankUnlockText);
    fields.Required("m_rankUpButton", &RegularLoopsInfoScreen::m_rankUpButton);
    fields.Required("m_fillBarImage", &RegularLoopsInfoScreen::m_fillBarImage);
    fields.Required("m_backgroundImage", &RegularLoopsInfoScreen::m_backgroundImage);
    fields.Required("m_rankTip", &RegularLoopsInfoScreen::m_rankTip);
    fields.Required("m_rankUpNotification", &RegularLoopsInfoScreen::m_rankUpNotification);
    fields.Operation("OnCloseEnemiesPanel", &RegularLoopsInfoScreen::OnCloseEnemiesPanel);
}

void RegularLoopsInfoScreen::OnInitialize() {
    m_rankUpButton->onClick.Add(this, &RegularLoopsInfoScreen::OnClickRankUp);
    m_battleButton->onClick.Add(this, &RegularLoopsInfoScreen::OnClickBattleButton);
    m_enemiesButton->onClick.Add(this, &RegularLoopsInfoScreen::OnClickEnemiesButton);
}

void RegularLoopsInfoScreen::OnConfigureWithParams(const ScreenParametersPtr& parameters) {
    // When ExpectParameters yields nothing, the earlier parameters stay.
    if (auto given = ExpectParameters<RegularLoopsInfoScreenParameters>(parameters)) m_parameters = std::move(given);
}

void RegularLoopsInfoScreen::ReadSelectedLoop() {
    m_selectedLoopContentId = uiService()->loopSelectionWidget()->selectedLoopContentId();
    m_uiLoopDTO = m_controller->GetSecondaryLoopData(m_selectedLoopContentId);
}

// Answers true when another screen was opened in place of this one. A loop the player does not
// have comes back with content id 0 and leads to the list; an active one leads to the battle
// screen.
bool RegularLoopsInfoScreen::CheckForRedirect() {
    ReadSelectedLoop();
    if (m_uiLoopDTO->loopContentId > 0) return RedirectIfNeeded();
    uiService()->OpenScreen("RegularLoopSelectionScreen");
    return true;
}

// The state of an empty view model reads as running.
bool RegularLoopsInfoScreen::IsLoopActive() const {
    // The null test covers a call before the first read. The content id is tested as well as the
    // state, since an empty view model would otherwise pass as active.
    return m_uiLoopDTO && m_uiLoopDTO->loopContentId > 0 && IsActiveLoopState(m_uiLoopDTO->state);
}

bool RegularLoopsInfoScreen::RedirectIfNeeded() {
    if (!IsLoopActive()) return false;
    OpenLoopBattle();
    return true;
}

void RegularLoopsInfoScreen::OpenLoopBattle() {
    OpenBattleScreen(*uiService().service(), "RegularBattleScreen", m_selectedLoopContentId);
}

void RegularLoopsInfoScreen::OnOpen() {
    ReadSelectedLoop();
    ShowBackground();
}

void RegularLoopsInfoScreen::ShowBackground() {
    const auto visuals = m_gameVisualsService->GetUIAssetsFromSecondaryLoopSku(m_selectedLoopContentId);
    m_backgroundImage->SetSprite(visuals ? visuals->BackgroundSprite : nullptr);
}

void RegularLoopsInfoScreen::OnGetFocus() {
    messengerService()->AddListener(MessengerEvents::SecondaryLoopSelected, this);
    messengerService()->AddListener(MessengerEvents::CheatsChanged, this);
}

// Must remove the same two events that OnGetFocus adds, or an unfocused screen would go on
// reacting to them.
void RegularLoopsInfoScreen::OnLoseFocus() {
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopSelected, this);
    messengerService()->RemoveListener(MessengerEvents::CheatsChanged, this);
}

void RegularLoopsInfoScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == MessengerEvents::SecondaryLoopSelected) return OnSecLoopSelected(data.As<int>());
    const auto* cheat = data.TryAs<foundation::CheatType>();
    // Compares enum values: the cheats up to and including SecondaryLoopMaxWaveReached redraw the
    // screen, so inserting or moving a CheatType value can change which ones do.
    if (cheat && *cheat <= foundation::CheatType::SecondaryLoopMaxWaveReached) Refresh();
}

void RegularLoopsInfoScreen::OnSecLoopSelected(int loopId) {
    // Stores the new id and compares the old one in one step. With 7 selected, a message for 7
    // ends here, while one for 9 stores 9 and goes on, so the steps below already use the new id.
    if (std::exchange(m_selectedLoopContentId, loopId) == loopId) return;
    ShowBackground();
    // The service is asked directly, because m_uiLoopDTO still describes the former loop at this
    // point.
    if (m_controller->GetSecondaryLoopDataActive(loopId)) return OpenLoopBattle();
    // The popup was opened with the former loop's view model, so it must not stay open over the
    // new one.
    OnCloseEnemiesPanel();
    Refresh();
}

void RegularLoopsInfoScreen::OnBackButtonPressed() {
    // Triggers the widget's own back button, so both ways back run the same handlers.
    uiService()->loopSelectionWidget()->backButton()->onClick.Invoke();
}

void RegularLoopsInfoScreen::OnClickRankUp() {
    uiService()->OpenPopup<SecondaryLoopsRankUpPopup>(
        std::make_shared<SecondaryLoopsRankUpPopup::Params>(m_selectedLoopContentId));
}

void RegularLoopsInfoScreen::OnClickBattleButton() {
    uiService()->OpenScreen<RegularPreBattleScreen>(
        std::make_shared<SecLoopsPreBattleScreenParameters>(m_selectedLoopContentId));
}

void RegularLoopsInfoScreen::OnClickEnemiesButton() {
    uiService()->OpenPopup<EnemiesTypePopup>(std::make_shared<EnemiesTypePopupParams>(m_uiLoopDTO));
}

void RegularLoopsInfoScreen::OnCloseEnemiesPanel() {
    const auto popup = uiService()->GetScreen<EnemiesTypePopup>();
    if (popup && popup->isOpen()) popup->Close();
}

void RegularLoopsInfoScreen::OnRefresh() {
    m_uiLoopDTO = m_controller->GetSecondaryLoopData(m_selectedLoopContentId);
    // The answer is not needed here: the next call draws nothing for a loop that is neither Locked
    // nor Runnable, so a running or completed loop leaves the old contents alone.
    RedirectIfNeeded();
    RefreshRunnableLockedStates();
}

void RegularLoopsInfoScreen::RefreshRunnableLockedStates() {
    const UIRegularLoopDTO& loop = *m_uiLoopDTO;
    const bool isLocked = loop.state == SecondaryLoopState::Locked;
    if (!isLocked && loop.state != SecondaryLoopState::Runnable) return;

    m_regionLockedText->SetObjectActive(isLocked);
    m_rewardsPanelLocked->SetActive(isLocked);
    m_rewardsPanelUnlocked->SetActive(!isLocked);
    m_battleButton->SetObjectActive(!isLocked);
    isLocked ? m_regionLockedText->Set(GetLockingCondition()) : RefreshRewards();

    // Must be set before RefreshRankUpInfo, since RefreshRankProgress copies this text into
    // m_currentLoopRankText.
    m_loopRank->SetText(StringUtils::FormatNumber(loop.loopLevel));
    m_regionName->Localise(loop.loopNameTid);
    m_previewloopTimeText->SetText(FormatTimeLimit(loop.endTimeCondition, 3));
    const bool isRegular = loop.loopTypeId == LoopTypeDefinition::RegularLoopId;
    m_startingWaveText->SetText(StringUtils::FormatNumber(isRegular ? loop.initialWave : 0));
    RefreshTeamSize();
    RefreshRankUpInfo();
}

// Lists every condition, met or not, one per line: two conditions A and B give A, a line break and
// B, and an empty list gives an empty string. The pill in the list shows only the first one not
// yet met.
std::string RegularLoopsInfoScreen::GetLockingCondition() const {
    std::string lines;
    for (const auto& condition : m_uiLoopDTO->unlockConditions) {
        if (!lines.empty()) lines += '\n';
        lines += condition->GetLocalizedDescription(*foundation::CurrentLocaliser());
    }
    return lines;
}

void RegularLoopsInfoScreen::RefreshRewards() {
    // Each refresh adds new pills, so the old ones go first, or they would pile up.
    DiscardChildren(*m_mainRewardContainer);
    DiscardChildren(*m_rewardsContainer);
    const UIRewardDTOPtr mainReward = m_uiLoopDTO->GetMainReward();
    for (const UIRewardDTOPtr& reward : m_uiLoopDTO->potentialRewards) {
        // The main reward is recognised by pointer, so GetMainReward has to hand out the same
        // object that potentialRewards holds; an equal copy would land among the ordinary rewards.
        AddRewardPill(m_rewardPillTemplate, reward == mainReward ? *m_mainRewardContainer : *m_rewardsContainer,
                      reward);
    }
}

void RegularLoopsInfoScreen::RefreshTeamSize() {
    DiscardChildren(*m_teamSizeContainer);
    for (int i = 0; i < loops::ISecondaryLoopsService::MaxHeroesInASecondaryLoop; ++i) {
        // Slots below the required maximum are open. With a maximum of 3, slots 0, 1 and 2 use
        // m_heroSlotTemplate and the later ones m_heroEmptySlotTemplate.
        const bool isOpenSlot = m_uiLoopDTO->requiredHeroesAmount.max > static_cast<float>(i);
        engine::Instantiate(isOpenSlot ? m_heroSlotTemplate : m_heroEmptySlotTemplate, m_teamSizeContainer.get());
    }
}

// Draws the progress first, which also gives the next rank, then decides what the rank controls
// show. Locked loops and campaign loops show no ranks; a loop with a single rank still gets its
// best wave, but no button or tip.
void RegularLoopsInfoScreen::RefreshRankUpInfo() {
    const UIRegularLoopDTO& loop = *m_uiLoopDTO;
    const int nextRank = RefreshRankProgress();
    const bool showsRanks =
        loop.state != SecondaryLoopState::Locked && loop.loopTypeId != LoopTypeDefinition::CampaignLoopId;
    const bool hasRanks = showsRanks && m_controller->DoesLoopHaveMoreThanOneRank(loop.loopContentId);
    m_rankUpButton->SetObjectActive(hasRanks);
    m_rankTip->SetActive(hasRanks);
    if (showsRanks) m_rankUpNotification->SetActive(CanRankUp());
    ShowNumberIn(*m_maxWaveText, loop.maxWaveReached, showsRanks && loop.maxWaveReached > 0);

    const auto next = hasRanks ? m_controller->GetRankInfo(loop.loopContentId, nextRank) : nullptr;
    const bool needsWaves = next && !next->AreWaveRequirementsMet(loop.maxWaveReached);
    // Without ranks next is null and needsWaves is false, which keeps the conditional from
    // dereferencing it. If the next rank asks for wave 20 and the best wave of 12 does not meet
    // it, 20 is the number shown.
    ShowNumberIn(*m_nextRankUnlockText, needsWaves ? next->waveReachedRequirement : 0, needsWaves);
}

// Answers the next rank, which at the top is the current one.
int RegularLoopsInfoScreen::RefreshRankProgress() {
    const UIRegularLoopDTO& loop = *m_uiLoopDTO;
    const auto* ranks = m_contentService->catalog()->SlRankUpsTable();
    const int maxRank = ranks->GetMaxRank(loop.sku);
    // Caps the rank at the table's maximum: with a maximum of 5, level 3 gives 4 and level 5 gives
    // 5.
    const int nextRank = std::min(loop.loopLevel + 1, maxRank);
    const int requiredWave = ranks->GetRequiredWaveForLoopLevel(loop.sku, nextRank);

    m_nextLoopRankText->SetText(StringUtils::FormatNumber(nextRank));
    m_nextRankLabelGroup->SetActive(loop.loopLevel < maxRank);
    m_waveRequiredToRankUpText->SetText(StringUtils::FormatNumber(requiredWave));
    // The comparison caps the bar at full and also keeps a required wave of 0 out of the division.
    // With 20 required, 15 gives 0.75 and 25 gives 1; without the casts, 15 / 20 would be an
    // integer division and give 0.
    m_fillBarImage->SetFillAmount(loop.maxWaveReached >= requiredWave
                                      ? 1
                                      : static_cast<float>(loop.maxWaveReached) / static_cast<float>(requiredWave));
    m_currentLoopRankText->SetText(m_loopRank->GetText());
    return nextRank;
}

// A loop without a next rank passes the wave test, so there the price alone decides. A missing
// price answers false before it can be dereferenced.
bool RegularLoopsInfoScreen::CanRankUp() const {
    const auto rankUp = m_controller->GetLoopRankUpData(m_uiLoopDTO->loopContentId);
    const auto next = NextRankOf(*rankUp);
    return (!next || next->AreWaveRequirementsMet(m_uiLoopDTO->maxWaveReached)) && rankUp->rankUpPrice &&
           m_currencyService->HasEnough(*rankUp->rankUpPrice);
}

}  // namespace kinfolds::ui
