#include "app/application/error_dispatcher_service.h"

#include <ranges>
#include <set>

#include "base/collections.h"
#include "base/text.h"

#include "app/application/launch_options.h"
#include "app/application/unusable_content.h"
#include "base/unusable_files.h"
#include "content/framework/content_exceptions.h"
#include "device/assets/asset_refs_service.h"

#include "device/native/native_device.h"
#include "foundation/application/application_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/localization/localization_service.h"
#include "foundation/persistence/persistence_service_local.h"
#include "network/network_service.h"
#include "ui/framework/panels/modal_panel.h"

namespace kinfolds::app {

namespace Events = foundation::MessengerEvents;
using ServiceStatus = network::NetworkServiceEventData::Status;

namespace {

constexpr char kNotKeptTitle[] = "TID_NOT_KEPT_TITLE";

// What the player would call the change that a game action makes; empty for one that only asks, and for one that the
// game sends of its own accord, which loses nothing that the player did.
std::string ChangeTidOf(const std::string& actionName) {
    static const std::set<std::string> unasked = {"mainloop/sync", "mainloop/start", "secondaryloops/saveSnapshot"};
    if (unasked.contains(actionName)) return {};
    const std::vector<std::string> words = Split(actionName, '/');
    static const std::set<std::string> asks = {"get",      "getAll",      "getWithGear", "list",   "incoming",
                                               "outgoing", "matchmaking", "bootstrap",   "search", "checks"};
    if (words.size() < 2 || std::ranges::any_of(words | std::views::drop(1), [&](auto& w) { return asks.contains(w); }))
        return {};
    const std::string& area = words[0];
    if (actionName == "heroes/levelUp") return "TID_NOT_KEPT_HERO_LEVELS";
    if (actionName == "heroes/rankUp") return "TID_NOT_KEPT_HERO_RANKS";
    if (area == "gear") return "TID_NOT_KEPT_GEAR";
    if (area == "shops") return "TID_NOT_KEPT_PURCHASES";
    if (area == "kinfolds") return "TID_NOT_KEPT_KINFOLD";
    if (area == "mainloop" || area == "campaign" || area == "secondaryloops") return "TID_NOT_KEPT_BATTLES";
    if (area == "mission") return "TID_NOT_KEPT_MISSIONS";
    return "TID_NOT_KEPT_OTHER";
}

// The screen that the next start opens for a player who stood on this one: itself, or where it shows what only the way
// to it chose (a hero, a stage, a battle), the first screen of its part of the game. Empty for the usual first screen.
std::string ScreenToComeBackTo(const std::string& screenId) {
    static const std::set<std::string> bare = {
        "MainLoopScreen", "ShopScreen", "MissionsScreen", "HeroSelectionScreen", "RegularLoopSelectionScreen",
        "KinfoldScreen"};
    if (bare.contains(screenId)) return screenId;
    if (screenId.starts_with("Hero") || screenId.starts_with("Gear")) return "HeroSelectionScreen";
    if (screenId.starts_with("Regular") || screenId.starts_with("SecondaryLoops")) return "RegularLoopSelectionScreen";
    if (screenId.find("Kinfold") != std::string::npos) return "KinfoldScreen";
    return {};
}

}  // namespace

ErrorDispatcherService::ErrorDispatcherService(std::shared_ptr<foundation::IMessengerService> messengerService,
                                               std::shared_ptr<ui::IUIService> uiService,
                                               std::shared_ptr<foundation::IApplicationService> applicationService,
                                               std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                                               std::shared_ptr<network::INetworkService> networkService,
                                               foundation::QsLogger& logger)
    : m_messengerService(std::move(messengerService)),
      m_uiService(std::move(uiService)),
      m_applicationService(std::move(applicationService)),
      m_networkService(std::move(networkService)),
      m_logChannel(logger.CreateChannel("ErrorDispatcher")) {
    for (const char* name : {Events::NetworkActionError, Events::NetworkServiceEvent, Events::NetworkActionSuccess,
                             Events::TimeSyncDiscrepancy, Events::ConnectionLost, Events::OutOfSync,
                             foundation::PersistenceServiceLocal::SaveFailed}) {
        m_messengerService->AddListener(name, this);
    }
    engineEventsService->ApplicationPause.Add(this, &ErrorDispatcherService::OnApplicationPause);
    engineEventsService->ApplicationUpdate.Add(this, &ErrorDispatcherService::Update);
    if (auto notice = std::exchange(LaunchOptions::Current().notice, std::nullopt)) {
        // Until it is read, what was not kept is carried over a restart that meets a refused server again.
        if (notice->titleTid == kNotKeptTitle) {
            for (const std::string& change : Split(notice->file, ',', true))
                m_notKept.push_back(Trim(change));
        }
        Show({Reason::UIFlow, notice->titleTid, notice->textTid, true, "TID_NOTICE_BUTTON",
              Bind(this, [this] { m_notKept.clear(); }), notice->file});
    }
}

// Every listener and button is bound to this lifetime.
void ErrorDispatcherService::Dispose() {
    EndLifetime();
}

void ErrorDispatcherService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == Events::NetworkActionError) OnActionError(data.As<network::NetworkActionErrorData>());
    if (eventName == Events::NetworkServiceEvent) OnServiceEvent(data.As<network::NetworkServiceEventData>());
    if (eventName == Events::NetworkActionSuccess) OnActionSuccess();
    if (eventName == Events::TimeSyncDiscrepancy) OnTimeDiscrepancy();
    if (eventName == Events::ConnectionLost) ShowLostConnection();
    if (eventName == Events::OutOfSync) ShowOutOfSync();
    if (eventName == foundation::PersistenceServiceLocal::SaveFailed) ShowSaveFailed();
}

