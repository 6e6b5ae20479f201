/*
 * Queues game actions and sends them as packets within a session. ExecuteAction adds to
 * m_pendingActions; PackActions, run by the loop or by FlushGameActions, moves them to
 * m_processingActions and enqueues one packet; OnSendPacket pairs the reply with them and clears
 * them. An expired session or an absent server instead parks the packet in m_retryPacket and
 * leaves its actions in flight. m_flushingActions marks a flush that could not make its packet
 * yet, and NextPacketId has to follow the server's answers. A separate loop compares clocks.
 */
#include "network/services/game_service.h"

#include "base/console.h"
#include "base/waits.h"
#include "network/constants.h"
#include "network/core/service_manager.h"
#include "protocol/messages.h"

namespace kinfolds::network {
namespace {

const foundation::LogChannel& Log() {
    return NetworkLogger::Channel();
}

}  // namespace

std::string QsGameService::GetServiceId() const {
    return Constants::ServiceIdGame;
}

void QsGameService::InitializeInternal() {
    m_flushingActions = false;
    m_pendingActions.clear();
    m_processingActions.clear();
    m_driver = CreateDriver<QsGameServiceDriver>();
}

// Both loops read their period again before each wait, so a new value counts from the next wait
// on.
void QsGameService::ApplySettings(const ServiceSettings& settings, const std::string& serverCertificate) {
    AbstractService::ApplySettings(settings, serverCertificate);
    PackActionsFrequency = settings.PackActionsFrequency;
    TimeSyncFrequency = settings.TimeSyncFrequency;
}

void QsGameService::StartInternal() {
    // New settings pause a service without stopping its loops.
    m_internalLoopsCancellationTokenSource.Cancel();
    // The old source stays cancelled, so the new loops need a token from a fresh one.
    m_internalLoopsCancellationTokenSource = {};
    PackActionsLoop(m_internalLoopsCancellationTokenSource.Token()).Forget();
    if (TimeSyncFrequency > 0) TimeSyncLoop(m_internalLoopsCancellationTokenSource.Token()).Forget();
}

// Actions still waiting are dropped here without a callback.
void QsGameService::ClearPendingRequests() {
    m_pendingActions.clear();
    AbstractService::ClearPendingRequests();
    // A start-session request that has not begun is taken as gone with the queue. Left at
    // STARTING_SESSION, the status would keep PackActions from ever asking for a session again.
    // Once the call has begun, the flag is false and OnStartSession settles the status.
    if (std::exchange(m_isStartSessionQueued, false)) {
        m_internalStatus = GameServiceStatus::SESSION_NOT_STARTED;
        m_flushingActions = false;
    }
}

// Emptying the in-flight list matters for the next turn: PackActions makes no new packet while it
// holds an action.
void QsGameService::InterruptOngoingRequests() {
    AbstractService::InterruptOngoingRequests();
    m_processingActions.clear();
    m_flushingActions = false;
}

// Nothing is sent here; the action waits for the next pack turn or a flush. A refused action's
// callback runs before the caller has received the handle.
RequestHandle QsGameService::ExecuteAction(qs::ActionRequest actionRequest, std::shared_ptr<Callback> callback) {
    const auto request =
        std::make_shared<Request>(Request{.InMessage = std::move(actionRequest), .Callback = std::move(callback)});
    if (CanExecuteRequests()) {
        m_pendingActions.push_back(request);
    } else if (request->Callback) {
        request->Callback->OnExecuteAction(request->RequestHandle, request->InMessage, nullptr,
                                           ResponseStatus::ServiceDown());
    }
    return request->RequestHandle;
}

std::vector<std::string> QsGameService::UnansweredActionNames() const {
    std::vector<std::string> names;
    for (const Requests* actions : {&m_processingActions, &m_pendingActions}) {
        for (const auto& action : *actions) {
            if (!action->IsCancelled) names.push_back(action->InMessage.name());
        }
    }
    return names;
}

void QsGameService::CancelRequest(const RequestHandle& requestHandle) {
    for (const Requests* actions : {&m_processingActions, &m_pendingActions}) {
        for (const auto& action : *actions) {
            if (action->RequestHandle != requestHandle) continue;
            // The entry is marked and not erased, because ReportResults counts positions. With A,
            // B and C in flight and B cancelled, C must still read the third entry of the reply.
            action->IsCancelled = true;
            action->Callback = nullptr;
        }
    }
}

Task<> QsGameService::PackActionsLoop(CancellationToken token) {
    while (IsRunning()) {
        // An open flush makes its own packet in FlushActionsIfNeeded, so the loop leaves its turn
        // out.
        if (!m_flushingActions) PackActions();
        co_await DelayRealtime(PackActionsFrequency, token);
    }
}

bool QsGameService::PackActions() {
    if (m_internalStatus == GameServiceStatus::SESSION_NOT_STARTED) EnqueueStartSession();
    // The order matters. A retry must wait for the session, which supplies its packet id, and it
    // must be tried before the in-flight check, because its own actions are still in that list and
    // would block it for good. The result is true even when no action was waiting and no packet
    // came of it.
    if (!IsSessionStarted() || RetryPacketIfNeeded(false) || !m_processingActions.empty()) return false;
    GenerateAndEnqueuePacket();
    return true;
}

void QsGameService::EnqueueStartSession() {
    // Set before the request is queued, so that the next pack turn does not queue a second one.
    m_internalStatus = GameServiceStatus::STARTING_SESSION;
    m_isStartSessionQueued = true;
    const auto call = [this](CancellationToken token) {
        // From here on the request is no longer in the queue, and its outcome reaches
        // OnStartSession.
        m_isStartSessionQueued = false;
        return m_driver->StartSessionAsync(token);
    };
    ServiceRequest request(call, [this](const RequestHandle&, const auto& result) { OnStartSession(result); });
    // Otherwise an interruption would leave the session starting for ever.
    request.ReportsWhenCancelled = true;
    m_driver->EnqueueRequest(std::move(request), true);
}

void QsGameService::GenerateAndEnqueuePacket() {
    qs::PacketRequest packet;
    packet.set_packetid(NextPacketId);
    // The packet and m_processingActions are filled in the same order, which ReportResults relies
    // on. Cancelled actions enter neither: pending A, cancelled B and C give a packet of A and C.
    // If nothing remains, no packet is queued and NextPacketId stays unused.
    for (const auto& action : std::exchange(m_pendingActions, {})) {
        if (action->IsCancelled) continue;
        m_processingActions.push_back(action);
        *packet.add_actions() = action->InMessage;
    }
    if (!packet.actions().empty()) EnqueuePacket(packet, false);
}

// Both lambdas hold a copy of the packet, since OnSendPacket may have to keep it for a retry.
void QsGameService::EnqueuePacket(const qs::PacketRequest& packet, bool insertFront) {
    m_driver->EnqueueRequest(
        {[this, packet](CancellationToken token) { return m_driver->ExecuteActionsAsync(packet, token); },
         [this, packet](const RequestHandle&, const PacketResult& result) { OnSendPacket(packet, result); }},
        insertFront);
}

bool QsGameService::RetryPacketIfNeeded(bool dispatch) {
    if (!m_retryPacket) return false;
    // After an expired session this is the new session's first id. After the server was away
    // NextPacketId has not moved, so the packet keeps the id it had.
    m_retryPacket->set_packetid(NextPacketId);
    EnqueuePacket(*std::exchange(m_retryPacket, std::nullopt), true);
    if (dispatch) DispatchRequest();
    return true;
}

void QsGameService::FlushGameActions() {
    const bool hasRetryPacket = m_retryPacket.has_value();
    if ((!hasRetryPacket && m_pendingActions.empty()) || m_flushingActions || !CanExecuteRequests()) return;

    // When no packet can be made yet, the flush stays open until the session starts or the packet in flight is
    // answered.
    m_flushingActions = !PackActions();
    // There is something to send if a packet was made, a retry was queued or a session start is
    // waiting. If the flush only waits for a packet in flight, OnSendPacket carries it on.
    if (!m_flushingActions || hasRetryPacket || m_internalStatus == GameServiceStatus::STARTING_SESSION)
        DispatchRequest();
}

// Closes a flush that FlushGameActions left open. While actions are in flight it does nothing and
// the flag stays set for the next answer.
void QsGameService::FlushActionsIfNeeded() {
    if (!m_flushingActions || !m_processingActions.empty()) return;
    m_flushingActions = false;
    GenerateAndEnqueuePacket();
    DispatchRequest();
}

void QsGameService::OnStartSession(const CallResult<qs::SessionResponse>& result) {
    if (!result.response) {
        m_flushingActions = false;
        // Back at this status, the next pack turn asks for a session again.
        m_internalStatus = GameServiceStatus::SESSION_NOT_STARTED;
        NextPacketId = 0;
        // The call of a service that was shut down must not close the game that has been restarted since.
        if (!IsDown()) ApplyErrorPolicy(result.status);
        GameSessionFailed.Invoke(result.status.ToString());
        return;
    }
    // The token and the packet id must be in place before the retry or the flush below: the driver
    // reads the token for its authorization, and the id is stamped on the packet.
    SessionId = result.response->sessionid();
    SessionToken = result.response->sessiontoken();
    NextPacketId = result.response->nextpacketid();
    m_internalStatus = GameServiceStatus::SESSION_STARTED;
    Log().LogInformationFormat("[{0}] OnStartSession: Session {1} started", GetServiceId(), SessionId);
    // A retry goes ahead of the waiting actions. An open flush then stays open until that packet
    // is answered.
    if (!RetryPacketIfNeeded(true)) FlushActionsIfNeeded();
    GameSessionStarted.Invoke(SessionId);
}

void QsGameService::OnSendPacket(const qs::PacketRequest& packet, const PacketResult& result) {
    const StatusCode code = result.status.StatusCode;
    if (code == StatusCode::AccessForbidden || code == StatusCode::AccessUnauthorized) return OnSessionExpired(packet);
    // With a partial response, even this status is handled as a failed packet, because some
    // actions do have answers.
    if (code == StatusCode::ServiceUnavailable && !result.response) return OnServerAway(packet, result.status);

    // A copy, because the error policy may empty the list. The list itself is left until the end, so that a flush from
    // a callback finds the packet still in flight.
    const Requests actions = m_processingActions;
    if (result.status.IsOk()) {
        NextPacketId = result.response->nextpacketid();
    } else {
        OnPacketFailed(packet, result);
    }
    ReportResults(actions, result);
    // Only the actions of this packet leave the list. They must be gone before the flush below,
    // which makes no packet while any is in flight.
    std::erase_if(m_processingActions, [&](const auto& action) { return Contains(actions, action); });
    FlushActionsIfNeeded();
}

void QsGameService::OnSessionExpired(const qs::PacketRequest& packet) {
    Log().LogWarning("[" + GetServiceId() + "] OnSendPacket: Session expired");
    m_internalStatus = GameServiceStatus::SESSION_NOT_STARTED;
    NextPacketId = 0;
    // With the flag still set, the pack loop would skip its turns, and no new session would be
    // requested. The packet's actions stay in m_processingActions until the retry is answered.
    m_flushingActions = false;
    m_retryPacket = packet;
    GameSessionExpired.Invoke();
}

// The server may have kept the packet before it went, and then answers it again under the same id: its actions keep
// their places and hear nothing until that answer comes.
void QsGameService::OnServerAway(const qs::PacketRequest& packet, const ResponseStatus& status) {
    Log().LogWarningFormat("[{0}] OnSendPacket: The server is away; packet {1} goes again at the next turn\n{2}",
                           GetServiceId(), packet.packetid(), status);
    // An open flush would keep the pack loop from reaching the retry.
    m_flushingActions = false;
    m_retryPacket = packet;
    ApplyErrorPolicy(status);
}

void QsGameService::OnPacketFailed(const qs::PacketRequest& packet, const PacketResult& result) {
    // A response without entries counts like none: NextPacketId then stays as it is, and the next
    // packet goes out under the same id.
    if (const int answered = result.response ? result.response->actions_size() : 0) {
        Log().LogWarningFormat(
            "[{0}] OnSendPacket: Failed to execute some actions in packet {1}\nReceived partial response with {2}. "
            "Failed action reported:\n{3}",
            GetServiceId(), packet.packetid(), answered == 1 ? "1 action" : Format("{0} actions", answered),
            result.status);
        NextPacketId = result.response->nextpacketid();
    } else {
        Log().LogWarningFormat("[{0}] OnSendPacket: Failed to execute packet {1}\n{2}", GetServiceId(),
                               packet.packetid(), result.status);
    }
    ApplyErrorPolicy(result.status);
}

// Pairs actions with reply entries by position. If a failed packet of A, B, C and D comes back
// with two entries, A and B get theirs with Ok, C at index 2 gets the packet's status as the
// action that failed, and D gets Aborted. Without a response every action gets the packet's
// status. An Ok reply that is too short gives InternalError to those beyond its end.
void QsGameService::ReportResults(const Requests& actions, const PacketResult& result) {
    const int answered = result.response ? result.response->actions_size() : 0;
    int nextIndex = 0;
    for (const auto& action : actions) {
        const std::string& name = action->InMessage.name();
        // Such an action has no entry in the reply, so it must not use up an index.
        if (ActionHasNoResponse(name)) {
            Log().LogInformation("[" + GetServiceId() + "] OnSendPacket: Skipping callback for test action '" + name +
                                 "'");
            continue;
        }
        // Counted before the callback is looked at, so a cancelled action still takes its place.
        const int index = nextIndex++;
        if (!action->Callback) continue;
        if (index < answered) {
            Report(*action, &result.response->actions(index), ResponseStatus::Ok());
        } else if (result.status.IsOk()) {
            Report(*action, nullptr, CallbackFailure(*action, "The reply has no entry for this action"));
        } else if (!result.response || index == answered) {
            Report(*action, nullptr, result.status);
        } else {
            Report(
                *action, nullptr,
                {StatusCode::Aborted,
                 "Action '" + name + "' was not processed by server due to an issue when executing a previous action"});
        }
    }
}

void QsGameService::Report(const Request& action, const qs::ActionResponse* response, const ResponseStatus& status) {
    // This copy keeps the callback alive if it cancels its own request, which sets action.Callback
    // to null, and it serves the second call after an exception.
    const auto callback = action.Callback;
    try {
        callback->OnExecuteAction(action.RequestHandle, action.InMessage, response, status);
    } catch (const std::exception& failure) {
        const ResponseStatus failed = CallbackFailure(action, failure.what());
        Guarded([&] { callback->OnExecuteAction(action.RequestHandle, action.InMessage, nullptr, failed); });
    }
}

ResponseStatus QsGameService::CallbackFailure(const Request& action, const std::string& message) const {
    Log().LogErrorFormat("[{0}] OnSendPacket: Error processing callback for action '{1}': {2}\n\nStack Trace:\n",
                         GetServiceId(), action.InMessage.name(), message);
    return {StatusCode::InternalError, "Error processing action callback: " + message + "\n\nStack Trace:\n"};
}

// The last two names lack an entry only under Rest; under another protocol they take a position
// like other actions.
bool QsGameService::ActionHasNoResponse(const std::string& name) const {
    if (name == Constants::GameActionDelay) return true;
    return Protocol == NetworkProtocol::Rest &&
           (name == Constants::GameActionUnavailable || name == Constants::GameActionOos);
}

Task<> QsGameService::TimeSyncLoop(CancellationToken token) {
    while (IsRunning()) {
        TimeSync(nullptr);
        co_await DelayRealtime(TimeSyncFrequency, token);
    }
}

RequestHandle QsGameService::TimeSync(double timeOffsetMs, std::shared_ptr<Callback> callback) {
    const auto report = [this, timeOffsetMs, callback](const RequestHandle& handle,
                                                       QsGameServiceDriver::TimeSyncResult result) {
        // With the service down no driver call supplies a request time, so one is made here. This
        // is the only case in which timeOffsetMs has an effect.
        if (result.status.StatusCode == StatusCode::ServiceDown) {
            result.request =
                protocol::ToTimestamp(QsGameServiceDriver::GetTimeWithOffset(DateTime::UtcNow(), timeOffsetMs));
        }
        OnTimeSync(result);
        if (callback) callback->OnTimeSync(handle, result.request, result.Response(), result.status);
    };
    return Submit([this](CancellationToken token) { return m_driver->TimeSyncAsync(token); }, report);
}

// The offset is positive when the device is ahead. Both divisions drop fractions, so with a
// tolerance of 5 an offset of 5.9 seconds counts as 5 and raises no warning, while 6 does. A
// tolerance of 0 silences the warning, since every round trip reaches it.
void QsGameService::OnTimeSync(const QsGameServiceDriver::TimeSyncResult& result) {
    if (!result.response) return;
    const TimeSpan ahead = protocol::ToDateTime(result.request) - protocol::ToDateTime(*result.response);
    const std::int64_t offset = ahead.Ticks() / TimeSpan::TicksPerSecond;
    const std::int64_t tolerance = ServiceManager::GetInstance().TimeSyncTolerance;
    // The reply is only handled once the game runs again, so a game paused between the request and the reply
    // measures the pause: a round trip as long as the tolerance cannot tell an offset within it.
    if (result.roundTrip.Ticks() / TimeSpan::TicksPerSecond >= tolerance) return;
    if (std::abs(offset) > tolerance) TimeSyncWarning.Invoke(offset);
}

}  // namespace kinfolds::network
