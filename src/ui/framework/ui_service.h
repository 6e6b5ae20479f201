#pragma once

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "loops/ports/screen_states.h"
#include "state/ports/game_ports.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::engine {
std::string ShortTypeName(const std::type_info& type);
}
namespace kinfolds::tutorial {
class TutorialUIRoot;
}

namespace kinfolds::ui {

class CurrencyTrailManager;
class DamageFeedbackManager;
class LifeBarsManager;
class LoopSelectionWidget;
class MainMenu;
class ModalPanel;

class UISettings : public engine::Asset {
public:
    static constexpr const char* kAddress = "Assets/Settings/UISettings.asset";

    static void Describe(engine::Fields<UISettings>& fields);

    engine::AssetReference rootTemplate;
    // Seconds that a toast stays.
    float defaultNotificationDuration = 2;
    float secondaryLoopsErrorNotificationDuration = 5;
    float regionChangeErrorNotificationDuration = 5;
};

// One answer of a modal panel, also known as ModalPanel::ButtonSetup.
struct ModalButtonSetup {
    std::string text;
    // May be empty. Bind it to its owner.
    Action onClick;
};

// How the game drives its interface. A screen is named by its class or by its id, which is the class's name.
class IUIService : public loops::IScreenStates, public state::ITextNotifier {
public:
    enum class BackButtonBehaviour { Default, ExitGame, DoNothing };
    enum class ModalPanelReason {
        Undefined,
        OutOfSync,
        UpdateRequired,
        ConnectionLost,
        ExitGame,
        TimeDiscrepancy,
        UIFlow,
        GameError
    };
    using OptionalButton = std::optional<ModalButtonSetup>;

    // True once the root is built and the currency table has been given. Screens wait for this.
    virtual bool isInitialized() const = 0;
    virtual const std::shared_ptr<UISettings>& settings() const = 0;
    virtual void InstallOverlayElements() = 0;
    // Puts the tutorial's layer on the overlay, once, unless the root made one from its own template. The layer
    // belongs to the tutorial, so the root does not name it: whoever builds the game adds it once the root is built
    // and before the overlay's elements are installed, which then keep it beneath the blocker.
    virtual engine::Ref<engine::SceneObject> InstallTutorialUI(
        const engine::Ref<engine::SceneObject>& overlayTemplate) = 0;

    // The parts of the root, each empty until it has been built or installed. Include the part's own header to ask.
    engine::Ref<engine::SceneObject> uiRoot() const { return GetPart(Part::Layers); }
    bool isTutorialUIInitialized() const { return static_cast<bool>(GetPart(Part::Tutorial)); }
    template <class T = tutorial::TutorialUIRoot>
    engine::Ref<T> tutorialUI() const {
        return PartAs<T>(Part::Tutorial);
    }
    template <class T = DamageFeedbackManager>
    engine::Ref<T> damageFeedbackManager() const {
        return PartAs<T>(Part::DamageFeedback);
    }
    template <class T = LifeBarsManager>
    engine::Ref<T> lifeBarsManager() const {
        return PartAs<T>(Part::LifeBars);
    }
    template <class T = CurrencyTrailManager>
    engine::Ref<T> currencyTrailManager() const {
        return PartAs<T>(Part::CurrencyTrails);
    }
    template <class T = LoopSelectionWidget>
    engine::Ref<T> loopSelectionWidget() const {
        return PartAs<T>(Part::LoopSelection);
    }
    template <class T = MainMenu>
    engine::Ref<T> MainMenuInstance() const {
        return PartAs<T>(Part::MainMenu);
    }