void ErrorDispatcherService::OnActionError(const network::NetworkActionErrorData& error) {
    if (EnableDebugPopup) {
        ShowErrorPopup(
            Format("Action <b>{0}</b> failed with error code <b>{1}</b>", error.actionName, error.response.StatusCode),
            error.completeErrorInfo(), ButtonFlags::RestartWithOptions | ButtonFlags::Ignore);
    } else if (error.response.StatusCode == network::StatusCode::Timeout) {
        ShowLostConnection();
    }
}

void ErrorDispatcherService::OnServiceEvent(const network::NetworkServiceEventData& event) {
    if (event.status == ServiceStatus::ServerBack) return OnActionSuccess();
    if (event.status == ServiceStatus::AccountUnknown) return ShowRefused("TID_ACCOUNT_UNKNOWN");
    if (event.status == ServiceStatus::ServerNotTrusted) return ShowRefused("TID_SERVER_NOT_TRUSTED");
    // As the button would, without waiting for it.
    if (event.status == ServiceStatus::ServerAcceptsAgain && m_refused) return RestartAfterRefusal();
    if (EnableDebugPopup) return OnServiceEventForDevelopers(event);
    if (event.status == ServiceStatus::AuthFailed || event.status == ServiceStatus::ServiceDown) ShowLostConnection();
    if (event.status == ServiceStatus::ForceAppClose) ShowOutOfSync();
    if (event.status == ServiceStatus::ForceAppUpdate) ShowUpdateRequired();
}

void ErrorDispatcherService::OnServiceEventForDevelopers(const network::NetworkServiceEventData& event) {
    if (event.status == ServiceStatus::AuthFailed || event.status == ServiceStatus::ServiceDown) {
        ShowErrorPopup(Format("Critical Network Error on service {0}: {1}", event.serviceId, event.status),
                       "Please restart the game.\nAdditionally, you can try clearing your player prefs and local "
                       "persistency data.",
                       ButtonFlags::RestartWithOptions);
    } else if (event.status == ServiceStatus::ForceAppClose) {
        ShowErrorPopup("App Restart Required!", Format("Service {0} requires to close the app.", event.serviceId),
                       ButtonFlags::RestartApp);
    } else if (event.status == ServiceStatus::ForceAppUpdate) {
        ShowErrorPopup(
            "App Update Required!",
            "A newer version of the app is required to play.\nPlease go to the store and download the latest update.",
            ButtonFlags::UpdateApp);
    }
}

void ErrorDispatcherService::OnActionSuccess() {
    if (m_pending && m_pending->reason == Reason::ConnectionLost) m_pending.reset();
    if (m_modalPanel && m_modalPanel->reason() == Reason::ConnectionLost) std::exchange(m_modalPanel, nullptr)->Close();
}

