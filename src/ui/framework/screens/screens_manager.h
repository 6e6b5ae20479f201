#pragma once

#include <exception>
#include <map>
#include <set>

#include "base/collections.h"
#include "base/date_time.h"
#include "ui/framework/screens/screen.h"

namespace kinfolds::analytics {
class IAnalyticsService;
}
namespace kinfolds::device {
class IAssetRefs;
}
namespace kinfolds::foundation {
class IEngineEventsService;
}

namespace kinfolds::ui {

struct ScreenType;

// Owns every screen. It loads a screen's template when it is first wanted, opens, focuses, closes and destroys screens,
// keeps the back history and reports how long each screen was looked at. Hooks and listeners may call back into it.
class ScreensManager : public Owner {
public:
    static constexpr const char* APP_IN_BACKGROUND_SCREEN = "app_in_background";
    static constexpr const char* SCREEN_NOT_SET = "not_set";

    ScreensManager(engine::Ref<engine::Transform> screenContainer, std::shared_ptr<device::IAssetRefs> assetRefsService,
                   std::shared_ptr<foundation::IMessengerService> messengerService,
                   const std::shared_ptr<foundation::IEngineEventsService>& engineEventsService,
                   std::shared_ptr<analytics::IAnalyticsService> analyticsService);

    void OpenScreen(const std::string& screenId, ScreenParametersPtr parameters);
    void CloseScreen(const std::string& screenId, bool restorePreviousScreen);
    // Quits the application when there is nothing to go back to.
    void GoBack();
    void PreloadScreen(const std::string& screenId);
    void PreloadScreens(const std::vector<std::string>& screenIds);
    void DestroyScreen(const engine::Ref<Screen>& screen);

    engine::Ref<Screen> GetScreen(const std::string& screenId) const { return ValueOr(m_screens, screenId); }
    Screen::State GetScreenState(const std::string& screenId) const;
    // The screen that last had the focus, also after it has closed.
    const engine::Ref<Screen>& currentScreen() const { return m_currentScreen; }
    // The top first.
    std::vector<std::string> backHistory() const { return {m_backHistory.rbegin(), m_backHistory.rend()}; }
    // Whoever waits for the screen to open says so before opening it: should building it then fail, why is kept for
    // OpeningFailure rather than left to the frame loop, which would only log it. A screen that fails as it is built
    // is taken away either way.
    void AwaitOpening(const std::string& screenId) { m_awaited.insert(screenId); }
    // What building the awaited screen threw when it was last asked for; empty otherwise.
    std::exception_ptr OpeningFailure(const std::string& screenId) const {
        return ValueOr(m_openingFailures, screenId);
    }

private:
    // Requests that arrive while a template loads are folded into its record.
    struct LoadingOperationData {
        engine::AssetHandle<engine::SceneObject> handle;
        ScreenParametersPtr parameters;
        bool openWhenLoaded = true;
    };

    static const ScreenType* FindLoadable(const std::string& screenId);
    void StartLoad(const ScreenType& type, ScreenParametersPtr parameters, bool openWhenLoaded);
    void OnLoadCompleted(const std::string& screenId);
    void BuildLoaded(const std::string& screenId);
    void DiscardHalfBuilt(const std::string& screenId);
    engine::Ref<Screen> InstantiateScreen(const engine::AssetHandle<engine::SceneObject>& handle) const;

    void OpenExisting(Screen& screen, ScreenParametersPtr parameters);
    void AnnounceOpened(Screen& screen);
    void StartFadeIn(Screen& screen);
    void FocusScreen(Screen& screen);
    void AddToBackHistory(const Screen& screen);

    std::vector<std::string> OtherOpenScreens(const Screen& screen) const;
    void CloseOthersUnlessFading(const Screen& screen);
    void CloseScreens(const std::vector<std::string>& screenIds);
    void FinishClosing(Screen& screen, bool restorePreviousScreen);
    void RestorePreviousScreen();

    std::string CurrentScreenName() const;
    void OnApplicationPause(bool paused);
    void ReportScreenTime(const std::string& from, const std::string& to);

    engine::Ref<engine::Transform> m_screenContainer;
    engine::Ref<Screen> m_currentScreen;
    DateTime m_lastScreenChangeDate = DateTime::Now();
    OrderedMap<std::string, engine::Ref<Screen>> m_screens;
    std::vector<std::string> m_backHistory;
    std::map<std::string, LoadingOperationData> m_loadOperations;
    // Screens that redirected when they were loaded: active, but never opened.
    std::set<std::string> m_unopened;
    std::set<std::string> m_awaited;
    std::map<std::string, std::exception_ptr> m_openingFailures;
    DateTime m_openTimestamp;
    bool m_restorePreviousScreenAllowed = true;
    std::shared_ptr<device::IAssetRefs> m_assetRefsService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
    std::shared_ptr<analytics::IAnalyticsService> m_analyticsService;
};

}  // namespace kinfolds::ui