    // The first opening loads the screen's template, and so takes until a later frame.
    virtual void OpenScreen(const std::string& screenId, ScreenParametersPtr parameters = nullptr) = 0;
    virtual void CloseScreen(const std::string& screenId, bool restoreScreen) = 0;
    void CloseScreen(const Screen& screen, bool restoreScreen) { CloseScreen(screen.screenId(), restoreScreen); }
    virtual void GoBack() = 0;
    virtual engine::Ref<Screen> GetCurrentScreen() const = 0;
    virtual engine::Ref<Screen> GetScreen(const std::string& screenId) const = 0;
    virtual Screen::State GetScreenState(const std::string& screenId) const = 0;
    // Before opening a screen, whoever waits for it says so; should building it fail as its template comes, why is
    // then kept for ScreenOpeningFailure rather than logged.
    virtual void AwaitScreen(const std::string& screenId) = 0;
    // What building the awaited screen threw when it was last asked for; empty otherwise.
    virtual std::exception_ptr ScreenOpeningFailure(const std::string& screenId) const = 0;
    bool IsScreenClosed(const std::string& screenId) const final {
        return GetScreenState(screenId) == Screen::State::Closed;
    }
    // The top first; none before the root is built.
    virtual std::optional<std::vector<std::string>> backHistory() const = 0;

    template <class T>
    void OpenScreen(ScreenParametersPtr parameters = nullptr) {
        OpenScreen(IdOf<T>(), std::move(parameters));
    }
    template <class T>
    void OpenPopup(ScreenParametersPtr parameters = nullptr) {
        OpenScreen<T>(std::move(parameters));
    }
    template <class T>
    void CloseScreen() {
        CloseScreen(IdOf<T>(), true);
    }
    template <class T>
    void ClosePopup() {
        CloseScreen<T>();
    }
    template <class T>
    engine::Ref<T> GetScreen() const {
        return GetScreen(IdOf<T>()).template As<T>();
    }
    template <class T>
    Screen::State GetScreenState() const {
        return GetScreenState(IdOf<T>());
    }

    // The system panel is drawn above everything. Before the root is built, panels and toasts show nothing.
    virtual engine::Ref<ModalPanel> OpenModalPanel(const std::string& title, const std::string& content,
                                                   bool showCloseButton, ModalPanelReason reason,
                                                   OptionalButton yesButtonSetup = {},
                                                   OptionalButton noButtonSetup = {},
                                                   OptionalButton otherButtonSetup = {}) = 0;
    virtual engine::Ref<ModalPanel> OpenSystemMessagePanel(const std::string& title, const std::string& content,
                                                           bool showCloseButton, ModalPanelReason reason,
                                                           OptionalButton yesButtonSetup = {},
                                                           OptionalButton noButtonSetup = {},
                                                           OptionalButton otherButtonSetup = {}) = 0;
    virtual void OpenExitGameDialog() = 0;

    void ShowTextNotification(const std::string& text) override {
        ShowTextNotification(text, settings()->defaultNotificationDuration);
    }
    virtual void ShowTextNotification(const std::string& text, float durationSecs) = 0;
    virtual void CloseCurrentNotification() = 0;

    virtual void OpenCurrencyPreview(int contentId) = 0;
    virtual void OpenGenericCurrencyPreview(int currencyTypeId) = 0;
    virtual void SetBackButtonBehaviour(BackButtonBehaviour newBehaviour) = 0;
    // While the loading screen covers the interface, a quit dialog would wait under it unseen, and a tap meant for the
    // first screen would meet it the moment the cover goes: the back key does nothing then, and a quit dialog asked
    // for before the cover came is closed.
    virtual void SetCoveredByLoading(bool covered) = 0;

    // For a restart, which takes the game away while the interface lives on for a few frames until it is disposed. The
    // interface is switched off, and what its screens and widgets started or listen to (routines, delayed calls,
    // replies, messages, buttons) is dropped; no screen opens, closes or goes back from then on.
    virtual void StopScreens() = 0;

protected:
    enum class Part { Layers, Tutorial, DamageFeedback, LifeBars, CurrencyTrails, LoopSelection, MainMenu };

    virtual engine::Ref<engine::SceneObject> GetPart(Part part) const = 0;

private:
    template <class T>
    static std::string IdOf() {
        return engine::ShortTypeName(typeid(T));
    }

    template <class T>
    engine::Ref<T> PartAs(Part part) const {
        const engine::Ref<engine::SceneObject> object = GetPart(part);
        return object ? object->GetComponent<T>() : engine::Ref<T>();
    }
};

}  // namespace kinfolds::ui
