/*
 * Runs the tutorial's overlay: it builds the loaders for highlights, message layouts and
 * cinematics, then follows the messenger's news of screens opening and closing to keep the layers
 * in order. A screen's dynamic type decides whether it moves into the overlay, switches the
 * overlay off, or makes an open message popup rise again. What an opening stores, such as the
 * message popup or the parent a screen was taken from, is what the closing uses to put things
 * back.
 */
#include "tutorial/overlay/tutorial_ui_root.h"

#include "base/waits.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "foundation/kernel/logging/log_channels.h"
#include "tutorial/overlay/tutorial_cinematic_controller.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_shadow_popup.h"
#include "ui/framework/panels/action_error_popup.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/config/config_screen.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::tutorial {

using namespace engine;
namespace Events = foundation::MessengerEvents;
using foundation::LogChannels;

void TutorialUISettings::Describe(Fields<TutorialUISettings>& fields) {
    fields.Optional("m_highlightTemplates", &TutorialUISettings::m_highlightTemplates);
    fields.Optional("m_popupLayoutTemplates", &TutorialUISettings::m_popupLayoutTemplates);
    fields.Optional("m_characterTemplates", &TutorialUISettings::m_characterTemplates);
    fields.Optional("m_cinematicTemplates", &TutorialUISettings::m_cinematicTemplates);
    fields.Optional("m_initialCinematicSku", &TutorialUISettings::m_initialCinematicSku);
}

void TutorialUIRoot::HighlightAssetLoader::InitializeNewInstance(const Ref<TutorialUIHighlight>& instance,
                                                                 const std::string&) {
    instance->Hide();
}

namespace {

// T stands only in the return type, so a caller must name it. Empty settings give a loader without
// templates.
template <class T>
typename TutorialAssetsLoader<T>::TemplatesById TemplatesOf(const TutorialUISettings::Templates& templates) {
    return {templates.begin(), templates.end()};
}

}  // namespace

void TutorialUIRoot::Describe(Fields<TutorialUIRoot>& fields) {
    fields.Required("m_uiBlocker", &TutorialUIRoot::m_uiBlocker);
    fields.Required("m_highlightParent", &TutorialUIRoot::m_highlightParent);
    fields.Required("m_popupLayoutParent", &TutorialUIRoot::m_popupLayoutParent);
    fields.Required("m_cinematicParent", &TutorialUIRoot::m_cinematicParent);
    fields.Required("m_popupParent", &TutorialUIRoot::m_popupParent);
    fields.Required("m_settingsButton", &TutorialUIRoot::m_settingsButton);
    fields.Required("m_settings", &TutorialUIRoot::m_settings);
    fields.Operation("OnSettingsButtonClick", &TutorialUIRoot::OnSettingsButtonClick);
}

void TutorialUIRoot::Awake() {
    static const TutorialUISettings noSettings;
    // Without a settings asset the loaders still exist, only with no templates, so HideAll and
    // GetHighlightsOnElement can go through them without a null check.
    const TutorialUISettings& settings = m_settings ? *m_settings : noSettings;
    highlightsLoader = std::make_unique<HighlightAssetLoader>(
        m_highlightParent, TemplatesOf<TutorialUIHighlight>(settings.highlightTemplates()));
    popupLayoutsLoader = std::make_unique<TutorialAssetsLoader<TutorialUIPopupLayout>>(
        m_popupLayoutParent, TemplatesOf<TutorialUIPopupLayout>(settings.popupLayoutTemplates()));
    cinematicsLoader = std::make_unique<TutorialAssetsLoader<TutorialCinematicController>>(
        m_cinematicParent, TemplatesOf<TutorialCinematicController>(settings.cinematicTemplates()));
    m_messengerService->AddListener(Events::ScreenOpened, this);
    m_messengerService->AddListener(Events::ScreenClosed, this);
    m_uiBlocker->SetActive(false);
    // Describe offers the same handler as an operation. Should both call it for one click, the
    // flag in OnSettingsButtonClick turns the second call away.
    m_settingsButton->onClick.Add(this, &TutorialUIRoot::OnSettingsButtonClick);
}

void TutorialUIRoot::Start() {
    // Taken once the UI service has finished building the root that holds this overlay.
    m_uiService.service();
}

void TutorialUIRoot::OnDestroy() {
    m_messengerService->RemoveListener(Events::ScreenOpened, this);
    m_messengerService->RemoveListener(Events::ScreenClosed, this);
}

void TutorialUIRoot::ToggleUIBlocker(bool show) {
    LogChannels::Tutorial().LogInformationFormat("UI Blocker set to {0}", show ? "True" : "False");
    m_uiBlocker->SetActive(show);
}

// Hides without unloading: the loops switch instances off but leave them in their loaders. A
// layout shown by the message popup is handed back to its loader by that popup's OnClose.
void TutorialUIRoot::HideAll() {
    m_uiService->ClosePopup<TutorialUIPopup>();
    m_uiService->ClosePopup<TutorialUIShadowPopup>();
    for (const auto& [id, highlight] : highlightsLoader->loadedInstances) {
        if (highlight) highlight->Hide();
    }
    for (const auto& [id, layout] : popupLayoutsLoader->loadedInstances) {
        if (layout) layout->SetObjectActive(false);
    }
    for (const auto& [id, cinematic] : cinematicsLoader->loadedInstances) {
        if (cinematic) cinematic->SetObjectActive(false);
    }
    m_uiBlocker->SetActive(false);
}

