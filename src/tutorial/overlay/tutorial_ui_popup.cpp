#include "tutorial/overlay/tutorial_ui_popup.h"

#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "foundation/kernel/logging/log_channels.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/text/qs_text.h"

namespace kinfolds::tutorial {

using namespace engine;

void TutorialUIPopupLayout::Describe(Fields<TutorialUIPopupLayout>& fields) {
    fields.Required("m_messageText", &TutorialUIPopupLayout::m_messageText);
    fields.Optional("m_backgroundRoot", &TutorialUIPopupLayout::m_backgroundRoot);
    fields.Optional("m_tapToContinueRoot", &TutorialUIPopupLayout::m_tapToContinueRoot);
    fields.Optional("m_rootAnim", &TutorialUIPopupLayout::m_rootAnim);
    fields.Optional("m_textAnim", &TutorialUIPopupLayout::m_textAnim);
    fields.Operation("OnCloseButton", &TutorialUIPopupLayout::OnCloseButton);
}

void TutorialUIPopupLayout::Configure(Params params) {
    m_params = std::move(params);
    m_messageText->Localise(m_params.tidMessage);
    if (m_backgroundRoot) m_backgroundRoot->SetActive(m_params.tapToContinue);
    if (m_tapToContinueRoot) m_tapToContinueRoot->SetActive(m_params.tapToContinue);
}

void TutorialUIPopupLayout::Open() {
    m_isClosing = false;
    m_openedAt = Time::UnscaledTime();
    if (m_rootAnim) m_rootAnim->ForceShow(!m_params.animate);
    if (m_textAnim) m_textAnim->ForceShow(false);
    onOpen.Invoke();
}

void TutorialUIPopupLayout::OnCloseButton() {
    // A second tap while it fades out would close whatever message comes next, before the player has seen it.
    if (m_isClosing) return;
    // A tap in the moment the message comes was meant for what lay under it: a player on the way to a tab would
    // tap the message away unread, and be left with a finger that nothing explains.
    if (Time::UnscaledTime() - m_openedAt < kReadingSeconds) return;
    m_isClosing = true;
    if (m_rootAnim) m_rootAnim->Hide(true);
    onClose.Invoke();
}

void TutorialUIPopup::Describe(Fields<TutorialUIPopup>& fields) {
    fields.Base<ui::Popup>();
    fields.Required("m_layoutParent", &TutorialUIPopup::m_layoutParent);
    fields.Optional("m_catcher", &TutorialUIPopup::m_catcher);
}

void TutorialUIPopup::OnConfigureWithParams(const ui::ScreenParametersPtr& parameters) {
    m_params = ui::ParametersAs<Params>(parameters);
    if (!m_params) return;
    if (m_catcher) m_catcher->SetActive(true);
    const auto root = uiService()->tutorialUI();
    if (!root || !root->popupLayoutsLoader) return;
    root->popupLayoutsLoader->GetInstanceAsync(m_params->layoutId, Bind(this, &TutorialUIPopup::OnLayoutReady));
}

void TutorialUIPopup::OnLayoutReady(Ref<TutorialUIPopupLayout> layout) {
    if (!layout) {
        // Nothing can be tapped away, so whoever waits for that is let go.
        foundation::LogChannels::UI().LogErrorFormat("The tutorial popup could not load its layout \"{0}\"",
                                                     m_params ? m_params->layoutId : std::string());
        return OnLayoutClosed();
    }
    layout->GetTransform().SetParent(m_layoutParent, false);
    SetCurrentLayout(layout);
}

void TutorialUIPopup::SetCurrentLayout(const Ref<TutorialUIPopupLayout>& layout) {
    if (m_currentLayout && m_currentLayout != layout) HideCurrentLayout();
    if (m_currentLayout != layout) layout->onClose.Add(this, &TutorialUIPopup::OnLayoutClosed);
    layout->SetObjectActive(true);
    layout->Configure({m_params ? m_params->animate : true, m_params ? m_params->tidMessage : "", true});
    layout->Open();
    m_currentLayout = layout;
}

void TutorialUIPopup::HideCurrentLayout() {
    if (!m_currentLayout) return;
    const Ref<TutorialUIPopupLayout> layout = std::exchange(m_currentLayout, nullptr);
    layout->onClose.Remove(this, &TutorialUIPopup::OnLayoutClosed);
    layout->SetObjectActive(false);
    if (const auto root = uiService()->tutorialUI()) root->popupLayoutsLoader->ReturnInstance(layout);
}

void TutorialUIPopup::OnClose() {
    if (m_catcher) m_catcher->SetActive(false);
    HideCurrentLayout();
}

void TutorialUIPopup::OnLayoutClosed() {
    // Left open for the next message, it must not stand between the player and what the tutorial points at now.
    if (m_catcher) m_catcher->SetActive(false);
    onLayoutClosed.Invoke();
}

}  // namespace kinfolds::tutorial
