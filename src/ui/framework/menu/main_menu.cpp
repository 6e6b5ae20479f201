/*
 * Runs the main menu bar: it locks buttons by feature, highlights the one that belongs to the open
 * screen, and opens screens on a tap. Awake subscribes to the messages and works out the first
 * state; after that OnBroadcastMessage sends each message to the refresh it calls for. A tap goes
 * through RequireUnlocked, then OpenFrom, then Open, which also blocks input for a while. The
 * toggled and disabled flags set by the refreshes are therefore more than looks, because OpenFrom
 * reads them to decide whether a tap counts.
 */
#include "ui/framework/menu/main_menu.h"

#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/messaging/message_data.h"
#include "foundation/routines/coroutine_manager.h"
#include "state/features/feature_service.h"
#include "state/ports/ui_badge_service.h"
#include "state/wallet/currency_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/menu/overlays.h"
#include "ui/framework/root/ui_container.h"
#include "ui/framework/ui_service.h"

namespace kinfolds::ui {

using Feature = state::FeatureService::Feature;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {

constexpr int kHeroCurrencyType = 10002;
constexpr int kGearCurrencyType = 10003;
// Awake and OnDestroy both walk this list, so an event added here is subscribed and released
// together. It also needs a branch in OnBroadcastMessage.
constexpr std::array kEvents{+MessengerEvents::ScreenChanged, +MessengerEvents::SecondaryLoopRewardsProcessed,
                             +MessengerEvents::CheatsChanged, +MessengerEvents::CurrencyChanged,
                             +MessengerEvents::StageRewardDiffered};
constexpr std::array kShopTickets{"singleHeroShopTicket", "heroShopTicket", "itemShopTicket"};

// The screens in this list and the two below keep a menu button highlighted. A new screen of one
// of these areas has to be added, or its button goes dark when the screen opens.
constexpr std::array kHeroScreens{"HeroLevelUpScreen", "HeroRankUpScreen",    "HeroRankUpSelectionScreen",
                                  "GearUpgradeScreen", "HeroSelectionScreen", "HeroIndexScreen"};
constexpr std::array kCampaignScreens{"CampaignInfoScreen",
                                      "CampaignPreBattleScreen",
                                      "CampaignBattleScreen",
                                      "CampaignLoopsVictoryPopupScreen",
                                      "CampaignLoopsDefeatPopupScreen",
                                      "AFKRewardsInfoPopup"};
constexpr std::array kSecondaryLoopScreens{"RegularLoopSelectionScreen",
                                           "RegularPreBattleScreen",
                                           "RegularBattleScreen",
                                           "RegularLoopsInfoScreen",
                                           "SecondaryLoopsTrackPopupScreen",
                                           "SecondaryLoopsRankUpPopup",
                                           "SecondaryLoopsTrackPopupScreenProgress",
                                           "EnemiesTypePopup"};

}  // namespace

void MainMenuButton::Describe(engine::Fields<MainMenuButton>& fields) {
    fields.Base<ExtendedButton>();
    fields.Optional("m_lockIcon", &MainMenuButton::m_lockIcon);
}

void MainMenuButton::SetLocked(bool locked) {
    SetDisabled(locked);
    // The icon is optional; without one the button is still disabled.
    if (m_lockIcon) m_lockIcon->SetActive(locked);
}

void MainMenu::Describe(engine::Fields<MainMenu>& fields) {
    fields.Required("m_shopButton", &MainMenu::m_shopButton);
    fields.Required("m_campaignButton", &MainMenu::m_campaignButton);
    fields.Required("m_secondaryLoopButton", &MainMenu::m_secondaryLoopButton);
    fields.Required("m_heroesButton", &MainMenu::m_heroesButton);
    fields.Required("m_questsButton", &MainMenu::m_questsButton);
    fields.Required("m_socialButton", &MainMenu::m_socialButton);
    fields.Optional("m_mainLoopButton", &MainMenu::m_mainLoopButton);
    fields.Required("m_blocker", &MainMenu::m_blocker);
    fields.Required("m_interactionBlockDurationSecs", &MainMenu::m_interactionBlockDurationSecs);
    fields.Required("m_showHideInScreens", &MainMenu::m_showHideInScreens);
    fields.Operation("OnShow", &MainMenu::OnShow);
    // Awake adds no click handler for the main loop button. Its method is exposed by name here
    // instead.
    fields.Operation("OnClickMainLoopButton", &MainMenu::OnClickMainLoopButton);
}

void MainMenu::Awake() {
    for (const char* event : kEvents) {
        m_messengerService->AddListener(event, this);
    }
    m_campaignButton->onClick.Add(this, &MainMenu::OnClickCampaignButton);
    m_secondaryLoopButton->onClick.Add(this, &MainMenu::OnClickSecondaryLoopButton);
    m_questsButton->onClick.Add(this, &MainMenu::OnClickQuestsButton);
    m_shopButton->onClick.Add(this, &MainMenu::OnClickShopButton);
    m_heroesButton->onClick.Add(this, &MainMenu::OnClickHeroesButton);
    m_socialButton->onClick.Add(this, &MainMenu::OnClickSocialButton);
    // Messages report only later changes, so the state at start has to be worked out here.
    RefreshLockedButtons();
    RefreshShopNotification();
}

void MainMenu::Start() {
    // Without a trail manager no anchors are registered. With one, both currency types get the
    // heroes button as their anchor.
    if (const auto trails = m_uiService->currencyTrailManager<ICurrencyTypeAnchors>()) {
        trails->RegisterCurrencyTypeAnchor(kGearCurrencyType, m_heroesButton->GetTransform());
        trails->RegisterCurrencyTypeAnchor(kHeroCurrencyType, m_heroesButton->GetTransform());
    }
    m_showHideInScreens->CheckCurrentScreen();
}

void MainMenu::OnDestroy() {
    for (const char* event : kEvents) {
        m_messengerService->RemoveListener(event, this);
    }
}

void MainMenu::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == MessengerEvents::ScreenChanged) {
        // As is used because this event is expected to carry screen data. The cheat branch below
        // uses TryAs, which allows for another type.
        CheckScreen(data.As<foundation::ScreenChangedEventData>().screenToName);
    } else if (eventName == MessengerEvents::CurrencyChanged) {
        RefreshShopNotification();
    } else if (eventName == MessengerEvents::SecondaryLoopRewardsProcessed) {
        RefreshLockedButtons();
    } else if (eventName == MessengerEvents::StageRewardDiffered) {
        m_uiService->ShowTextNotification(foundation::Localise("TID_UI_STAGE_REWARD_DIFFERED"));
    } else if (const auto* cheat = data.TryAs<foundation::CheatType>()) {
        // CheatsChanged has no branch by name and ends up here. Cheats other than the lock
        // override leave the buttons as they are.
        if (*cheat == foundation::CheatType::MainLoopLockOverride) RefreshLockedButtons();
    }
}