void ErrorDispatcherService::OnTimeDiscrepancy() {
    foundation::LogChannels::ToDo().LogInformation("[Error TID] Add tids for time discrepancy error handling");
    ShowErrorPopup("Time discrepancy detected",
                   "Game service unreachable, unable to continue. Make sure you the time and date on the device are "
                   "set correctly, then restart the app.",
                   ButtonFlags::RestartWithOptions);
}

void ErrorDispatcherService::OnApplicationPause(bool paused) {
    if (!paused) m_networkService->RequestExplicitTimeSync();
}

void ErrorDispatcherService::ShowErrorPopup(const std::string& description, const std::string& extendedDescription,
                                            ButtonFlags buttons) {
    if (EnableDebugPopup) {
        const auto parameters = std::make_shared<ui::ActionErrorPopupParameters>();
        parameters->errorDescription = description;
        parameters->extendedDescription = extendedDescription;
        parameters->buttons = buttons;
        return m_uiService->OpenPopup<ui::ActionErrorPopup>(parameters);
    }
    const bool restarts = buttons == ButtonFlags::RestartApp || buttons == ButtonFlags::RestartWithOptions;
    if (!restarts) m_logChannel.LogError("ShowCustomPopup does not support ButtonFlag: " + EnumName(buttons));
    Show({Reason::GameError, description, extendedDescription, false, "TID_RESTART_APP",
          restarts ? RestartAction() : nullptr});
}

void ErrorDispatcherService::ShowUnusableContent(const std::vector<std::string>& problems) {
    if (!UnusableContent::Note(problems)) return;
    for (const std::string& problem : problems) {
        foundation::LogChannels::Loading().LogInformation("The game stopped at content that it cannot use: " + problem);
    }
    // A refused server could be tried again; this cannot, so it is told over that.
    m_refused = false;
    Show({.reason = Reason::GameError,
          .title = UnusableContent::Title,
          .text = UnusableContent::Message(problems),
          .localised = false,
          .buttonTid = UnusableContent::ButtonText,
          .onButton = UnusableContent::Quit,
          .buttonLocalised = false});
    m_contentUnusable = true;
}

void ErrorDispatcherService::Update() {
    if (m_watchesContent) TellContentMet();
    ShowPending();
}

void ErrorDispatcherService::OnFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const content::ContentException& unusable) {
        const std::scoped_lock lock(m_contentMetLock);
        if (!m_contentMet) m_contentMet = unusable.what();
    } catch (...) {
        // Other failures are only logged; the game goes on without what failed.
    }
}

void ErrorDispatcherService::TellContentMet() {
    std::vector<std::string> problems = UnusableFiles::Take();
    {
        const std::scoped_lock lock(m_contentMetLock);
        if (m_contentMet) problems.push_back(*std::exchange(m_contentMet, std::nullopt));
    }
    // The files of assets are the game's own, so one that fails to load was damaged or changed.
    if (problems.empty() && device::IAssetRefs::FirstLoadFailure())
        problems.push_back("An asset could not be loaded: " + *device::IAssetRefs::FirstLoadFailure());
    if (!problems.empty()) ShowUnusableContent(problems);
}

void ErrorDispatcherService::ShowLostConnection() {
    // On a failing disk the failed save is already telling the player what is wrong.
    if (m_diskFailing && m_modalPanel && m_modalPanel->reason() == Reason::GameError) return;
    Show({Reason::ConnectionLost, "TID_INTERRUPTION_NO_INTERNET_TITLE", "TID_INTERRUPTION_NO_INTERNET_TEXT", true,
          "TID_GEN_TRY_AGAIN", RestartAction()});
}

void ErrorDispatcherService::ShowOutOfSync() {
    if (!m_diskFailing) {
        return Show({Reason::OutOfSync, "TID_INTERRUPTION_OOS_TITLE", "TID_INTERRUPTION_OOS_TEXT", true,
                     "TID_INTERRUPTION_OOS_BUTTON", RestartAction()});
    }
    if (m_modalPanel && m_modalPanel->reason() == Reason::GameError) std::exchange(m_modalPanel, nullptr)->Close();
    Show({Reason::OutOfSync, "TID_SAVE_FAILED_TITLE", "TID_SAVE_FAILED_TEXT", true, "TID_INTERRUPTION_OOS_BUTTON",
          RestartAction()});
}

