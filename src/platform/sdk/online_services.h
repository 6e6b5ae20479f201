#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// What telemetry asks of an online-services SDK. Main thread only.
namespace kinfolds::platform::online {

enum class ErrorCode {
    None = 0,
    InvalidArgument = 1,
    NotInitialized = 2,
    NetworkUnreachable = 3,
    StorageFailure = 4,
    HTTP_401_UNAUTHORIZED = 104
};

struct Error {
    ErrorCode code = ErrorCode::None;
    std::string description;
};

// An operation that its caller polls. The work is done in the first poll; one that is dropped before that never
// happens.
template <class T = std::monostate>
class AsyncOperation {
public:
    using Outcome = std::variant<T, Error>;

    explicit AsyncOperation(std::function<Outcome()> work) : m_work(std::move(work)) {}

    bool isProcessing() {
        if (m_work) m_outcome = std::exchange(m_work, nullptr)();
        return false;
    }
    bool hasSucceeded() const { return m_outcome && m_outcome->index() == 0; }
    bool hasFailed() const { return m_outcome && m_outcome->index() == 1; }
    Error getError() const { return hasFailed() ? std::get<Error>(*m_outcome) : Error(); }
    T getResult() const { return hasSucceeded() ? std::get<T>(*m_outcome) : T(); }

private:
    std::function<Outcome()> m_work;
    std::optional<Outcome> m_outcome;
};

enum class EventNotificationType {
    None = 0,
    SendingSuccessful = 1,
    SendingFailure = 2,
    EventConfigSuccess = 3,
    EventConfigFailure = 4,
    EventsDefinitionsSuccess = 6,
    EventsDefinitionsFailure = 7
};

struct EventNotification {
    EventNotificationType type = EventNotificationType::None;
    ErrorCode code = ErrorCode::None;
};

enum class AuthenticationNotificationType {
    None = 0,
    SessionInfoChanged = 2,
    SessionExtensionFailed = 3,
    SessionConfigurationUpdateMismatchSpaceIDSessionTerminated = 5
};

struct AuthenticationNotification {
    AuthenticationNotificationType type = AuthenticationNotificationType::None;
    std::string text;
};

// Notifications in the order of their arrival.
template <class Notification>
class NotificationListener {
public:
    void Push(Notification notification) { m_waiting.push_back(std::move(notification)); }
    bool isNotificationAvailable() const { return !m_waiting.empty(); }
    Notification popNotification() {
        Notification first = std::move(m_waiting.at(0));
        m_waiting.pop_front();
        return first;
    }

private:
    std::deque<Notification> m_waiting;
};

using EventListener = NotificationListener<EventNotification>;
using AuthenticationListener = NotificationListener<AuthenticationNotification>;

// Named, typed values in the order in which they were first set.
class Attributes {
public:
    using Value = std::variant<std::string, bool, float, double, int32_t, int64_t>;

    void setAttributeString(const std::string& name, std::string value) { Set(name, std::move(value)); }
    void setAttributeBoolean(const std::string& name, bool value) { Set(name, value); }
    void setAttributeFloat(const std::string& name, float value) { Set(name, value); }
    void setAttributeDouble(const std::string& name, double value) { Set(name, value); }
    void setAttributeInt(const std::string& name, int32_t value) { Set(name, value); }
    void setAttributeLong(const std::string& name, int64_t value) { Set(name, value); }

    const std::vector<std::pair<std::string, Value>>& Entries() const { return m_entries; }

private:
    void Set(const std::string& name, Value value);

    std::vector<std::pair<std::string, Value>> m_entries;
};

enum class SubtitlesActivation { Enabled = 0, Disabled = 1 };

// One event: a record that the backend knows, or a custom one.
struct EventInfo {
    static constexpr const char* kCustom = "EventInfoCustom";

