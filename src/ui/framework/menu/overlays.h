#pragma once

#include "base/event.h"
#include "device/assets/address_references.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
class CanvasGroup;
}

namespace kinfolds::ui {

// Shows its object, through its animator if it has one, only while one of the listed screens has the focus, or only
// while none of them has.
class ShowHideInScreens : public engine::Component, public foundation::IMessageListener {
public:
    static void Describe(engine::Fields<ShowHideInScreens>& fields);

    const std::vector<std::string>& showInScreens() const { return m_showInScreens; }
    const engine::Ref<ShowHideAnimator>& animator() const { return m_animator; }

    void CheckCurrentScreen();
    void CheckScreen(const std::string& screenTypeName, bool skipAnimation);
    void Show(bool skipAnimation);
    void Hide(bool skipAnimation);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

    Event<> OnShow;
    Event<> OnHide;

private:
    void Start() override;
    void OnDestroy() override;

    bool m_hideInsteadOfShow = false;
    std::vector<std::string> m_showInScreens;
    engine::Ref<ShowHideAnimator> m_animator;
    foundation::ServiceWrapper<IUIService> m_uiService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
};

// An object that one message switches on and another off. It starts off, and the messages are not counted.
class MessageSwitchedOverlay : public engine::Component, public foundation::IMessageListener {
public:
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

protected:
    MessageSwitchedOverlay(const char* showEvent, const char* hideEvent)
        : m_showEvent(showEvent), m_hideEvent(hideEvent) {}

    virtual void PrepareToShow(const foundation::MessageData& data) {}

private:
    void Awake() override;
    void OnDestroy() override;

    const char* m_showEvent;
    const char* m_hideEvent;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

// Covers the game while a request is out. A payload of false leaves its background see-through.
class LoadingOverlay : public MessageSwitchedOverlay {
public:
    static void Describe(engine::Fields<LoadingOverlay>& fields);

    LoadingOverlay()
        : MessageSwitchedOverlay(foundation::MessengerEvents::ShowLoadingOverlay,
                                 foundation::MessengerEvents::HideLoadingOverlay) {}

private:
    void PrepareToShow(const foundation::MessageData& data) override;

    engine::Ref<engine::CanvasGroup> m_backgroundCanvasGroup;
};

// Catches every press, unseen.
class UIBlocker : public MessageSwitchedOverlay {
public:
    UIBlocker()
        : MessageSwitchedOverlay(foundation::MessengerEvents::ShowUIBlock, foundation::MessengerEvents::HideUIBlock) {}
};

class ILoadingOverlayScreenController {
public:
    virtual ~ILoadingOverlayScreenController() = default;
};
class LoadingOverlayScreenController : public ILoadingOverlayScreenController {};

// Covers the game until a change of kinfold is over, and then opens the main loop.
class LoadingOverlayScreen : public Popup, public foundation::IMessageListener {
public:
    static inline const device::AddressReference& s_address =
        device::AddressReferences::Moulds::UI::Screens::LoadingOverlay::PF_LoadingOverlayScreen;

    static void Describe(engine::Fields<LoadingOverlayScreen>& fields);

    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LoadController() override;
    void OnGetFocus() override;
    void OnLoseFocus() override;

    bool m_useMockData = false;
    std::shared_ptr<engine::Asset> m_mockModel;
    std::shared_ptr<ILoadingOverlayScreenController> m_controller;
};

}  // namespace kinfolds::ui
