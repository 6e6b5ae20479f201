/*
 * Plays the part of an online service on the local disk: sessions open without a server, and
 * telemetry ends up as JSON lines in a file. LocalSdk hands out one shared Backend, which joins
 * the authentication client to the event client. An event is built, queued in memory and written
 * once a session is live, the network reachable and the app not suspended. Opening a session first
 * puts back the events popped earlier, then adds the start events, which flush the queue.
 * Notifications travel separately, through a Notifier in each client.
 */
#include "platform/sdk/local_online_services.h"

#include <algorithm>

#include "base/console.h"
#include "base/date_time.h"
#include "base/json.h"
#include "base/random.h"
#include "base/stored_file.h"
#include "base/text.h"
#include "platform/reachability.h"
#include "platform/sdk/json_lines_file.h"

namespace kinfolds::platform::online {
namespace {

// The length of a GUID in text form, 32 hexadecimal digits and 4 hyphens. configureSdk checks an
// application id by this length alone.
constexpr size_t kGuidLength = 36;

Json ToJson(const Attributes& attributes) {
    Json object = Json::object();
    for (const auto& [name, value] : attributes.Entries()) {
        const float* single = std::get_if<float>(&value);
        object[name] = single ? JsonFloat(*single) : std::visit([](const auto& held) { return Json(held); }, value);
    }
    return object;
}

// Text that does not parse, or parses to something other than an object, leaves the key out; the
// event itself still goes.
void SetIfObject(Json& line, const char* key, const std::string& text) {
    if (auto parsed = TryParseJson(text); parsed && parsed->is_object()) line[key] = std::move(*parsed);
}

// What is said before anybody listens waits for the first listener.
template <class Notification>
class Notifier {
public:
    using Listener = NotificationListener<Notification>;

    std::shared_ptr<Listener> Listen() {
        // The exchange leaves m_unheard empty, so the backlog goes to one listener and later ones
        // start with nothing.
        auto listener = std::make_shared<Listener>(std::exchange(m_unheard, {}));
        m_listeners.push_back(listener);
        return listener;
    }

    void Notify(const Notification& notification) {
        // Dropping expired listeners first lets the lock below find a living one. It also means
        // that once the last listener is gone, new notifications gather in m_unheard again.
        std::erase_if(m_listeners, [](const auto& listener) { return listener.expired(); });
        if (m_listeners.empty()) m_unheard.Push(notification);
        for (const auto& listener : m_listeners) {
            listener.lock()->Push(notification);
        }
    }

private:
    std::vector<std::weak_ptr<Listener>> m_listeners;
    Listener m_unheard;
};

class LocalAuthenticationClient : public AuthenticationClient {
public:
    SessionInfo getSessionInfo() const override { return session; }
    std::shared_ptr<AuthenticationListener> createNotificationListener() override { return notifier.Listen(); }

    SessionInfo session;
    Notifier<AuthenticationNotification> notifier;
};

// The queue is kept as JSON; the text of a pop has one of its events on each line.
class LocalEventClient : public EventClient {
public:
    // OpenSession makes it Live and ExpireSession turns Live into Expired. Deliver then moves
    // Expired to Refused, where events stay queued until another session opens.
    enum class Session { None, Live, Expired, Refused };

    explicit LocalEventClient(const Path& file) : m_file(file) {}

    ErrorCode pushEvent(const EventInfo& event) override {
        Json line = NewLine(event.name, event.record);
        SetIfObject(line, "fields", event.fieldsJson);
        SetIfObject(line, "custom", event.customJson);
        return Enqueue(std::move(line));
    }

    ErrorCode sendSignal(const std::string& name, const Attributes& signalAttributes) override {
        Json line = NewLine(name, "Signal");
        line["fields"] = ToJson(signalAttributes);
        return Enqueue(std::move(line));
    }

    void updatePlayTimeClock(uint32_t seconds) override {
        m_playTime = seconds;
        // Besides a new event, this is what retries delivery, so events held back while offline or
        // suspended leave at the next clock update.
        Deliver();
    }

    AsyncOperation<std::string> popUnsentEvents(std::string previous) override {
        return AsyncOperation<std::string>([this, previous] { return popUnsentEventsEndOfGame(previous); });
    }

