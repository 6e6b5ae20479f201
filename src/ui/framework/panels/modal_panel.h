#pragma once

#include "ui/framework/ui_service.h"

namespace kinfolds::engine {
class Button;
}

namespace kinfolds::ui {

// The game's one reusable dialog: a title, a text, up to three answers and a close button. Its manager shows it
// directly, not through the screens manager. It ignores taps while it is coming in or going out.
class ModalPanel : public Popup {
public:
    using ButtonSetup = ModalButtonSetup;
    using Reason = IUIService::ModalPanelReason;
    using OptionalButton = IUIService::OptionalButton;
    enum class Options { Yes, No, Other, Close };

    static void Describe(engine::Fields<ModalPanel>& fields);

    // Undefined while the panel is free.
    Reason reason() const { return m_reason; }

    void Initialize(const std::string& title, const std::string& content, bool showCloseButton, Reason reason,
                    const OptionalButton& yesButtonSetup, const OptionalButton& noButtonSetup,
                    const OptionalButton& otherButtonSetup);
    void Show();
    void OnShowAnimationFinish() { m_blockInteraction = false; }
    void Close() { OnClose(); }

    // An answer runs its action and then closes the panel, even one that the action has just shown anew.
    void OnClickYesButton() { Answer(m_onYesButtonClick); }
    void OnClickNoButton() { Answer(m_onNoButtonClick); }
    void OnClickOtherButton() { Answer(m_onOtherButtonClick); }
    void OnClickCloseButton() { Answer({}); }
    void OnClickBackground();

protected:
    void Awake() override;
    void OnClose() override;

private:
    void Answer(Action action);

    Reason m_reason = Reason::Undefined;
    engine::Ref<ShowHideAnimator> m_animator;
    Options m_clickOutsideMeans = Options::No;
    engine::Ref<engine::SceneObject> m_title;
    engine::Ref<engine::SceneObject> m_content;
    engine::Ref<engine::Button> m_yesButton;
    engine::Ref<engine::Button> m_noButton;
    engine::Ref<engine::Button> m_otherButton;
    engine::Ref<engine::Button> m_closeButton;
    Action m_onYesButtonClick;
    Action m_onOtherButtonClick;
    Action m_onNoButtonClick;
    bool m_blockInteraction = false;
};

// Keeps one hidden modal panel and shows it on request.
class ModalPanelsManager {
public:
    ModalPanelsManager(const engine::Ref<engine::Transform>& container,
                       const engine::Ref<ModalPanel>& modalPanelTemplate);

    const engine::Ref<ModalPanel>& modalPanelInstance() const { return m_modalPanelInstance; }
    engine::Ref<ModalPanel> ShowModalPanel(const std::string& title, const std::string& content, bool showCloseButton,
                                           ModalPanel::Reason reason, const ModalPanel::OptionalButton& yesButtonSetup,
                                           const ModalPanel::OptionalButton& noButtonSetup,
                                           const ModalPanel::OptionalButton& otherButtonSetup) const;

private:
    engine::Ref<ModalPanel> m_modalPanelInstance;
};

}  // namespace kinfolds::ui
