#include "analytics/telemetry/session_states.h"

#include <chrono>

#include "analytics/core/analytics_event_serializer.h"
#include "analytics/telemetry/event_caches.h"
#include "analytics/telemetry/telemetry_payloads.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/frame_time.h"
#include "base/numbers.h"
#include "base/text.h"
#include "engine/assets/player_prefs.h"
#include "engine/scene/engine.h"
#include "platform/device_info.h"
#include "platform/folders.h"
#include "platform/reachability.h"

namespace kinfolds::analytics {
namespace {

const Logger s_stateLog("Velmora.Miravel.AnalyticsCore.QVR.State");

// The play time of earlier runs. It is read once, because what is saved later already counts this run.
struct PlayTimeAtBoot {
    float seconds = engine::PlayerPrefs::GetFloat(ListenToEventsState::AutoSaveKey);
};

Path InstallMarker() {
    return platform::Folders::PersistentData() / "install";
}

// Hands over an operation that has ended.
template <class Operation>
std::optional<Operation> TakeIfDone(std::optional<Operation>& operation) {
    return operation && !operation->isProcessing() ? std::exchange(operation, std::nullopt) : std::nullopt;
}

std::string Explain(const online::Error& error) {
    return Format("Code: {0} Desc: {1}", error.code, error.description);
}

}  // namespace

State::State(const std::string& className, bool debugLogs)
    : m_name("Velmora.Miravel.AnalyticsCore.QVR.States." + className), m_log(m_name) {
    m_log.Enable = debugLogs;
}

void State::Enter(InternalDataStorage& internalDataStorage) {
    s_stateLog.Info(m_name + "::OnEnter");
    m_storage = &internalDataStorage;
    m_status = StateStatus::InProgress;
}

void State::Exit() {
    s_stateLog.Info(m_name + "::OnExit");
}

void State::SetStatus(StateStatus status) {
    s_stateLog.Info(Format("Setting status: {0} {1}", m_name, status));
    m_status = status;
}

StateMachine::StateMachine(InternalDataStorage& internalDataStorage, bool debugLogs)
    : m_storage(internalDataStorage), m_currentState(std::make_unique<ConfigureSdkState>(debugLogs)) {
    m_log.Enable = debugLogs;
    m_currentState->Enter(m_storage);
}

void StateMachine::Update() {
    const StateStatus status = m_currentState->Status();
    if (status == StateStatus::InProgress) return m_currentState->Update();
    if (status == StateStatus::Failed) {
        m_timeToDelayStateRestart -= Time::UnscaledDeltaTime();
        if (m_timeToDelayStateRestart > 0) return;
    }
    m_timeToDelayStateRestart = DelayBetweenFailuresInSeconds;
    SwapStates(status == StateStatus::Completed);
}

void StateMachine::SwapStates(bool success) {
    const State& current = *m_currentState;
    std::unique_ptr<State> next = success ? current.GetStateAfterSuccess() : current.GetStateAfterFail();
    if (next) {
        m_log.Info(Format(
            success ? "{0} has ended with success - switching to {1}" : "{0} has ended with FAIL - switching to {1}",
            current, *next));
    } else if (success) {
        return m_log.Info(Format("{0} has ended with success but no new state to switch to. NOOP.", current));
    } else {
        m_log.Info(Format("{0} has ended with FAIL but no new state to switch to. Restarting {1}.", current, current));
    }
    m_currentState->Exit();
    if (next) m_currentState = std::move(next);
    m_currentState->Enter(m_storage);
}

std::string ConfigureSdkState::GetOSVersion(const std::string& description) {
    const size_t dash = description.find('-');
    return description.substr(dash == std::string::npos ? 0 : dash + 1, 2);
}

int64_t ConfigureSdkState::GetInstallTimestamp() {
    // The marker is never written again, so its last change is its creation.
    std::error_code failure;
    const auto written = std::filesystem::last_write_time(InstallMarker(), failure);
    if (failure) return DateTimeHelper::GetUnixTimestamp();
    return std::chrono::floor<std::chrono::seconds>(std::chrono::file_clock::to_sys(written))
        .time_since_epoch()
        .count();
}

void ConfigureSdkState::Enter(InternalDataStorage& internalDataStorage) {
    State::Enter(internalDataStorage);
    m_log.Info("Starting the online-services SDK.");
    CreateInstallMarker();
    online::Sdk& sdk = *m_storage->Sdk;
    sdk.initializeSdk();

    const online::GameConfiguration configuration = BuildConfiguration();
    m_log.Info("Calling configure... ");
    const online::ErrorCode result = sdk.configureSdk(configuration);
    if (m_storage->GameDataBroker->IsDebugMode()) {
        sdk.logging.setLevel(online::LogLevel::Debug);
        sdk.logging.enableMultiLines(true);
        sdk.logging.enableVerbose(true);
    }
    if (result != online::ErrorCode::None) {
        m_log.Info("SDK config failed... " + EnumName(result));
        return SetStatus(StateStatus::Failed);
    }
    m_log.Info("SDK config success!!!");
    if (!m_storage->Facade) {
        m_storage->Facade = sdk.createFacade();
        m_storage->EventClient = &m_storage->Facade->getEventClient();
    }
    SetStatus(StateStatus::Completed);
}

std::unique_ptr<State> ConfigureSdkState::GetStateAfterSuccess() const {
    return Make<CreateSessionState>();
}

void ConfigureSdkState::CreateInstallMarker() const {
    try {
        if (!std::filesystem::exists(InstallMarker())) WriteFileAtomically(InstallMarker(), "");
    } catch (const std::exception& failure) {
        m_log.Error(
            Format("Cannot create install file. This will lead to unstable work. Please restart the app. Reason: {0}",
                   failure.what()));
    }
}

online::GameConfiguration ConfigureSdkState::BuildConfiguration() const {
    std::vector<online::EventTypeInfo> eventTypes;
    for (const online::EventTypeId type : EnumValues<online::EventTypeId>()) {
        if (type != online::EventTypeId::Custom) eventTypes.push_back({type});
    }
    for (const auto& entry : m_storage->GetEventNamesToSave()) {
        eventTypes.push_back({online::EventTypeId::Custom, entry.second});
    }
    m_log.Info(Format("Using silent authentication: {0}",
                      m_storage->IsRoaming ? "RoamingCapable (new!)" : "LegacySilent (legacy)"));
    const IAnalyticsGameDataBroker& broker = *m_storage->GameDataBroker;
    const bool isWorldwide = m_storage->OnlineRegion == AccessRegion::Worldwide;
    return {.applicationId = m_storage->ApplicationID,
            .applicationBuildId = broker.GetBuildVersion(),
            .accessContext = isWorldwide ? online::OnlineAccessContext::Standard : online::OnlineAccessContext::China,
            .events = {broker.GetAppVersion(), m_storage->ApplicationSKU, std::move(eventTypes), BuildGameStartData()},
            .mobileProfilePolicy = m_storage->IsRoaming};
}

std::string ConfigureSdkState::BuildGameStartData() const {
    Payload data;
    if (m_storage->SetGameStartCustomAttributes) {
        const auto installVersion = m_storage->GameDataBroker->GetInstallVersion();
        data.Set("subVersion", m_storage->GameDataBroker->GetAppVersion());
        data.Set("osVersion", GetOSVersion(platform::DeviceInfo::OperatingSystem()));
        data.Set("hardware", platform::DeviceInfo::Model());
        data.Set("providerAuth", std::string(m_storage->IsRoaming ? "RoamingCapable" : "SilentLogin"));
        data.Set("playerID", m_storage->PlayerID);
        data.Set("installDate", GetInstallTimestamp());
        data.Set("installVersion", installVersion ? AttributeValue(*installVersion) : AttributeValue());
    }
    for (const auto& [key, value] : m_storage->CustomGameStartSdkPayloads) {
        if (const AttributeValue* builtIn = data.Find(key)) {
            m_log.Info(
                "Configuration: Custom provided payload " + key + " is overriding the " +
                Format("SDK internal payload with data: {0}. Was: {1}", ValueToString(value), ValueToString(*builtIn)));
        }
        data.Set(key, value);
    }
    return CreatePayloadJson(data);
}

void CreateSessionState::Enter(InternalDataStorage& internalDataStorage) {
    State::Enter(internalDataStorage);
    m_timeRemainingToCheck = 0;
}

void CreateSessionState::Exit() {
    State::Exit();
    m_getMobileUsersOp.reset();
    m_createGuestOp.reset();
    m_createSessionOp.reset();
    m_newGuestUser.reset();
    m_mobileUsers.clear();
}

void CreateSessionState::Update() {
    UpdateCheckInternet();
    UpdateRequestMobileUserList();
    UpdateRequestCreateGuestUser();
    UpdateRequestCreateSession();
}

std::unique_ptr<State> CreateSessionState::GetStateAfterSuccess() const {
    return Make<ListenToEventsState>();
}

void CreateSessionState::UpdateCheckInternet() {
    if (m_storage->SessionCreateInProgress || m_storage->Initialized) return;
    m_timeRemainingToCheck -= Time::UnscaledDeltaTime();
    if (m_timeRemainingToCheck > 0) return;
    m_timeRemainingToCheck = TimeToWaitBeforeInternetCheck;
    if (!platform::Reachability::IsReachable())
        return m_log.Info("No internet... Waiting before session create attempt");
    m_log.Info("Internet detected, attempting session create!");
    m_storage->SessionCreateInProgress = true;
    m_storage->IsRoaming ? RequestMobileUserList() : RequestCreateSession();
}

void CreateSessionState::RequestMobileUserList() {
    m_log.Info("Checking guest users... ");
    m_getMobileUsersOp = m_storage->Sdk->getMobileUsers();
}

void CreateSessionState::UpdateRequestMobileUserList() {
    const auto done = TakeIfDone(m_getMobileUsersOp);
    if (!done) return;
    if (done->hasFailed()) {
        m_log.Warn("Failed to retrieve a list of mobile users! " + Explain(done->getError()));
        return RequestCreateGuestUser();
    }
    m_log.Info("List of local users retrieved!");
    m_mobileUsers = done->getResult();
    std::erase_if(m_mobileUsers, [](const online::MobileUser& user) { return !user.isValid || !user.isGuest; });
    for (const online::MobileUser& user : m_mobileUsers) {
        m_log.Info("Local Guest user found with ID: " + user.mobileUserId);
    }
    RequestCreateSession();
}

void CreateSessionState::RequestCreateGuestUser() {
    m_log.Info("Creating a new guest user... ");
    m_createGuestOp = m_storage->Sdk->createUser("Guest");
}

void CreateSessionState::UpdateRequestCreateGuestUser() {
    const auto done = TakeIfDone(m_createGuestOp);
    if (!done) return;
    if (done->hasFailed()) {
        m_log.Warn("Guest user creation failed... " + Explain(done->getError()));
        m_storage->SessionCreateInProgress = false;
        return SetStatus(StateStatus::Failed);
    }
    m_log.Info("Guest user created!");
    m_newGuestUser = done->getResult();
    RequestCreateSession();
}

void CreateSessionState::RequestCreateSession() {
    m_log.Info("Creating session...");
    online::Credentials credentials;
    if (m_storage->IsRoaming) {
        if (m_mobileUsers.empty() && !m_newGuestUser) return RequestCreateGuestUser();
        credentials.mobileUserId = (m_mobileUsers.empty() ? *m_newGuestUser : m_mobileUsers.front()).mobileUserId;
        m_log.Info("Creating session for user: " + *credentials.mobileUserId);
    } else {
        m_log.Info("Creating session for silent login (legacy)");
    }
    m_storage->CacheService->FinishPendingSave();
    online::EventsParameters parameters{CreatePayloadJson(m_storage->CustomPlayerStartSdkPayloads),
                                        m_storage->CacheService->GetStoredEvents()};
    m_log.Info(Format("Previous cached session payload is {0} characters", parameters.previousSessions.size()));
    m_createSessionOp = m_storage->Facade->createSession(std::move(credentials), {}, {}, std::move(parameters));
}

void CreateSessionState::UpdateRequestCreateSession() {
    const auto done = TakeIfDone(m_createSessionOp);
    if (!done) return;
    m_storage->SessionCreateInProgress = false;
    if (done->hasSucceeded()) {
        m_log.Info("Session created OK. Issuing callbacks!");
        m_storage->Initialized = true;
        DeleteCachedEvents();
        return SetStatus(StateStatus::Completed);
    }
    m_log.Warn("Session creation failed... " + Explain(done->getError()));
    if (m_mobileUsers.empty()) return SetStatus(StateStatus::Failed);
    m_mobileUsers.erase(m_mobileUsers.begin());
}

void CreateSessionState::DeleteCachedEvents() const {
    std::error_code failure;
    std::filesystem::remove(m_storage->PathToSaveCachedEvents, failure);
    if (failure) m_log.Warn("Failure to delete cached file: " + m_storage->PathToSaveCachedEvents.string());
}

void ListenToEventsState::Enter(InternalDataStorage& internalDataStorage) {
    State::Enter(internalDataStorage);
    m_totalTimeAtBoot = engine::Engine::System<PlayTimeAtBoot>().seconds;
    m_dateTimeSinceForever = DateTime::Now().AddSeconds(-m_totalTimeAtBoot - Time::RealtimeSinceStartup());

    m_eventNotificationListener = m_storage->EventClient->createNotificationListener();
    if (online::AuthenticationClient* authentication = m_storage->Facade->getAuthenticationClient()) {
        m_authNotificationListener = authentication->createNotificationListener();
    } else {
        m_log.Warn("Enter: QVR Auth client is not set!");
    }

    const online::SessionInfo session = GetSessionInfo();
    m_storage->UserID = session.profileId;
    m_storage->SessionId = session.sessionId;
    m_storage->SessionTicket = session.ticket;
    if (IsBlank(m_storage->UserID)) m_log.Warn("Enter: QVR ProfileId is not set!");
    InvokeIfSet(m_storage->OnCompletedInitialization);
}

void ListenToEventsState::Exit() {
    State::Exit();
    m_log.Warn(Format("Quiting the {0} state", m_name));
    m_eventNotificationListener.reset();
    m_authNotificationListener.reset();
    m_storage->Initialized = false;
}

void ListenToEventsState::Update() {
    const bool isUnauthorized = ReadEventNotification();
    if (ReadAuthenticationNotification() || isUnauthorized) SetStatus(StateStatus::Failed);
    UpdatePlaytimeClock();
    UpdateProfileId();
}

std::unique_ptr<State> ListenToEventsState::GetStateAfterFail() const {
    return Make<DeleteSessionState>();
}

bool ListenToEventsState::ReadEventNotification() {
    using enum online::EventNotificationType;
    if (!m_eventNotificationListener->isNotificationAvailable()) return false;
    const auto [type, code] = m_eventNotificationListener->popNotification();
    m_log.Info(Format("Found new notification: {0} Code: {1} Type: {2}", "EventNotification", code, type));
    switch (type) {
        case EventsDefinitionsFailure:
            m_log.Warn(Format("QVR :: Online definitions are failed to retrieve! {0} {1}", code, type));
            m_storage->SignalsInitialized = false;
            break;
        case EventsDefinitionsSuccess:
            m_log.Info("QVR :: Online definitions were updated!");
            m_storage->SignalsInitialized = true;
            InvokeIfSet(m_storage->OnCompletedDefinitionsUpdate);
            break;
        case None:
        case SendingSuccessful:
        case EventConfigSuccess: break;
        default: m_log.Error(Format("QVR :: Cant send event - something went wrong! {0} {1}", code, type));
    }
    if (type != SendingFailure || code != online::ErrorCode::HTTP_401_UNAUTHORIZED) return false;
    m_log.Warn("QVR-ERROR : QVR has failed to reauthorise - we detected this issue and will recreate session now.");
    return true;
}

bool ListenToEventsState::ReadAuthenticationNotification() {
    using enum online::AuthenticationNotificationType;
    if (!m_authNotificationListener || !m_authNotificationListener->isNotificationAvailable()) return false;
    const auto [type, text] = m_authNotificationListener->popNotification();
    m_log.Info(Format("Session notification change: {0} {1}", type, text));
    switch (type) {
        case SessionInfoChanged: m_log.Info("Session info has changed. " + text); return false;
        case SessionExtensionFailed:
            m_log.Warn("[Important] Session extension has failed. Its time to re-authenticate with QVR. " + text);
            return true;
        case SessionConfigurationUpdateMismatchSpaceIDSessionTerminated:
            m_log.Warn(
                "[Important] Session configuration update has mismatched spaceID. Its time to re-authenticate with "
                "QVR. " +
                text);
            return true;
        default: return false;
    }
}

void ListenToEventsState::UpdatePlaytimeClock() {
    const TimeSpan played = DateTime::Now() - m_dateTimeSinceForever;
    m_storage->EventClient->updatePlayTimeClock(ToInt<uint32_t>(played.TotalSeconds()));
    m_timeAutoSave += Time::UnscaledDeltaTime();
    if (m_timeAutoSave < TimeToAutoSave) return;
    m_timeAutoSave = 0;
    engine::PlayerPrefs::SetFloat(AutoSaveKey, m_totalTimeAtBoot + static_cast<float>(Time::RealtimeSinceStartup()));
    engine::PlayerPrefs::Save();
}

void ListenToEventsState::UpdateProfileId() {
    if (!IsBlank(m_storage->UserID)) return;
    const std::string profileId = GetSessionInfo().profileId;
    if (IsBlank(profileId)) return;
    m_storage->UserID = profileId;
    m_log.Info("Update: set QVR Profile Id := " + profileId);
}

online::SessionInfo ListenToEventsState::GetSessionInfo() const {
    const online::AuthenticationClient* authentication = m_storage->Facade->getAuthenticationClient();
    return authentication ? authentication->getSessionInfo() : online::SessionInfo();
}

void DeleteSessionState::Enter(InternalDataStorage& internalDataStorage) {
    State::Enter(internalDataStorage);
    m_log.Info("Starting the delete session state...");
    if (m_storage->Facade) m_deleteResult = m_storage->Facade->deleteSession();
}

void DeleteSessionState::Exit() {
    State::Exit();
    m_log.Info("Disposing memory objects.");
    m_deleteResult.reset();
}

void DeleteSessionState::Update() {
    if (!m_deleteResult) {
        m_log.Warn("Delete session result returned empty. Failing the state.");
        return SetStatus(StateStatus::Failed);
    }
    if (m_deleteResult->isProcessing()) return;
    m_log.Info(Format("Delete session has been completed. Result: {0} IsSuccess: {1}", m_deleteResult->getError().code,
                      m_deleteResult->hasSucceeded()));
    SetStatus(m_deleteResult->hasSucceeded() ? StateStatus::Completed : StateStatus::Failed);
}

}  // namespace kinfolds::analytics