    // Empties the queue into the text, so the caller now holds the events and has to return them
    // through previousSessions. With an empty `previous` and events a and b the result is
    // "\na\nb"; the empty first line is not JSON and does not survive TakeBack.
    std::string popUnsentEventsEndOfGame(std::string previous) override {
        for (const Json& line : std::exchange(m_unsent, {})) {
            previous += "\n" + JsonText(line);
        }
        return previous;
    }

    std::shared_ptr<EventListener> createNotificationListener() override { return notifier.Listen(); }

    // They are older than anything in the queue. A damaged line is dropped.
    void TakeBack(const std::string& previous) {
        // Moves past each inserted line to keep the old order: a queue of c that takes back "a\nb"
        // becomes a, b, c. It is reassigned from insert because inserting into a deque invalidates
        // its iterators.
        auto place = m_unsent.begin();
        for (const std::string& text : Split(previous, '\n', true)) {
            auto line = TryParseJson(text);
            if (line && line->is_object()) place = m_unsent.insert(place, std::move(*line)) + 1;
        }
    }

    void Deliver() {
        if (m_unsent.empty() || isSuspended || !Reachability::IsReachable()) return;
        // An expired session is noticed only when there is something to send. Moving to Refused
        // before notifying means the 401 is reported once per expiry, not on every later attempt.
        if (session == Session::Expired) {
            session = Session::Refused;
            notifier.Notify({EventNotificationType::SendingFailure, ErrorCode::HTTP_401_UNAUTHORIZED});
        }
        if (session != Session::Live) return;
        // What the disk refuses is dropped, or a full disk would make the queue grow without end.
        for (Json& line : std::exchange(m_unsent, {})) {
            // Stamped at delivery, not at creation, so events queued before a session or taken
            // back from an earlier run carry the id of the session that sends them.
            line["session"] = sessionId;
            m_file.Append(line);
        }
    }

    Session session = Session::None;
    std::string sessionId;
    bool isSuspended = false;
    bool traces = false;
    Notifier<EventNotification> notifier;

private:
    Json NewLine(const std::string& name, const std::string& record) const {
        Json line = {{"name", name},
                     {"record", record},
                     {"time", DateTime::UtcNow().ToRoundTripString()},
                     {"playTime", m_playTime}};
        // The client's own attributes are copied as they stand now; changing them later does not
        // alter events already queued.
        if (!Entries().empty()) line["attributes"] = ToJson(*this);
        return line;
    }

    ErrorCode Enqueue(Json line) {
        // An unnamed event is refused before it is traced or queued. ErrorCode::None, in turn,
        // means that the event was accepted, not that it has been written.
        if (line["name"] == "") return ErrorCode::InvalidArgument;
        if (traces) Console::Info("Telemetry: " + JsonText(line));
        m_unsent.push_back(std::move(line));
        Deliver();
        return ErrorCode::None;
    }

    JsonLinesFile m_file;
    std::deque<Json> m_unsent;
    uint32_t m_playTime = 0;
};

}  // namespace

// Keeps one entry per name. A new value for a known name replaces the old one in place, so the
// entries stay in the order in which their names were first set.
void Attributes::Set(const std::string& name, Value value) {
    const auto found = std::ranges::find_if(m_entries, [&](const auto& entry) { return entry.first == name; });
    if (found == m_entries.end()) {
        m_entries.emplace_back(name, std::move(value));
    } else {
        found->second = std::move(value);
    }
}

class LocalSdk::Backend : public Facade {
public:
    Backend(Path folder, const Path& eventsFile) : events(eventsFile), m_folder(std::move(folder)) {}

    EventClient& getEventClient() override { return events; }
    AuthenticationClient* getAuthenticationClient() override { return &authentication; }

    AsyncOperation<> createSession(Credentials credentials, ParameterGroups, ParameterGroups,
                                   EventsParameters parameters) override {
        // The credentials and parameters are captured by value, so the operation does not depend
        // on the caller's arguments. Both parameter groups are ignored.
        return AsyncOperation<>([=, this] { return OpenSession(credentials, parameters); });
    }

    AsyncOperation<> deleteSession() override {
        return AsyncOperation<>([this] {
            // The queue is left alone: unsent events wait for the next session.
            events.session = LocalEventClient::Session::None;
            authentication.session = {};
            return std::monostate();
        });
    }