// A reload meets the same answer until the server, or the certificate that the game is started with, changes; the
// button tries again for when it has.
void ErrorDispatcherService::ShowRefused(const std::string& tid) {
    // A notice of the start gives way, and what it said of changes not kept is told again after the next start.
    if (m_modalPanel && m_modalPanel->reason() == Reason::UIFlow && !m_refused && !m_contentUnusable)
        std::exchange(m_modalPanel, nullptr)->Close();
    Show({Reason::GameError, tid + "_TITLE", tid + "_TEXT", true, "TID_GEN_TRY_AGAIN",
          Bind(this, [this] { RestartAfterRefusal(); })});
    m_refused = true;
}

// The server has answered none of the actions still on their way, and the start that follows takes the records as it
// kept them, so the player is told what is undone.
void ErrorDispatcherService::RestartAfterRefusal() {
    for (const std::string& action : m_networkService->UnansweredActions()) {
        const std::string tid = ChangeTidOf(action);
        if (tid.empty()) continue;
        const std::string change = foundation::Localise(tid);
        if (!Contains(m_notKept, change)) m_notKept.push_back(change);
    }
    if (!m_notKept.empty())
        LaunchOptions::Current().notice = {kNotKeptTitle, "TID_NOT_KEPT_TEXT", Join(m_notKept, ", ")};
    // A refusal met again while the game starts finds no screen, and keeps the one noted before.
    if (const engine::Ref<ui::Screen> screen = m_uiService->GetCurrentScreen()) {
        const std::string place = ScreenToComeBackTo(screen->screenId());
        if (!place.empty()) LaunchOptions::Current().screen = place;
    }
    m_applicationService->RestartApp();
}

void ErrorDispatcherService::ShowUpdateRequired() {
    Show({Reason::UpdateRequired, "TID_INTERRUPTION_NEW_UPDATE_TITLE", "TID_INTERRUPTION_NEW_UPDATE_TEXT", true,
          "TID_INTERRUPTION_NEW_UPDATE_BUTTON", [] { device::NativeDevice::Instance().OpenAppInStore(); }});
}

// The game goes on: the server keeps what it has acknowledged, and the saves are tried again. A restart or an update
// matters more, but on a full or read-only disk the server fails too, and the player is then told why.
void ErrorDispatcherService::ShowSaveFailed() {
    m_diskFailing = true;
    const auto shown = [this](Reason reason) {
        return (m_pending && m_pending->reason == reason) || (m_modalPanel && m_modalPanel->reason() == reason);
    };
    if (shown(Reason::UpdateRequired)) return;
    if (shown(Reason::OutOfSync)) return ShowOutOfSync();
    if (shown(Reason::ConnectionLost)) std::exchange(m_modalPanel, nullptr)->Close();
    Show({Reason::GameError, "TID_SAVE_FAILED_TITLE", "TID_SAVE_FAILED_TEXT", true, "TID_SAVE_FAILED_BUTTON", [] {}});
}

Action ErrorDispatcherService::RestartAction() {
    return Bind(this, [this] { m_applicationService->RestartApp(); });
}

// Once the server is refused, what else fails follows from that, and would only hide why. Content that the game cannot
// use ends it, so nothing else is worth telling after that either.
void ErrorDispatcherService::Show(Message message) {
    if (m_refused || m_contentUnusable) return;
    m_pending = std::move(message);
    ShowPending();
}

void ErrorDispatcherService::ShowPending() {
    if (!m_pending || !m_uiService->isInitialized()) return;
    const bool needsTexts = m_pending->localised || (m_pending->onButton && m_pending->buttonLocalised);
    if (needsTexts && !foundation::ServiceLocator::Instance().IsRegistered<foundation::ILocalizationService>()) return;
    const Message message = *std::exchange(m_pending, std::nullopt);
    const auto words = [&](const std::string& text) {
        if (!message.localised) return text;
        return message.argument.empty() ? foundation::Localise(text)
                                        : Format(foundation::Localise(text), message.argument);
    };
    ui::IUIService::OptionalButton button;
    if (message.onButton)
        button = {message.buttonLocalised ? foundation::Localise(message.buttonTid) : message.buttonTid,
                  message.onButton};
    m_modalPanel =
        m_uiService->OpenSystemMessagePanel(words(message.title), words(message.text), false, message.reason, button);
}

}  // namespace kinfolds::app
