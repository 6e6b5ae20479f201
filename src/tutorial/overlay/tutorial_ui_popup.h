#pragma once

#include <string>

#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::ui {
class QsText;
class ShowHideAnimator;
}  // namespace kinfolds::ui

namespace kinfolds::tutorial {

// One tutorial message: a localised text, with a background and a tap-to-continue hint when the player is to tap it
// away. The tutorial popup and the highlights both show their messages through layouts, which the overlay's loader
// shares between them. A tap in the first moment after it opens, before it can have been read, leaves it open.
class TutorialUIPopupLayout : public engine::Component {
public:
    // Seconds after it opens in which a tap does not close the message: too soon to be an answer to it.
    static constexpr double kReadingSeconds = 0.4;

    struct Params {
        bool animate = true;
        std::string tidMessage;
        bool tapToContinue = true;
    };

    static void Describe(engine::Fields<TutorialUIPopupLayout>& fields);

    void Configure(Params params);
    void Open();
    void OnCloseButton();
    const Params& params() const { return m_params; }

    Event<> onOpen;
    Event<> onClose;

private:
    engine::Ref<ui::QsText> m_messageText;
    engine::Ref<engine::SceneObject> m_backgroundRoot;
    engine::Ref<engine::SceneObject> m_tapToContinueRoot;
    engine::Ref<ui::ShowHideAnimator> m_rootAnim;
    engine::Ref<ui::ShowHideAnimator> m_textAnim;
    Params m_params;
    bool m_isClosing = false;
    double m_openedAt = 0;
};

// The tutorial's message popup: it shows one layout, chosen by id, and tells when the player taps it away. A new
// configuration replaces the layout, or shows the same one again with the new message. From a configuration until its
// message is tapped away it holds every tap, also while the layout is still loading.
class TutorialUIPopup : public ui::Popup {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::Tutorial::PF_TutorialPopup;

    struct Params : ui::ScreenParameters {
        Params() = default;
        Params(std::string layout, std::string tid, bool animated)
            : layoutId(std::move(layout)), tidMessage(std::move(tid)), animate(animated) {}

        std::string layoutId;
        std::string tidMessage;
        bool animate = true;
    };

    static void Describe(engine::Fields<TutorialUIPopup>& fields);

    void SetCurrentLayout(const engine::Ref<TutorialUIPopupLayout>& layout);
    void HideCurrentLayout();
    void OnLayoutReady(engine::Ref<TutorialUIPopupLayout> layout);
    void OnLayoutClosed();
    const engine::Ref<TutorialUIPopupLayout>& currentLayout() const { return m_currentLayout; }
    const std::shared_ptr<Params>& params() const { return m_params; }

    Event<> onLayoutClosed;

protected:
    void OnConfigureWithParams(const ui::ScreenParametersPtr& parameters) override;
    void OnClose() override;

private:
    engine::Ref<engine::Transform> m_layoutParent;
    engine::Ref<engine::SceneObject> m_catcher;
    std::shared_ptr<Params> m_params;
    engine::Ref<TutorialUIPopupLayout> m_currentLayout;
};

}  // namespace kinfolds::tutorial
