/*
 * Runs a single dialog that is used again for each question. The manager creates one hidden
 * instance, and each request first fills it through Initialize and then brings it in with Show.
 * The button handlers are attached once, in Awake, and run whatever action the latest Initialize
 * stored. Taps on the answers go through Answer, which drops them while the panel is moving, runs
 * the action and closes the panel.
 */
#include "ui/framework/panels/modal_panel.h"

#include "engine/assets/fields.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/text/string_utils.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/back_button.h"

namespace kinfolds::ui {

using namespace engine;

namespace {

// An empty text hides the whole area and not only its label, so a dialog without a title shows no
// empty header. Areas missing from a layout are skipped.
void ShowArea(const Ref<SceneObject>& area, const std::string& text) {
    if (!area) return;
    area->SetActive(!text.empty());
    if (!text.empty()) area->GetComponentInChildren<Text>(true)->SetText(text);
}

void SetUpButton(const Ref<Button>& button, const ModalPanel::OptionalButton& setup, Action& action) {
    if (!button) return;
    button->SetObjectActive(setup.has_value());
    // Without a setup the button is hidden but its action keeps the earlier value. That is why a
    // tap on the background has to ask IsShown before it stands for this button.
    if (!setup) return;
    // In capitals, as on every other button of the game.
    const std::string text = foundation::StringUtils::Capitalize(setup->text, foundation::CapitalStyle::UpperCase);
    // A button may hold several labels, and all of them must change or words from the last dialog
    // would remain.
    for (const Ref<Text>& label : button->GetComponentsInChildren<Text>(true)) {
        label->SetText(text);
    }
    action = setup->onClick;
}

bool IsShown(const Ref<Button>& button) {
    // Reads the button's own switch, the one SetUpButton sets, and not whether its parents are
    // active too.
    return button && button->GetSceneObject().ActiveSelf();
}

}  // namespace

void ModalPanel::Describe(Fields<ModalPanel>& fields) {
    fields.Base<Screen>();
    fields.Required("m_animator", &ModalPanel::m_animator);
    fields.Optional("m_clickOutsideMeans", &ModalPanel::m_clickOutsideMeans);
    fields.Optional("m_title", &ModalPanel::m_title);
    fields.Required("m_content", &ModalPanel::m_content);
    fields.Optional("m_yesButton", &ModalPanel::m_yesButton);
    fields.Optional("m_noButton", &ModalPanel::m_noButton);
    fields.Optional("m_otherButton", &ModalPanel::m_otherButton);
    fields.Optional("m_closeButton", &ModalPanel::m_closeButton);
    fields.Operation("Close", &ModalPanel::Close);
    fields.Operation("OnShowAnimationFinish", &ModalPanel::OnShowAnimationFinish);
    fields.Operation("OnClickBackground", &ModalPanel::OnClickBackground);
}

void ModalPanel::Awake() {
    // A layout may leave any of these buttons out. Attaching here and not in Initialize keeps the
    // handlers from piling up, which would run an answer several times once the panel had been
    // reused.
    if (m_yesButton) m_yesButton->onClick.Add(this, &ModalPanel::OnClickYesButton);
    if (m_noButton) m_noButton->onClick.Add(this, &ModalPanel::OnClickNoButton);
    if (m_otherButton) m_otherButton->onClick.Add(this, &ModalPanel::OnClickOtherButton);
    if (m_closeButton) m_closeButton->onClick.Add(this, &ModalPanel::OnClickCloseButton);
    // The back button goes straight to OnClose, so it runs no action and also works while taps are
    // still blocked.
    GetSceneObject().GetOrAddComponent<BackButtonHandler>()->onBackButton.Add(this, &ModalPanel::OnClose);
}

void ModalPanel::Initialize(const std::string& title, const std::string& content, bool showCloseButton, Reason reason,
                            const OptionalButton& yesButtonSetup, const OptionalButton& noButtonSetup,
                            const OptionalButton& otherButtonSetup) {
    const foundation::QsLogger& log = foundation::QsLogger::Instance();
    if (m_reason != Reason::Undefined) {
        log.LogErrorFormat(
            "Attempting to initialize ModelPanel however it has been already initialized for another reason => Old: "
            "{0} New: {1}",
            EnumName(m_reason), EnumName(reason));
    } else if (reason == Reason::Undefined) {
        log.LogWarningFormat(
            "Attempting to initialize ModelPanel however it has been already initialized for the same reason: {0}",
            EnumName(m_reason));
    }
    // The latest request takes the panel over, together with its texts and actions, even if an
    // earlier one has not been answered.
    m_reason = reason;
    // In capitals, as on the game's other popups.
    ShowArea(m_title, foundation::StringUtils::Capitalize(title, foundation::CapitalStyle::UpperCase));
    ShowArea(m_content, content);
    if (m_closeButton) m_closeButton->SetObjectActive(showCloseButton);
    SetUpButton(m_yesButton, yesButtonSetup, m_onYesButtonClick);
    SetUpButton(m_noButton, noButtonSetup, m_onNoButtonClick);
    SetUpButton(m_otherButton, otherButtonSetup, m_onOtherButtonClick);
}

void ModalPanel::Show() {
    // The block is set before the animation starts, so that a finish reported during the call is
    // not overwritten. OnShowAnimationFinish lifts it, and until then answers are dropped.
    m_blockInteraction = true;
    m_animator->Show();
}

void ModalPanel::OnClose() {
    // Lifted here as well, because a panel closed on its way in may never report the end of that
    // animation. From this point the Hiding state is what holds taps off.
    m_blockInteraction = false;
    m_reason = Reason::Undefined;
    m_animator->ForceHide(false);
}

// The action is taken by value, because it may show this same panel again and so replace the
// stored member while it is still running.
void ModalPanel::Answer(Action action) {
    // A second tap on a panel that is going out must not run the action again.
    if (m_blockInteraction || m_animator->state() == ShowHideAnimator::State::Hiding) return;
    InvokeIfSet(action);
    // The action may have destroyed the panel, for example by leaving the scene, and its members
    // must not be touched then.
    if (!IsDestroyed()) OnClose();
}

void ModalPanel::OnClickBackground() {
    if (m_clickOutsideMeans == Options::Yes && IsShown(m_yesButton)) OnClickYesButton();
    if (m_clickOutsideMeans == Options::No && IsShown(m_noButton)) OnClickNoButton();
    if (m_clickOutsideMeans == Options::Other && IsShown(m_otherButton)) OnClickOtherButton();
    // Needs no visible button, unlike the other three: a panel set to Close can be dismissed by a
    // tap outside even when showCloseButton is false.
    if (m_clickOutsideMeans == Options::Close) OnClickCloseButton();
}

ModalPanelsManager::ModalPanelsManager(const Ref<Transform>& container, const Ref<ModalPanel>& modalPanelTemplate)
    : m_modalPanelInstance(Instantiate(modalPanelTemplate, container.get())) {
    // Kept inactive until the first request, as the template's own texts are not meant to be seen.
    m_modalPanelInstance->SetObjectActive(false);
}

Ref<ModalPanel> ModalPanelsManager::ShowModalPanel(const std::string& title, const std::string& content,
                                                   bool showCloseButton, ModalPanel::Reason reason,
                                                   const ModalPanel::OptionalButton& yesButtonSetup,
                                                   const ModalPanel::OptionalButton& noButtonSetup,
                                                   const ModalPanel::OptionalButton& otherButtonSetup) const {
    if (!m_modalPanelInstance) return nullptr;
    // Filling comes before showing, so the panel comes in with its new content. Since there is
    // only one instance, the returned reference is the same for each caller and will later show
    // other dialogs.
    m_modalPanelInstance->Initialize(title, content, showCloseButton, reason, yesButtonSetup, noButtonSetup,
                                     otherButtonSetup);
    m_modalPanelInstance->Show();
    return m_modalPanelInstance;
}

}  // namespace kinfolds::ui
