#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "engine/assets/assets.h"
#include "engine/ui/rect_transform.h"
#include "foundation/messaging/messenger_service.h"

namespace kinfolds::ui {

class IUIService;
class ShowHideAnimator;

// The base of what a screen is opened with. A screen casts it to its own record with ParametersAs.
struct ScreenParameters {
    virtual ~ScreenParameters() = default;
};
using ScreenParametersPtr = std::shared_ptr<ScreenParameters>;

// Null when there are none, or they are of another kind.
template <class T>
std::shared_ptr<T> ParametersAs(const ScreenParametersPtr& parameters) {
    return std::dynamic_pointer_cast<T>(parameters);
}

// A full screen or, as a Popup, a popup. The screens manager makes it from its template, initialises it once, and then
// configures, opens, focuses and closes it as often as it is asked to; subclasses override the On... hooks. A subclass
// names its template and is listed with RegisterScreens (screen_utils.h):
//
//     static inline const device::AddressReference& s_address = device::AddressReferences::Moulds::UI::...;
//
// The messages ScreenOpened, ScreenClosed, ScreenGotFocus and ScreenLostFocus carry a Screen*.
class Screen : public engine::UiComponent {
public:
    enum class State { None, Foreground, Background, Closed };

    static void Describe(engine::Fields<Screen>& fields);

    // The name of its class.
    const std::string& screenId() const;
    // A back press on a root screen offers to quit.
    virtual bool screenIsRoot() const { return false; }
    virtual bool isInitialized() const { return m_isInitialized; }
    bool isConfigured() const { return m_isConfigured; }
    bool isFocused() const { return m_isFocused; }
    bool isOpen() const { return state() == State::Foreground || state() == State::Background; }
    State state() const { return GetState(); }
    State GetState() const;
    // The last ones given; they are kept after it closes.
    const ScreenParametersPtr& configParameters() const { return m_configParameters; }

    bool destroyOnClose() const { return m_destroyOnClose; }
    bool closeOtherScreensOnOpen() const { return m_closeOtherScreensOnOpen; }
    bool allowBack() const { return m_allowBack; }
    const engine::Ref<ShowHideAnimator>& screenTransitionAnimator() const { return m_screenTransitionAnimator; }
    const std::vector<std::string>& screensToPreload() const { return m_screensToPreload; }
    // Where toasts stand while this screen is in front, in the root's units below its top edge; 0 leaves them in their
    // usual place. A screen whose content fills that place gives one where a toast reads as laid over it.
    float toastTop() const { return m_toastTop; }
    // The same in a wide view, for a screen whose interface stands in the middle of a battlefield that fills the view
    // around it, as a line-up does; 0 keeps toastTop.
    float wideToastTop() const { return m_wideToastTop; }
    // In a wide view the tutorial's messages for this screen's controls stand beside its interface, low, rather than
    // over the battlefield above it.
    bool wideMessagesBeside() const { return m_wideMessagesBeside; }
    bool hasFadeIn() const;
    bool hasFadeOut() const;

    const foundation::ServiceWrapper<IUIService>& uiService() const { return m_uiService; }
    const foundation::ServiceWrapper<foundation::IMessengerService>& messengerService() const {
        return m_messengerService;
    }

    // However often it is asked in a frame, OnRefresh runs once, in the late update.
    void Refresh() { m_needsRefresh = true; }
    void DoRefresh();
    void Close();
    void GoBack();

    // For the screens manager.
    void Initialize();
    void ConfigureWithParams(ScreenParametersPtr parameters);
    bool Redirect() { return CheckForRedirect(); }
    void Open();
    void GetFocus();
    void LoseFocus();
    void CloseInternal();
    void DestroyInternal();
    void InternalFadeInStart() { OnFadeInStart(); }
    void InternalFadeInEnd() { OnFadeInEnd(); }
    void InternalFadeOutStart() { OnFadeOutStart(); }
    void InternalFadeOutEnd() { OnFadeOutEnd(); }

    template <class... Args>
    static void Log(std::string_view msg, const Args&... args) {
        WriteLog(Format(msg, args...));
    }
    template <class... Args>
    static void LogLowPrio(std::string_view msg, const Args&... args) {
        Log(msg, args...);
    }

protected:
    // An override of these three calls the base. OnDestroy runs twice for a screen that the manager destroys.
    void Awake() override;
    void Start() override { Refresh(); }
    void LateUpdate() override;

    virtual void OnBackButtonPressed();
    // Runs when the object is created; see ChooseController.
    virtual void LoadController() {}
    // True when it has opened another screen in its place.
    virtual bool CheckForRedirect() { return false; }
    virtual void OnInitialize() {}
    virtual void OnConfigureWithParams(const ScreenParametersPtr& parameters) {}
    virtual void OnOpen() {}
    virtual void OnClose() {}
    virtual void OnGetFocus() {}
    virtual void OnLoseFocus() {}
    virtual void OnFadeInStart() {}
    virtual void OnFadeInEnd() {}
    virtual void OnFadeOutStart() {}
    virtual void OnFadeOutEnd() {}
    virtual void OnRefresh() {}
    // Reserved: the manager does not call these.
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}

    bool m_destroyOnClose = false;
    bool m_closeOtherScreensOnOpen = true;
    bool m_allowBack = true;

private:
    static void WriteLog(const std::string& line);

    engine::Ref<ShowHideAnimator> m_screenTransitionAnimator;
    std::vector<std::string> m_screensToPreload;
    float m_toastTop = 0;
    float m_wideToastTop = 0;
    bool m_wideMessagesBeside = false;
    bool m_isInitialized = false;
    bool m_isConfigured = false;
    bool m_isFocused = false;
    ScreenParametersPtr m_configParameters;
    bool m_needsRefresh = false;
    bool m_needsToMoveToTop = false;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
};

// A screen that leaves the others open and stays out of the back history.
class Popup : public Screen {
public:
    Popup() { m_closeOtherScreensOnOpen = m_allowBack = false; }

    // True while the main menu is not to be seen. A back press then offers to quit instead of closing the popup.
    bool PopupIsFullscreen() const;

protected:
    void OnBackButtonPressed() override;
};

// A view's controller: a new real one, or its mock asset, which is none when that is not set.
//
//     m_controller = ChooseController<IShopScreenController, ShopScreenController>(m_useMockData, m_mockModel);
template <class Interface, class Real>
std::shared_ptr<Interface> ChooseController(bool useMockData, const std::shared_ptr<engine::Asset>& mockModel) {
    if (!useMockData) return std::make_shared<Real>();
    auto mock = std::dynamic_pointer_cast<Interface>(mockModel);
    if (mockModel && !mock) throw InvalidOperationException(mockModel->name + " is not a controller for this screen.");
    return mock;
}

}  // namespace kinfolds::ui
