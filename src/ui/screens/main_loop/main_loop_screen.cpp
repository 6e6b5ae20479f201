/*
 * Drives the main loop screen from two sources: the controller, asked anew on each refresh, and
 * messenger events, heard only between OnOpen and OnClose. Battle data arrives by message and goes
 * straight to the portraits, while region, wave and readiness are read through the controller.
 * Opening brings the loop to the foreground and closing sends it back. Reward icons come from a
 * pool that exists only once its template has loaded.
 */
#include "ui/screens/main_loop/main_loop_screen.h"

#include "device/assets/asset_refs_service.h"
#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "engine/ui/layout/layout.h"
#include "foundation/text/string_utils.h"
#include "presentation/config/game_visuals_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "state/ports/ui_badge_service.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/battle/overlays/life_bars.h"
#include "ui/screens/main_loop/main_loop_controllers.h"
#include "ui/screens/main_loop/main_loop_rewards_popup.h"
#include "ui/screens/main_loop/main_loop_widgets.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/currency/currency_counters.h"

namespace kinfolds::ui {

using namespace engine;
using foundation::ServiceWrapper;
using foundation::StringUtils;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

// OnOpen and OnClose both walk this list, so whatever is listened to is also let go. A new event
// needs its entry here, a larger array size and a branch in OnBroadcastMessage.
constexpr std::array<const char*, 5> kEventsWhileOpen{
    MessengerEvents::EnemyKilledInWaveEnd,  MessengerEvents::UpdateMainLoopScreen,
    MessengerEvents::MainLoopRegionChanged, MessengerEvents::KinfoldMembersChanged,
    MessengerEvents::MainLoopInitialized,
};

}  // namespace

void MainLoopScreen::Describe(Fields<MainLoopScreen>& fields) {
    fields.Base<Screen>();
    fields.Required("m_loadingOverlay", &MainLoopScreen::m_loadingOverlay);
    fields.Required("m_regionPanel", &MainLoopScreen::m_regionPanel);
    fields.Required("m_regionNameText", &MainLoopScreen::m_regionNameText);
    fields.Required("m_waveCountText", &MainLoopScreen::m_waveCountText);
    fields.Required("m_nextRegionButton", &MainLoopScreen::m_nextRegionButton);
    fields.Required("m_currencyCounters", &MainLoopScreen::m_currencyCounters);
    fields.Required("m_heroesPanel", &MainLoopScreen::m_heroesPanel);
    fields.Required("m_heroPortraits", &MainLoopScreen::m_heroPortraits);
    fields.Required("m_teamScore", &MainLoopScreen::m_teamScore);
    fields.Required("m_portraits", &MainLoopScreen::m_portraits);
    fields.Required("m_rewardIconTemplate", &MainLoopScreen::m_rewardIconTemplate);
    fields.Required("m_rewardIconTarget", &MainLoopScreen::m_rewardIconTarget);
    fields.Required("m_rewardIconsHolder", &MainLoopScreen::m_rewardIconsHolder);
    fields.Required("m_loopScreenDebugAddon", &MainLoopScreen::m_loopScreenDebugAddon);
    fields.Optional("m_onRewardReceiveAnim", &MainLoopScreen::m_onRewardReceiveAnim);
    fields.Operation("OnClickKinfoldButton", &MainLoopScreen::OnClickKinfoldButton);
    fields.Operation("OnClickInventory", &MainLoopScreen::OnClickInventory);
    fields.Operation("OnClickShowRewards", &MainLoopScreen::OnClickShowRewards);
    fields.Operation("OnClickNextRegion", &MainLoopScreen::OnClickNextRegion);
}

void MainLoopScreen::LoadController() {
    m_controller = std::make_shared<MainLoopScreenController>();
}

void MainLoopScreen::OnInitialize() {
    // Loading is asynchronous, so the screen may open and receive events before the pool exists;
    // SpawnRewardIcon allows for that.
    ServiceWrapper<device::IAssetRefsService>()->LoadAssetAsync<SceneObject>(
        m_rewardIconTemplate, Bind(this, &MainLoopScreen::CreateRewardIconsPool));
    Layout::RebuildNow(*m_heroPortraits);
}