    EventConfiguration configuration;
    LocalEventClient events;
    LocalAuthenticationClient authentication;

private:
    // Both failures return before anything is changed, so a failed attempt leaves the earlier
    // session and the queue as they were. Without a mobile user the profile id comes from a file
    // and is the same on the next run.
    AsyncOperation<>::Outcome OpenSession(const Credentials& credentials, const EventsParameters& parameters) {
        if (!Reachability::IsReachable()) return Error{ErrorCode::NetworkUnreachable, "The network is unreachable."};
        const std::string profileId =
            credentials.mobileUserId ? *credentials.mobileUserId : InstallationId(m_folder / "profile");
        if (profileId.empty()) return Error{ErrorCode::StorageFailure, "The profile cannot be kept."};

        authentication.session = {profileId, NewGuid(), NewGuid()};
        events.sessionId = authentication.session.sessionId;
        events.session = LocalEventClient::Session::Live;
        // Has to come before the first pushEvent. The session is already live, so that push writes
        // the whole queue, and the older events must be ahead of it by then.
        events.TakeBack(parameters.previousSessions);
        // True after the first session, so game.start is sent once per backend while player.start
        // goes out for each session opened.
        if (!std::exchange(m_hasStarted, true)) {
            const Json fields = {{"gameVersion", configuration.gameStartGameVersion},
                                 {"gameSku", configuration.gameSku}};
            events.pushEvent({"EventInfoGameStart", "game.start", JsonText(fields), configuration.gameStartCustomJson});
        }
        events.pushEvent({"EventInfoPlayerStart", "player.start", JsonText({{"profileId", profileId}}),
                          parameters.playerStartCustomJson});
        events.notifier.Notify({EventNotificationType::EventsDefinitionsSuccess});
        return std::monostate();
    }

    Path m_folder;
    bool m_hasStarted = false;
};

LocalSdk::LocalSdk() : m_folder(TelemetryFolder()), m_backend(std::make_shared<Backend>(m_folder, EventsFile())) {}

ErrorCode LocalSdk::configureSdk(const GameConfiguration& configuration) {
    if (!m_isInitialized) return ErrorCode::NotInitialized;
    if (configuration.applicationId.size() != kGuidLength) return ErrorCode::InvalidArgument;
    // The first session puts these values into its game.start event, so configuring after that
    // session has opened no longer affects it.
    m_backend->configuration = configuration.events;
    return ErrorCode::None;
}

std::shared_ptr<Facade> LocalSdk::createFacade() {
    // The log level is read here; a later change takes effect at the next call. Callers all get
    // the same backend, and so share its session and queue.
    m_backend->events.traces = logging.level == LogLevel::Debug;
    return m_backend;
}

AsyncOperation<std::vector<MobileUser>> LocalSdk::getMobileUsers() {
    return AsyncOperation<std::vector<MobileUser>>([file = m_folder / "guest"] {
        // Looks without creating, unlike createUser: no file gives an empty list. A blank file
        // still gives one entry, with false as its second value.
        const auto id = TryReadStoredFile(file);
        return id ? std::vector<MobileUser>{{*id, !IsBlank(*id)}} : std::vector<MobileUser>();
    });
}

// A desktop has one local user, whatever it is called.
AsyncOperation<MobileUser> LocalSdk::createUser(const std::string&) {
    return AsyncOperation<MobileUser>([file = m_folder / "guest"]() -> AsyncOperation<MobileUser>::Outcome {
        const std::string id = InstallationId(file);
        if (id.empty()) return Error{ErrorCode::StorageFailure, "The user cannot be kept."};
        return MobileUser{id};
    });
}

ErrorCode LocalSdk::changeState(PlatformState state) {
    // Resuming does not send by itself; the queue waits for the next event or clock update.
    m_backend->events.isSuspended = state == PlatformState::Suspended;
    return ErrorCode::None;
}

void LocalSdk::ExpireSession() {
    LocalEventClient::Session& session = m_backend->events.session;
    // Without a live session this does nothing, so a Refused one cannot expire and be reported
    // again.
    if (session == LocalEventClient::Session::Live) session = LocalEventClient::Session::Expired;
}

void LocalSdk::Notify(EventNotification notification) {
    m_backend->events.notifier.Notify(notification);
}

void LocalSdk::Notify(AuthenticationNotification notification) {
    m_backend->authentication.notifier.Notify(notification);
}

}  // namespace kinfolds::platform::online