    std::string record = kCustom;
    std::string name;
    // JSON objects; empty where the event has none.
    std::string fieldsJson;
    std::string customJson;
};

enum class EventTypeId {
    GameStart,
    PlayerStart,
    GameAdStart,
    GameAdStop,
    GameConsentPopUp,
    GameConsentPopUpDisplay,
    GameMobileCrossPromotion,
    GameMobileCustomerSupport,
    PlayerContentDownload,
    HardwareSpecs,
    PlayerMobileMarketing,
    GameLocalization,
    PlayerAchievement,
    PlayerMobileIAP,
    PlayerMobileIAPSecondaryStore,
    ContextStart,
    ContextStop,
    PlayerNewsAction,
    PlayerNewsImpression,
    PlayerPosition,
    Custom
};

struct EventTypeInfo {
    EventTypeId type;
    // For a custom type.
    std::string name;
};

struct EventConfiguration {
    std::string gameStartGameVersion;
    std::string gameSku;
    std::vector<EventTypeInfo> eventTypes;
    std::string gameStartCustomJson;
};

enum class OnlineAccessContext { Standard = 0, China = 1 };

struct GameConfiguration {
    // A GUID as text.
    std::string applicationId;
    std::string applicationBuildId;
    OnlineAccessContext accessContext = OnlineAccessContext::Standard;
    EventConfiguration events;
    bool mobileProfilePolicy = false;
};

struct MobileUser {
    std::string mobileUserId;
    bool isValid = true;
    bool isGuest = true;
};

// Silent, unless it names a local user.
struct Credentials {
    std::optional<std::string> mobileUserId;
};

struct EventsParameters {
    std::string playerStartCustomJson;
    // What the pops of earlier sessions gave.
    std::string previousSessions;
};

struct SessionInfo {
    std::string profileId;
    std::string sessionId;
    std::string ticket;
};

// Sends events, and queues those that it cannot deliver. Its attributes go with every event.
class EventClient : public Attributes {
public:
    virtual ~EventClient() = default;

    virtual ErrorCode pushEvent(const EventInfo& event) = 0;
    virtual ErrorCode sendSignal(const std::string& name, const Attributes& signalAttributes) = 0;
    virtual void updatePlayTimeClock(uint32_t seconds) = 0;
    // Both empty the queue and answer it together with `previous`, as a text that only the SDK reads.
    virtual AsyncOperation<std::string> popUnsentEvents(std::string previous) = 0;
    virtual std::string popUnsentEventsEndOfGame(std::string previous) = 0;
    virtual std::shared_ptr<EventListener> createNotificationListener() = 0;
};

class AuthenticationClient {
public:
    virtual ~AuthenticationClient() = default;

    virtual SessionInfo getSessionInfo() const = 0;
    virtual std::shared_ptr<AuthenticationListener> createNotificationListener() = 0;
};

// Its clients and its operations last as long as it does.
class Facade {
public:
    using ParameterGroups = std::vector<std::string>;

    virtual ~Facade() = default;

    virtual EventClient& getEventClient() = 0;
    virtual AuthenticationClient* getAuthenticationClient() = 0;
    virtual AsyncOperation<> createSession(Credentials credentials, ParameterGroups application, ParameterGroups space,
                                           EventsParameters events) = 0;
    virtual AsyncOperation<> deleteSession() = 0;
};

enum class PlatformState { Foreground = 0, Background = 1, Suspended = 2 };
enum class LogLevel { Debug = 0, Information = 1, Warning = 2, Error = 3 };

// How much the SDK says about its own work.
struct LoggingHelper {
    void setLevel(LogLevel value) { level = value; }
    void enableMultiLines(bool value) { multiLines = value; }
    void enableVerbose(bool value) { verbose = value; }

    LogLevel level = LogLevel::Error;
    bool multiLines = false;
    bool verbose = false;
};

class Sdk {
public:
    virtual ~Sdk() = default;

    virtual void initializeSdk() = 0;
    virtual ErrorCode configureSdk(const GameConfiguration& configuration) = 0;
    // After the first configuration that succeeded.
    virtual std::shared_ptr<Facade> createFacade() = 0;
    virtual AsyncOperation<std::vector<MobileUser>> getMobileUsers() = 0;
    virtual AsyncOperation<MobileUser> createUser(const std::string& name) = 0;
    virtual ErrorCode changeState(PlatformState state) = 0;

    LoggingHelper logging;
};

}  // namespace kinfolds::platform::online