std::vector<Ref<TutorialUIHighlight>> TutorialUIRoot::GetHighlightsOnElement(
    const ui::TutorialUIElement& element) const {
    std::vector<Ref<TutorialUIHighlight>> found;
    for (const auto& [id, highlight] : highlightsLoader->loadedInstances) {
        if (highlight && highlight->HasTarget(element)) found.push_back(highlight);
    }
    return found;
}

void TutorialUIRoot::OnSettingsButtonClick() {
    // The first click sets the flag and opens the options; further clicks end here until
    // OnScreenClosed clears it.
    if (std::exchange(m_settingsTriggered, true)) return;
    m_uiService->OpenPopup<ui::ConfigScreen>();
}

void TutorialUIRoot::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    // A message that carries no screen pointer reaches the handlers as null. Every dynamic_cast of
    // null gives null, so no branch that uses the screen is taken, though an opening can still
    // raise the message popup.
    ui::Screen* const* screen = data.TryAs<ui::Screen*>();
    if (eventName == Events::ScreenOpened) OnScreenOpened(screen ? *screen : nullptr);
    if (eventName == Events::ScreenClosed) OnScreenClosed(screen ? *screen : nullptr);
}

void TutorialUIRoot::OnScreenOpened(ui::Screen* screen) {
    // Comes before the branches because it also covers the dialogue popup, which has no branch of
    // its own: a dialogue opened over a message falls through to the last one, and the message is
    // raised again.
    if (IsTutorialPopup(screen)) TakeIntoOverlay(*screen);
    if (auto* popup = dynamic_cast<TutorialUIPopup*>(screen)) {
        m_tutorialPopup = popup;
    } else if (dynamic_cast<ui::ActionErrorPopup*>(screen)) {
        // Nothing of the tutorial may cover the error.
        SetObjectActive(false);
    } else if (dynamic_cast<ui::ConfigScreen*>(screen) && m_settingsTriggered) {
        // Only the overlay's own button sets the flag, so options opened any other way keep their
        // place. The old parent is kept for OnScreenClosed.
        m_settingsParentBackup = screen->GetTransform().Parent();
        MoveKeepingPlace(screen->GetTransform(), &GetTransform());
    } else if (m_tutorialPopup) {
        // The message popup's own opening takes the first branch, so raising it does not set off
        // another raise.
        RaiseTutorialPopup();
    }
}

void TutorialUIRoot::OnScreenClosed(ui::Screen* screen) {
    if (IsTutorialPopup(screen)) GiveBackToScreens(*screen);
    if (dynamic_cast<TutorialUIPopup*>(screen)) {
        m_tutorialPopup = nullptr;
    } else if (dynamic_cast<ui::ActionErrorPopup*>(screen)) {
        SetObjectActive(true);
    } else if (dynamic_cast<ui::ConfigScreen*>(screen) && m_settingsParentBackup) {
        // The kept parent is also the sign that the overlay moved these options; without it,
        // neither field is touched.
        MoveKeepingPlace(screen->GetTransform(), m_settingsParentBackup.get());
        m_settingsParentBackup = nullptr;
        m_settingsTriggered = false;
    }
}

// The shade of TutorialUIShadowPopup does not count, so it stays among the screens.
bool TutorialUIRoot::IsTutorialPopup(const ui::Screen* screen) {
    return dynamic_cast<const TutorialUIPopup*>(screen) || dynamic_cast<const TutorialUIDialoguePopup*>(screen);
}

// The main menu and the other overlay elements lie above every screen; a tutorial message that is to be tapped away
// must lie above them too, or a tap meant for it would reach a tab. Closed, it goes back among the screens, where
// the interface keeps those it does not show.
void TutorialUIRoot::TakeIntoOverlay(ui::Screen& popup) {
    Transform& transform = popup.GetTransform();
    // A popup already in the overlay must stop here: otherwise the overlay's own parent would be
    // remembered as the screens' one, and GiveBackToScreens would move the popup nowhere.
    if (transform.Parent() == m_popupParent.get()) return;
    m_screensParent = transform.Parent();
    MoveKeepingPlace(transform, m_popupParent.get());
}

void TutorialUIRoot::GiveBackToScreens(ui::Screen& popup) {
    Transform& transform = popup.GetTransform();
    // The news of a closing can come after the same popup has been opened again, for the next message.
    if (popup.isOpen() || transform.Parent() != m_popupParent.get() || !m_screensParent) return;
    MoveKeepingPlace(transform, m_screensParent.get());
}

Task<> TutorialUIRoot::RaiseTutorialPopup() {
    co_await NextFrame();
    // The popup may have been closed, and forgotten, in the frame that passed.
    if (!m_tutorialPopup) co_return;
    m_uiService->OpenPopup<TutorialUIPopup>(m_tutorialPopup->params());
    // OnScreenClosed clears this field, so it is tested again after the call into the UI service.
    if (m_tutorialPopup) m_tutorialPopup->GetTransform().SetAsLastSibling();
}

void TutorialUIRoot::MoveKeepingPlace(Transform& moved, Transform* parent) const {
    moved.SetParent(parent, true);
}

}  // namespace kinfolds::tutorial