bool MainMenu::IsVisible() const {
    return m_showHideInScreens->animator()->GetSceneObject().ActiveSelf();
}

bool MainMenu::IsScreenActive(const std::string& screenId) const {
    // Background counts as active too, so a screen covered by a popup is still found. CheckScreen
    // relies on this for CurrencyInfoPopup.
    const Screen::State state = m_uiService->GetScreenState(screenId);
    return state == Screen::State::Foreground || state == Screen::State::Background;
}

void MainMenu::RefreshLockedButtons() {
    m_secondaryLoopButton->SetLocked(!m_featureService->IsFeatureUnlocked(Feature::RegularLoops));
    m_shopButton->SetLocked(!m_featureService->IsFeatureUnlocked(Feature::Shop));
    // The kinfold's button says that it is locked as the others do; its tap still tells the player what opens it.
    if (m_mainLoopButton) m_mainLoopButton->SetLocked(!m_featureService->IsFeatureUnlocked(Feature::MainLoop));
}

void MainMenu::RefreshShopNotification() {
    using Badges = state::IUIBadgeService;
    constexpr const char* kSku = "ShopTicketAvailable";
    // One ticket of any kind is enough: holdings of 0, 0 and 1 give New, and 0, 0 and 0 give Done.
    // Since this runs again on each currency change, spending the last ticket clears the badge.
    const bool hasTicket =
        std::ranges::any_of(kShopTickets, [this](const char* sku) { return m_currencyService->HasEnough(sku, 1); });
    m_badgeService->SetNotificationState(Badges::Category::ShopTicketAvailable, kSku,
                                         hasTicket ? Badges::State::New : Badges::State::Done);
    // SetNotificationState does not announce the change, so this call has to follow it, with the
    // same category and sku.
    m_badgeService->BroadcastChanges(Badges::Category::ShopTicketAvailable, kSku);
    m_messengerService->Broadcast(MessengerEvents::ShopTicketAvailable);
}