void MainLoopScreen::OnOpen() {
    // Does nothing when no loop exists yet, which is why the MainLoopInitialized message makes the
    // same request again.
    m_controller->SetRunInBackground(false);
    // The power is not drawn here but with the first battle data that holds heroes.
    m_kinfoldsPowerNeedsUpdate = true;
    if (m_controller->IsMainLoopReady()) m_controller->TrackingSendMainLoopMenuEntered();
    m_controller->StartMainLoopIfUnlocked();
    for (const char* event : kEventsWhileOpen) {
        messengerService()->AddListener(event, this);
    }
    uiService()->lifeBarsManager()->ShowMainLoop();
    uiService()->damageFeedbackManager()->Show();
}

void MainLoopScreen::OnGetFocus() {
    using state::IUIBadgeService;
    // Once the screen has focus, the badges for rewards to claim count as seen.
    ServiceWrapper<IUIBadgeService>()->SetAllItemsToState(IUIBadgeService::Category::PlayerClaimRewards,
                                                          IUIBadgeService::State::Viewed, true);
}

void MainLoopScreen::OnClose() {
    m_controller->SetRunInBackground(true);
    // A battle screen opened in its place may have shown them for its own loop already.
    if (uiService()->lifeBarsManager()->showsMainLoop()) {
        uiService()->lifeBarsManager()->Hide();
        uiService()->damageFeedbackManager()->Hide();
    }
    for (const char* event : kEventsWhileOpen) {
        messengerService()->RemoveListener(event, this);
    }
}

void MainLoopScreen::OnDestroy() {
    Screen::OnDestroy();
    // The pool's factory captures this screen, so the pool is not kept beyond it.
    m_rewardIconsPool.reset();
}

// Leaves the kinfold's power out: that changes only with KinfoldMembersChanged or the first battle
// data after opening.
void MainLoopScreen::OnRefresh() {
    RefreshLoadingOverlay();
    RefreshRegion();
    RefreshHeroPanel();
    RefreshRewardsPopup();
}

void MainLoopScreen::RefreshLoadingOverlay() {
    m_loadingOverlay->SetActive(!m_controller->IsMainLoopReady());
}

void MainLoopScreen::RefreshRegion() {
    const bool ready = m_controller->IsMainLoopReady();
    m_regionPanel->SetActive(ready);
    m_regionNameText->Localise(m_controller->GetCurrentRegionNameTid());
    // While the loop is not ready the panel is hidden, so the wave text and the button can keep
    // their old content.
    if (!ready) return;
    m_waveCountText->SetText(StringUtils::FormatNumber(m_controller->GetWaveCount()));
    m_nextRegionButton->SetActive(m_controller->CanAdvanceToNextRegion());
}

void MainLoopScreen::RefreshHeroPanel() {
    m_heroesPanel->SetActive(m_controller->IsMainLoopReady());
}

void MainLoopScreen::RefreshRewardsPopup() {
    const auto popup = uiService()->GetScreen<MainLoopRewardsPopup>();
    // An open popup is drawn again too, so rewards earned while it is up appear in it.
    if (popup && popup->isOpen()) popup->Refresh();
}

void MainLoopScreen::UpdateKinfoldPower() {
    m_teamScore->SetText(StringUtils::FormatNumber(m_controller->GetKinfoldPower()));
}

void MainLoopScreen::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // The name is a std::string, so this compares the characters and not the pointers.
    if (eventName == MessengerEvents::UpdateMainLoopScreen) {
        if (const auto* battle = data.TryAs<foundation::LoopScreenData>()) ShowBattleData(*battle);
    } else if (eventName == MessengerEvents::MainLoopRegionChanged) {
        RefreshRegion();
    } else if (eventName == MessengerEvents::KinfoldMembersChanged) {
        UpdateKinfoldPower();
    } else if (eventName == MessengerEvents::EnemyKilledInWaveEnd) {
        // Without a position there is no icon to send off, but the screen is refreshed all the
        // same.
        if (const auto* position = data.TryAs<Vector3>()) SpawnRewardIcon(*position);
        Refresh();
    } else if (eventName == MessengerEvents::MainLoopInitialized) {
        m_controller->SetRunInBackground(false);
        Refresh();
    }
}

