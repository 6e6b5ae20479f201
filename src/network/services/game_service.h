#pragma once

#include "network/core/abstract_service.h"
#include "network/services/game_service_driver.h"

namespace kinfolds::network {

// Keeps one session with the game server and carries game actions in numbered packets, of which at most one is in
// flight. A packet that an expired session cuts off goes out again under the next session, and one that finds the
// server away goes out again at the next turn. Replies are matched to actions by position. It also compares the
// device's clock with the server's at a fixed period.
class QsGameService : public AbstractService {
public:
    enum class GameServiceStatus { SESSION_NOT_STARTED, STARTING_SESSION, SESSION_STARTED };

    // A response is null unless the status is Ok. When OnExecuteAction throws, it is called once more with
    // InternalError.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnExecuteAction(const RequestHandle& requestHandle, const qs::ActionRequest& request,
                                     const qs::ActionResponse* response, const ResponseStatus& status) {}
        virtual void OnTimeSync(const RequestHandle& requestHandle, const pb::Timestamp& request,
                                const pb::Timestamp* response, const ResponseStatus& status) {}
    };

    bool UsesAuth() const override { return true; }
    std::string GetServiceId() const override;

    // When the service cannot take requests, these two answer ServiceDown before they return.
    RequestHandle ExecuteAction(qs::ActionRequest actionRequest, std::shared_ptr<Callback> callback);
    RequestHandle TimeSync(double timeOffsetMs, std::shared_ptr<Callback> callback);
    RequestHandle TimeSync(std::shared_ptr<Callback> callback) { return TimeSync(0, std::move(callback)); }

    void FlushGameActions();
    // Those in flight, then those waiting for the next packet.
    std::vector<std::string> UnansweredActionNames() const;
    // Whether actions wait to be sent, or for the packet that carries them to be answered.
    bool HasActionsUnanswered() const {
        return !m_pendingActions.empty() || !m_processingActions.empty() || m_retryPacket.has_value();
    }
    // A queued action is never sent; one in flight keeps its place in the reply but gets no callback.
    void CancelRequest(const RequestHandle& requestHandle) override;
    static void SetContentRevision(int revision) { QsGameServiceDriver::ContentRevision = revision; }
    bool IsSessionStarted() const { return m_internalStatus == GameServiceStatus::SESSION_STARTED; }

    // Milliseconds. The time-sync loop runs only if its period is above 0 when the service starts.
    int PackActionsFrequency = 7000;
    int TimeSyncFrequency = 300000;
    int NextPacketId = 0;
    int SessionId = 0;
    std::optional<std::string> SessionToken;

    Event<int> GameSessionStarted;
    Event<const std::string&> GameSessionFailed;
    Event<> GameSessionExpired;
    // Seconds by which the device's clock is ahead.
    Event<std::int64_t> TimeSyncWarning;

private:
    struct Request {
        network::RequestHandle RequestHandle = NewGuid();
        qs::ActionRequest InMessage;
        std::shared_ptr<QsGameService::Callback> Callback;
        bool IsCancelled = false;
    };
    using Requests = std::vector<std::shared_ptr<Request>>;
    using PacketResult = CallResult<qs::PacketResponse>;

    void InitializeInternal() override;
    void ApplySettings(const ServiceSettings& settings, const std::string& serverCertificate) override;
    void StartInternal() override;
    void StopInternal() override { m_internalLoopsCancellationTokenSource.Cancel(); }
    void ClearPendingRequests() override;
    void InterruptOngoingRequests() override;

    Task<> PackActionsLoop(CancellationToken token);
    Task<> TimeSyncLoop(CancellationToken token);
    // True when the turn was free to make a packet.
    bool PackActions();
    void EnqueueStartSession();
    void GenerateAndEnqueuePacket();
    void EnqueuePacket(const qs::PacketRequest& packet, bool insertFront);
    bool RetryPacketIfNeeded(bool dispatch);
    void FlushActionsIfNeeded();

    void OnStartSession(const CallResult<qs::SessionResponse>& result);
    void OnSendPacket(const qs::PacketRequest& packet, const PacketResult& result);
    void OnSessionExpired(const qs::PacketRequest& packet);
    void OnServerAway(const qs::PacketRequest& packet, const ResponseStatus& status);
    void OnPacketFailed(const qs::PacketRequest& packet, const PacketResult& result);
    void ReportResults(const Requests& actions, const PacketResult& result);
    void Report(const Request& action, const qs::ActionResponse* response, const ResponseStatus& status);
    ResponseStatus CallbackFailure(const Request& action, const std::string& message) const;
    bool ActionHasNoResponse(const std::string& name) const;
    void OnTimeSync(const QsGameServiceDriver::TimeSyncResult& result);

    GameServiceStatus m_internalStatus = GameServiceStatus::SESSION_NOT_STARTED;
    // Whether the start-session request is still in the driver's queue.
    bool m_isStartSessionQueued = false;
    Requests m_pendingActions;
    Requests m_processingActions;
    std::optional<qs::PacketRequest> m_retryPacket;
    bool m_flushingActions = false;
    QsGameServiceDriver* m_driver = nullptr;
    CancellationSource m_internalLoopsCancellationTokenSource;
};

}  // namespace kinfolds::network