void MainMenu::CheckScreen(const std::string& screenId) {
    // Returning before any button is touched keeps the highlight of the screen from which the
    // settings were opened.
    if (screenId == "ConfigScreen") return;
    // The popup is in none of the lists, as it can open over different areas, so the screen
    // beneath decides. If CampaignInfoScreen is in the background when CurrencyInfoPopup opens,
    // the campaign button stays highlighted.
    const auto isInfoOver = [&](const char* below) { return screenId == "CurrencyInfoPopup" && IsScreenActive(below); };
    // Each of the five buttons is set to true or false on every pass, which clears the previous
    // highlight. A screen that matches nothing turns them all off.
    m_shopButton->SetToggled(screenId == "ShopScreen");
    m_questsButton->SetToggled(screenId == "MissionsScreen");
    m_heroesButton->SetToggled(Contains(kHeroScreens, screenId));
    m_campaignButton->SetToggled(Contains(kCampaignScreens, screenId) || isInfoOver("CampaignInfoScreen"));
    m_secondaryLoopButton->SetToggled(Contains(kSecondaryLoopScreens, screenId) ||
                                      isInfoOver("RegularLoopsInfoScreen"));
}

void MainMenu::ShowBlocker(float durationSecs) {
    m_blocker->SetActive(true);
    foundation::CoroutineManager::DelayedCall(this, [this] { m_blocker->SetActive(false); }, durationSecs);
}

void MainMenu::OnShow() {
    // Either popup counts even when something covers it, because IsScreenActive accepts background
    // screens. The menu then hides itself, and the locks are refreshed the next time it is shown.
    const bool isBattleOver =
        IsScreenActive("SecondaryLoopsTrackPopupScreen") || IsScreenActive("CampaignLoopsVictoryPopupScreen");
    SetObjectActive(!isBattleOver);
    if (!isBattleOver) RefreshLockedButtons();
}

// A template, so that it takes whatever feature type the service has overloads for. As the body is
// in this source file, other files cannot instantiate it.
template <class FeatureType>
bool MainMenu::RequireUnlocked(FeatureType feature) const {
    if (m_featureService->IsFeatureUnlocked(feature)) return true;
    m_uiService->ShowTextNotification(m_featureService->GetUnlockConditionText(feature));
    return false;
}

void MainMenu::OnClickShopButton() {
    // The lock test comes first because OpenFrom ignores a disabled button silently, while
    // RequireUnlocked tells the player what is missing.
    if (RequireUnlocked(Feature::Shop)) OpenFrom(*m_shopButton, "ShopScreen");
}

void MainMenu::OnClickSecondaryLoopButton() {
    if (RequireUnlocked(Feature::RegularLoops)) OpenFrom(*m_secondaryLoopButton, "RegularLoopSelectionScreen");
}

void MainMenu::OnClickMainLoopButton() {
    if (!RequireUnlocked(Feature::MainLoop)) return;
    const engine::Ref<Screen> current = m_uiService->GetCurrentScreen();
    // CheckScreen never toggles the main loop button, so the current screen is compared instead to
    // avoid opening it twice. With no current screen it opens.
    if (!current || current->screenId() != "MainLoopScreen") Open("MainLoopScreen");
}

void MainMenu::OnClickSocialButton() {
    foundation::LogChannels::UI().LogError("SOCIAL BUTTON NOT IMPLEMENTED!");
}

void MainMenu::OpenFrom(const MainMenuButton& button, const std::string& screenId) {
    // A toggled button means that its area is already showing, so tapping the shop button on
    // ShopScreen does nothing.
    if (!button.toggled() && !button.disabled()) Open(screenId);
}

void MainMenu::Open(const std::string& screenId) {
    m_uiService->OpenScreen(screenId);
    // The blocker goes up after the request to open, and keeps further taps off the menu for the
    // configured number of seconds.
    ShowBlocker(m_interactionBlockDurationSecs);
}

}  // namespace kinfolds::ui