void MainLoopScreen::ShowBattleData(const foundation::LoopScreenData& battle) {
    // Returns before the power flag is cleared, so data without heroes does not use up the pending
    // power update.
    if (battle.heroData.empty()) return;
    m_loopScreenDebugAddon->UpdateAddon(battle.heroData);
    // The exchange reads the flag and clears it in one step, so the power is updated once and not
    // with each battle message.
    if (std::exchange(m_kinfoldsPowerNeedsUpdate, false)) UpdateKinfoldPower();
    // No other message tells of a new wave.
    if (std::exchange(m_shownWave, battle.waveCount) != battle.waveCount) Refresh();

    auto portrait = m_portraits.begin();
    for (const foundation::HeroStatusData& hero : battle.heroData) {
        // Enemies take no portrait, and heroes beyond the last portrait are skipped. With three
        // portraits and the data player, enemy, ally, the first two show player and ally and the
        // loop below clears the third. The iterator moves on only when a portrait is used.
        if (hero.heroType != battle::HeroType::Enemy && portrait != m_portraits.end()) ShowHero(**portrait++, hero);
    }
    for (; portrait != m_portraits.end(); ++portrait) {
        (*portrait)->Clear();
        (*portrait)->SetObjectActive(false);
    }
}

void MainLoopScreen::ShowHero(HeroPortrait& portrait, const foundation::HeroStatusData& hero) const {
    portrait.SetObjectActive(true);
    if (const auto visuals = m_visualsService->GetHeroVisualsConfig(hero.sku)) {
        portrait.SetPortrait(visuals->GetUIIcon(presentation::IconSize::Small));
    }
    // The player's own hero gets no display name from the data; the other heroes do.
    hero.heroType == battle::HeroType::Player ? portrait.ResetHeroName() : portrait.SetHeroName(hero.displayName);
    portrait.UpdateLifebar(hero.lifePercentage);
}

void MainLoopScreen::CreateRewardIconsPool(const Ref<SceneObject>& loaded) {
    // A failed load leaves the pool empty, and the screen then works without flying icons.
    if (!loaded) return;
    m_rewardIconInstance = loaded->GetComponent<RewardIcon>();
    // The factory runs later, when the pool needs an icon, so m_rewardIconInstance has to be set
    // first.
    m_rewardIconsPool.emplace([this] { return CreateRewardIcon(); });
}

Ref<RewardIcon> MainLoopScreen::CreateRewardIcon() {
    return Instantiate(m_rewardIconInstance, m_rewardIconsHolder.get());
}

void MainLoopScreen::SpawnRewardIcon(Vector3 viewportPosition) {
    if (!m_rewardIconsPool) return;
    const Ref<RewardIcon> icon = m_rewardIconsPool->Get();
    // The callback keeps its own reference to the icon, which goes back to the pool only on
    // arrival and not while it is still flying.
    const Action onArrived = Bind(this, [this, icon] {
        m_rewardIconsPool->Return(icon);
        // The animation is an optional field, hence the test.
        if (m_onRewardReceiveAnim) m_onRewardReceiveAnim->Restart();
    });
    icon->MoveToTarget(viewportPosition, *m_rewardIconTarget, onArrived);
}

void MainLoopScreen::OnClickNextRegion() {
    m_controller->ChangeToNextRegion(Bind(this, [this](const std::string& text) {
        // Reached only on an error; after a success the MainLoopRegionChanged message redraws the
        // region.
        uiService()->ShowTextNotification(text, uiService()->settings()->regionChangeErrorNotificationDuration);
    }));
}

void MainLoopScreen::OnClickShowRewards() {
    uiService()->OpenPopup<MainLoopRewardsPopup>();
}

void MainLoopScreen::OnClickKinfoldButton() {
    uiService()->OpenScreen("KinfoldScreen");
}

}  // namespace kinfolds::ui
