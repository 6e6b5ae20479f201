/*
 * Holds the steps that popups about a loop's battle share. Opening raises the battle curtain and
 * offers an anchor for currency trails; closing takes both back and unloads the current cutscene.
 * Between gaining and losing focus the popup listens for loop state changes, which the derived
 * class handles. For requests it hands out callbacks that show the loading overlay or an error,
 * and afterwards its coroutines hold input back while rewards fly or new heroes are about to be
 * shown.
 */
#include "ui/screens/battle/results/loop_result_popup.h"

#include "engine/assets/fields.h"
#include "presentation/cutscenes/cutscene_service.h"
#include "state/heroes/heroes_service.h"
#include "state/ports/ui_badge_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/screens/preview_parameters.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/pills/hero_pill.h"
#include "ui/widgets/trails/currency_trail_manager.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

namespace MessengerEvents = foundation::MessengerEvents;

namespace {

// A free function that takes the messenger by value, so the coroutine keeps its own share of it
// across the wait. With a reference, or as a member using the popup's wrapper, the hide message
// would depend on something that may be gone by then, and input could stay blocked.
Task<> BlockInput(std::shared_ptr<foundation::IMessengerService> messenger, int milliseconds) {
    messenger->Broadcast(MessengerEvents::ShowUIBlock);
    co_await DelayRealtime(milliseconds);
    messenger->Broadcast(MessengerEvents::HideUIBlock);
}

}  // namespace

void LoopResultPopup::Describe(engine::Fields<LoopResultPopup>& fields) {
    fields.Base<Screen>();
    fields.Optional("m_loopNameText", &LoopResultPopup::m_loopNameText);
    fields.Required("m_heroIconsHolder", &LoopResultPopup::m_heroIconsHolder);
    fields.Required("m_heroIconPillTemplate", &LoopResultPopup::m_heroIconPillTemplate);
    fields.Required("m_currenciesAnchor", &LoopResultPopup::m_currenciesAnchor);
    fields.Required("m_victoryAnimation", &LoopResultPopup::m_victoryAnimation);
    fields.Optional("m_useMockData", &LoopResultPopup::m_useMockData);
    fields.Optional("m_mockModel", &LoopResultPopup::m_mockModel);
}

void LoopResultPopup::OnOpen() {
    messengerService()->Broadcast(MessengerEvents::ShowBattleCurtain, true);
    // The trail manager may be null, so it is tested here and in OnClose. Both calls must name the
    // same anchor, or the registration would outlive the popup's time on screen.
    if (const auto trails = uiService()->currencyTrailManager()) trails->RegisterDefaultAnchor(m_currenciesAnchor);
}

void LoopResultPopup::OnClose() {
    messengerService()->Broadcast(MessengerEvents::ShowBattleCurtain, false);
    m_cutsceneService->UnloadCurrentCutscene();
    if (const auto trails = uiService()->currencyTrailManager()) trails->UnregisterDefaultAnchor(m_currenciesAnchor);
}

void LoopResultPopup::OnGetFocus() {
    messengerService()->AddListener(MessengerEvents::SecondaryLoopStateChanged, this);
}

void LoopResultPopup::OnLoseFocus() {
    messengerService()->RemoveListener(MessengerEvents::SecondaryLoopStateChanged, this);
}

void LoopResultPopup::ShowErrorNotification(const std::string& text) {
    messengerService()->Broadcast(MessengerEvents::HideLoadingOverlay);
    uiService()->ShowTextNotification(text, uiService()->settings()->secondaryLoopsErrorNotificationDuration);
}

Action LoopResultPopup::LoadingOverlayCallback(foundation::MessageData payload) {
    // The payload is captured by copy because the callback runs after this method has returned.
    return Bind(this, [this, payload] { messengerService()->Broadcast(MessengerEvents::ShowLoadingOverlay, payload); });
}

std::function<void(const std::string&)> LoopResultPopup::ErrorCallback() {
    // ShowErrorNotification is virtual, so a derived popup's override is what runs, even though
    // the base method is named here.
    return Bind(this, &LoopResultPopup::ShowErrorNotification);
}

Task<> LoopResultPopup::BlockInputFor(int milliseconds) const {
    return BlockInput(messengerService().service(), milliseconds);
}

Task<> LoopResultPopup::PresentNewHeroesAfter(int milliseconds) {
    // Tested before the wait, so that input is not blocked when there is nobody to present. The
    // parameters carry only a mode, not the heroes themselves.
    if (m_heroesService->newHeroesPendingToShow.empty()) co_return;
    co_await BlockInputFor(milliseconds);
    const auto parameters = std::make_shared<NewHeroScreenParams>();
    parameters->mode = NewHeroScreenParams::Mode::ShowNewHeroesAcquired;
    uiService()->OpenScreen("NewHeroScreen", parameters);
}

void LoopResultPopup::ShowHeroPills(const std::vector<UIHeroDTOPtr>& heroes) const {
    // Old pills are discarded first, otherwise each refresh would add the same heroes again. The
    // pills are built anew on every call, which makes this too costly for a refresh that repeats
    // quickly.
    DiscardChildren(*m_heroIconsHolder);
    for (const UIHeroDTOPtr& hero : heroes) {
        engine::Instantiate(m_heroIconPillTemplate, m_heroIconsHolder.get())->Init(hero);
    }
}

// Needs m_params to be set, since the badge is identified by the loop's id written as text.
void LoopResultPopup::ConsumeReadyBadge() const {
    m_uiBadgeService->ConsumeNotification(state::IUIBadgeService::Category::AdventureLoopReadyToBeClaimed,
                                          std::to_string(m_params->selectedLoopId));
}

}  // namespace kinfolds::ui
