/*
 * Opens, focuses, closes and destroys screens by id, loading each template on first use. A request
 * goes to a built screen, joins a load that is under way or starts a new one; a completed load
 * builds the screen and then follows much the same steps as a built one. m_screens holds what is
 * built, m_loadOperations what is still loading, and m_currentScreen the last one focused. Two
 * ways lead back: closing the current screen looks through the siblings below it, while GoBack
 * follows m_backHistory.
 */
#include "ui/framework/screens/screens_manager.h"

#include <algorithm>
#include <limits>

#include "analytics/analytics_service.h"
#include "analytics/reporters/game_analytics_reporter.h"
#include "content/framework/content_exceptions.h"
#include "device/assets/asset_refs_service.h"
#include "engine/scene/engine.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/messaging/message_data.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/screens/screen_utils.h"

namespace kinfolds::ui {

using engine::Ref;
using foundation::LogChannels;
namespace MessengerEvents = foundation::MessengerEvents;

namespace {
constexpr double kSlowOpenMilliseconds = 100;
}

ScreensManager::ScreensManager(Ref<engine::Transform> screenContainer,
                               std::shared_ptr<device::IAssetRefs> assetRefsService,
                               std::shared_ptr<foundation::IMessengerService> messengerService,
                               const std::shared_ptr<foundation::IEngineEventsService>& engineEventsService,
                               std::shared_ptr<analytics::IAnalyticsService> analyticsService)
    : m_screenContainer(std::move(screenContainer)),
      m_assetRefsService(std::move(assetRefsService)),
      m_messengerService(std::move(messengerService)),
      m_analyticsService(std::move(analyticsService)) {
    // Checked here because it is used at once and not kept. The analytics service may be null,
    // which ReportScreenTime allows for.
    if (!engineEventsService)
        throw NullReferenceException("The engine events service is missing in the ScreensManager constructor.");
    engineEventsService->ApplicationPause.Add(this, &ScreensManager::OnApplicationPause);
}

// None stands for a screen that is not built, even if its load is under way, as well as for one
// not yet initialised.
Screen::State ScreensManager::GetScreenState(const std::string& screenId) const {
    const Ref<Screen> screen = GetScreen(screenId);
    return screen ? screen->GetState() : Screen::State::None;
}

void ScreensManager::OpenScreen(const std::string& screenId, ScreenParametersPtr parameters) {
    // FocusScreen measures from here, so the time an asset takes to load counts towards the
    // slow-open warning.
    m_openTimestamp = DateTime::UtcNow();
    m_openingFailures.erase(screenId);
    const ScreenType* type = FindLoadable(screenId);
    if (!type) return;
    ReportScreenTime(CurrentScreenName(), screenId);
    // A screen that is still fading out must not bring back the one below it once this request has
    // been made. CloseScreen allows it again.
    m_restorePreviousScreenAllowed = false;

    if (const Ref<Screen> screen = GetScreen(screenId)) {
        // Built already, it fails, if at all, in this call.
        m_awaited.erase(screenId);
        OpenExisting(*screen, std::move(parameters));
    } else if (LoadingOperationData* load = FindValue(m_loadOperations, screenId)) {
        // The latest request wins: its parameters replace the earlier ones, even with null, and a
        // load begun as a preload now ends in an open screen.
        load->parameters = std::move(parameters);
        load->openWhenLoaded = true;
    } else {
        StartLoad(*type, std::move(parameters), true);
    }
}

const ScreenType* ScreensManager::FindLoadable(const std::string& screenId) {
    const ScreenType* type = ScreenUtils::GetScreenType(screenId);
    if (type && type->address && !type->address->Reference.empty()) return type;
    LogChannels::UI().LogErrorFormat(type ? "The screen {0} doesnt define s_address" : "The class {0} is not a Screen",
                                     screenId);
    return nullptr;
}

void ScreensManager::OpenExisting(Screen& screen, ScreenParametersPtr parameters) {
    CloseOthersUnlessFading(screen);
    // Null keeps the earlier configuration, so a screen reached through GoBack shows again with
    // what it was last given.
    if (parameters) screen.ConfigureWithParams(std::move(parameters));
    if (screen.Redirect()) return;
    // A screen already in the foreground matches neither branch: it is configured again, but is
    // not announced or focused a second time.
    if (screen.state() == Screen::State::Closed) {
        screen.SetObjectActive(true);
        AnnounceOpened(screen);
        StartFadeIn(screen);
        FocusScreen(screen);
    } else if (screen.state() == Screen::State::Background) {
        // The screen is active but was never announced, because it redirected when it was built.
        // Its Open and ScreenOpened are made up for here.
        if (m_unopened.contains(screen.screenId())) AnnounceOpened(screen);
        FocusScreen(screen);
    }
}

void ScreensManager::StartLoad(const ScreenType& type, ScreenParametersPtr parameters, bool openWhenLoaded) {
    const auto handle = m_assetRefsService->LoadAssetAsync<engine::SceneObject>(*type.address);
    if (!handle)
        return LogChannels::UI().LogErrorFormat("Error loading prefab for UI Screen {0}", type.address->Reference);
    // The record is stored before the callback is attached, since OnLoadCompleted looks it up by
    // id.
    m_loadOperations[type.id] = {*handle, std::move(parameters), openWhenLoaded};
    handle->OnCompleted(Bind(this, [this, screenId = type.id] { OnLoadCompleted(screenId); }));
}

void ScreensManager::OnLoadCompleted(const std::string& screenId) {
    // Taken out before building, so the mark is gone whether the build succeeds or throws. The
    // failure of an awaited screen is kept in m_openingFailures until the next OpenScreen for that
    // id; any other failure goes on to the caller.
    const bool awaited = m_awaited.erase(screenId) > 0;
    try {
        BuildLoaded(screenId);
    } catch (...) {
        DiscardHalfBuilt(screenId);
        if (!awaited) throw;
        m_openingFailures[screenId] = std::current_exception();
    }
}

// Left in place, it would show half made, and fail again as it refreshes.
void ScreensManager::DiscardHalfBuilt(const std::string& screenId) {
    const Ref<Screen> screen = GetScreen(screenId);
    // A failure before the screen was entered in m_screens, such as a failed load, leaves nothing
    // to discard.
    if (!screen) return;
    if (m_currentScreen == screen) m_currentScreen = nullptr;
    std::erase(m_backHistory, screenId);
    m_screens.erase(screenId);
    m_unopened.erase(screenId);
    screen->SetObjectActive(false);
    engine::Destroy(screen->GetSceneObject());
}

void ScreensManager::BuildLoaded(const std::string& screenId) {
    // A reference into the record, so it is valid only until the record is erased or extracted.
    // The failure text and the instance are therefore made before that happens.
    const auto& handle = m_loadOperations.at(screenId).handle;
    if (!handle.Succeeded()) {
        const ScreenType* type = ScreenUtils::GetScreenType(screenId);
        const std::string problem = device::IAssetRefs::DescribeLoadFailure(handle, type->address->Reference);
        m_loadOperations.erase(screenId);
        // The game's own template, damaged or changed: what it is and where is content that the game cannot use.
        throw content::ContentException("An asset could not be loaded: " + problem);
    }
    const Ref<Screen> screen = InstantiateScreen(handle);
    // The record goes even after a failure, so that the next request tries again.
    const LoadingOperationData load = std::move(m_loadOperations.extract(screenId).mapped());
    if (!screen) return;
    // Entered before the hooks run, so that DiscardHalfBuilt can find the screen if one of them
    // throws, and a request made from a hook finds it built.
    m_screens[screen->screenId()] = screen;
    screen->Initialize();

    if (load.openWhenLoaded) CloseOthersUnlessFading(*screen);
    if (load.parameters) screen->ConfigureWithParams(load.parameters);
    // A preload, or a load whose screen was closed in the meantime, ends initialised but inactive,
    // which reads as Closed, so a later OpenScreen only has to activate it. As first sibling it is
    // the last that RestorePreviousScreen would come to.
    if (!load.openWhenLoaded) {
        screen->SetObjectActive(false);
        screen->GetTransform().SetAsFirstSibling();
    } else if (screen->Redirect()) {
        // The redirected screen stays active without focus, so its state is Background. The mark
        // tells OpenExisting that it has yet to be announced.
        m_unopened.insert(screen->screenId());
    } else {
        AnnounceOpened(*screen);
        FocusScreen(*screen);
        StartFadeIn(*screen);
    }
}

// Logs and returns null when the asset is empty or has no Screen component. BuildLoaded then drops
// the request without throwing.
Ref<Screen> ScreensManager::InstantiateScreen(const engine::AssetHandle<engine::SceneObject>& handle) const {
    const Ref<engine::SceneObject> screenTemplate = handle.Result();
    if (!screenTemplate) {
        LogChannels::UI().LogError("Error loading the UI screen asset");
        return nullptr;
    }
    const Ref<Screen> original = screenTemplate->GetComponent<Screen>();
    if (!original) {
        LogChannels::UI().LogErrorFormat("The screen {0} doesnt contain a Screen component", screenTemplate->Name());
        return nullptr;
    }
    return engine::Instantiate(original, m_screenContainer.get());
}

void ScreensManager::AnnounceOpened(Screen& screen) {
    m_unopened.erase(screen.screenId());
    screen.Open();
    m_messengerService->Broadcast(MessengerEvents::ScreenOpened, &screen);
}

void ScreensManager::StartFadeIn(Screen& screen) {
    if (!screen.hasFadeIn()) return;
    screen.InternalFadeInStart();
    // The others are listed as the fade begins and closed when it ends, so they stay visible
    // behind the incoming screen, and one opened during the fade is not closed by it.
    const auto finish = [this, shown = Ref<Screen>(screen), others = OtherOpenScreens(screen)] {
        shown->InternalFadeInEnd();
        if (shown->closeOtherScreensOnOpen()) CloseScreens(others);
    };
    screen.screenTransitionAnimator()->ForceShow(false, Bind(this, finish));
}

void ScreensManager::FocusScreen(Screen& screen) {
    const Ref<Screen> previous = m_currentScreen;
    // The old screen loses focus before the new one gains it, so listeners hear the two messages
    // in that order. m_currentScreen changes only after GetFocus, so code run from OnGetFocus
    // still sees the previous screen as current.
    if (previous) previous->LoseFocus();
    screen.GetFocus();
    m_currentScreen = screen;
    LogChannels::UI().LogInformationFormat("Changed focus: {0} -> {1}", previous ? previous->screenId() : "none",
                                           screen.screenId());
    m_messengerService->Broadcast(MessengerEvents::ScreenChanged,
                                  foundation::ScreenChangedEventData{previous.get(), &screen, screen.screenId()});
    AddToBackHistory(screen);

    const double milliseconds = (DateTime::UtcNow() - m_openTimestamp).TotalMilliseconds();
    if (milliseconds >= kSlowOpenMilliseconds) {
        LogChannels::UI().LogWarningFormat(
            "Screen {0} opened in {1} ms! Try to use preload or lighten up the screen prefab.", screen.Name(),
            milliseconds);
    }
    // Comes after the measurement, so that starting the preloads does not count as time spent
    // opening this screen.
    PreloadScreens(screen.screensToPreload());
}

void ScreensManager::AddToBackHistory(const Screen& screen) {
    // Only a repeat at the end is left out: with A, B in the history, focusing B changes nothing,
    // while focusing A gives A, B, A.
    if (screen.allowBack() && (m_backHistory.empty() || m_backHistory.back() != screen.screenId())) {
        m_backHistory.push_back(screen.screenId());
    }
}

void ScreensManager::CloseScreen(const std::string& screenId, bool restorePreviousScreen) {
    const Ref<Screen> screen = GetScreen(screenId);
    if (!screen) {
        // The load itself is not cancelled. The screen is still built and configured, but stays
        // hidden.
        if (LoadingOperationData* load = FindValue(m_loadOperations, screenId)) load->openWhenLoaded = false;
        return;
    }
    if (screen->state() == Screen::State::Closed) return;
    m_restorePreviousScreenAllowed = true;
    if (!screen->hasFadeOut()) return FinishClosing(*screen, restorePreviousScreen);

    screen->InternalFadeOutStart();
    // The rest of the closing waits for the end of the fade, and until then the screen does not
    // count as Closed unless its object is deactivated.
    screen->screenTransitionAnimator()->ForceHide(false, false, Bind(this, [this, screen, restorePreviousScreen] {
                                                      screen->InternalFadeOutEnd();
                                                      FinishClosing(*screen, restorePreviousScreen);
                                                  }));
}

void ScreensManager::FinishClosing(Screen& screen, bool restorePreviousScreen) {
    // Asked by its flag, since the end of a fade-out may already have deactivated the object.
    if (screen.isFocused()) screen.LoseFocus();
    screen.CloseInternal();
    screen.SetObjectActive(false);
    m_messengerService->Broadcast(MessengerEvents::ScreenClosed, &screen);
    // Destroyed only after ScreenClosed has gone out, because that message carries a pointer to
    // the screen.
    if (screen.destroyOnClose()) DestroyScreen(screen);
    if (restorePreviousScreen && m_currentScreen.get() == &screen) RestorePreviousScreen();
}

// Returns ids rather than walking m_screens while closing, since closing a screen with
// destroyOnClose erases its entry there.
std::vector<std::string> ScreensManager::OtherOpenScreens(const Screen& screen) const {
    std::vector<std::string> others;
    for (const auto& [id, other] : m_screens) {
        if (other && other.get() != &screen && other->state() != Screen::State::Closed) others.push_back(id);
    }
    return others;
}

// A screen that fades in is skipped here, because StartFadeIn closes the others once it covers
// them.
void ScreensManager::CloseOthersUnlessFading(const Screen& screen) {
    if (screen.closeOtherScreensOnOpen() && !screen.hasFadeIn()) CloseScreens(OtherOpenScreens(screen));
}

void ScreensManager::CloseScreens(const std::vector<std::string>& screenIds) {
    for (const std::string& screenId : screenIds) {
        // No restoring here: the screen being opened is about to take the focus.
        CloseScreen(screenId, false);
    }
}

void ScreensManager::RestorePreviousScreen() {
    if (!m_restorePreviousScreenAllowed) return;
    // Walks from just below the current screen towards the back. An active screen qualifies, and
    // so does a closed one that allows back; a closed popup is passed over. With A closed, a
    // closed popup and the current screen as siblings 0, 1 and 2, the search skips 1 and reopens A
    // with its last parameters.
    for (int index = m_currentScreen->GetTransform().SiblingIndex() - 1; index >= 0; --index) {
        const Ref<Screen> below = m_screenContainer->GetChild(index).GetComponent<Screen>();
        if (below && (below->IsActiveAndEnabled() || below->allowBack()))
            return OpenScreen(below->screenId(), below->configParameters());
    }
    m_currentScreen = nullptr;
}

void ScreensManager::GoBack() {
    if (!m_currentScreen) return;
    if (m_currentScreen->allowBack()) {
        // The last entry stands for the current screen, so fewer than two means there is nowhere
        // to return to. With A, B in the history, B is dropped and A reopened, and
        // AddToBackHistory does not enter A twice. A current screen that does not allow back has
        // no entry of its own, so nothing is dropped and the last entry is opened.
        if (m_backHistory.size() < 2) return engine::Engine::Get().RequestQuit();
        m_backHistory.pop_back();
    }
    // Passed as a copy, because opening a screen can change m_backHistory while the id is still in
    // use.
    if (!m_backHistory.empty()) OpenScreen(std::string(m_backHistory.back()), nullptr);
}

void ScreensManager::PreloadScreen(const std::string& screenId) {
    const ScreenType* type = FindLoadable(screenId);
    // A load under way is left alone; starting another would overwrite its parameters and its wish
    // to open.
    if (!type || GetScreen(screenId) || m_loadOperations.contains(screenId)) return;
    LogChannels::UI().LogInformationFormat("Preloading {0}...", screenId);
    StartLoad(*type, nullptr, false);
}

void ScreensManager::PreloadScreens(const std::vector<std::string>& screenIds) {
    for (const std::string& screenId : screenIds) {
        if (ScreenUtils::GetScreenType(screenId)) {
            PreloadScreen(screenId);
        } else {
            LogChannels::UI().LogErrorFormat("The screen {0} doesn't exist in the project", screenId);
        }
    }
}

void ScreensManager::DestroyScreen(const Ref<Screen>& screen) {
    m_screens.erase(screen->screenId());
    m_unopened.erase(screen->screenId());
    screen->DestroyInternal();
    engine::Destroy(screen->GetSceneObject());
}

std::string ScreensManager::CurrentScreenName() const {
    return m_currentScreen ? m_currentScreen->screenId() : SCREEN_NOT_SET;
}

// Time in the background is reported as a screen of its own. After 30 seconds on A and a pause of
// 10, A is reported with 30 and the background with 10.
void ScreensManager::OnApplicationPause(bool paused) {
    if (paused) {
        ReportScreenTime(CurrentScreenName(), APP_IN_BACKGROUND_SCREEN);
    } else {
        ReportScreenTime(APP_IN_BACKGROUND_SCREEN, CurrentScreenName());
    }
}

void ScreensManager::ReportScreenTime(const std::string& from, const std::string& to) {
    const DateTime now = DateTime::Now();
    // The date moves on even when there is no reporter, so a later report covers only the time
    // since the last change.
    const double elapsed = (now - std::exchange(m_lastScreenChangeDate, now)).TotalSeconds();
    // Converting a double beyond float's range is undefined, hence the upper limit before the
    // cast.
    const auto seconds = static_cast<float>(std::min(elapsed, static_cast<double>(std::numeric_limits<float>::max())));
    if (auto* reporter = m_analyticsService ? m_analyticsService->reporter() : nullptr)
        reporter->SendGameplayGameTime(from, to, seconds);
}

}  // namespace kinfolds::ui
