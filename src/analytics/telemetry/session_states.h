#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "analytics/core/analytics_logging.h"
#include "analytics/telemetry/internal_data_storage.h"

namespace kinfolds::analytics {

enum class StateStatus { InProgress = 0, Completed = 1, Failed = 2 };

// One stage in the life of a telemetry session.
class State {
public:
    virtual ~State() = default;

    virtual void Enter(InternalDataStorage& internalDataStorage);
    virtual void Exit();
    virtual void Update() {}
    virtual std::unique_ptr<State> GetStateAfterSuccess() const = 0;
    // Null has the same state entered again.
    virtual std::unique_ptr<State> GetStateAfterFail() const = 0;

    StateStatus Status() const { return m_status; }
    void SetStatus(StateStatus status);
    const std::string& ToString() const { return m_name; }

protected:
    State(const std::string& className, bool debugLogs);

    template <class Next>
    std::unique_ptr<State> Make() const {
        return std::make_unique<Next>(m_log.Enable);
    }

    const std::string m_name;
    Logger m_log;
    InternalDataStorage* m_storage = nullptr;

private:
    StateStatus m_status = StateStatus::InProgress;
};

// Brings the SDK from nothing to a live session and keeps one alive. A state that has completed is left in the next
// frame, and one that has failed ten unscaled seconds later.
class StateMachine {
public:
    static constexpr float DelayBetweenFailuresInSeconds = 10;

    // Configures the SDK before it returns.
    StateMachine(InternalDataStorage& internalDataStorage, bool debugLogs);

    void Update();

private:
    void SwapStates(bool success);

    InternalDataStorage& m_storage;
    std::unique_ptr<State> m_currentState;
    float m_timeToDelayStateRestart = DelayBetweenFailuresInSeconds;
    Logger m_log{"Velmora.Miravel.AnalyticsCore.QVR.StateMachine"};
};

// Starts the SDK and tells it about the game.
class ConfigureSdkState : public State {
public:
    explicit ConfigureSdkState(bool debugLogs) : State("ConfigureSdkState", debugLogs) {}

    // Up to two characters after the description's first "-", or from its start.
    static std::string GetOSVersion(const std::string& description);
    // When the install marker was made; now, if there is none.
    static int64_t GetInstallTimestamp();

    void Enter(InternalDataStorage& internalDataStorage) override;
    std::unique_ptr<State> GetStateAfterSuccess() const override;
    std::unique_ptr<State> GetStateAfterFail() const override { return nullptr; }

private:
    void CreateInstallMarker() const;
    online::GameConfiguration BuildConfiguration() const;
    std::string BuildGameStartData() const;
};

// Waits for the network, then opens a session: silently, or as a local guest user for a roaming profile.
class CreateSessionState : public State {
public:
    static constexpr float TimeToWaitBeforeInternetCheck = 10;

    explicit CreateSessionState(bool debugLogs) : State("CreateSessionState", debugLogs) {}

    void Enter(InternalDataStorage& internalDataStorage) override;
    void Exit() override;
    void Update() override;
    std::unique_ptr<State> GetStateAfterSuccess() const override;
    std::unique_ptr<State> GetStateAfterFail() const override { return nullptr; }

private:
    using Users = std::vector<online::MobileUser>;

    void UpdateCheckInternet();
    void RequestMobileUserList();
    void UpdateRequestMobileUserList();
    void RequestCreateGuestUser();
    void UpdateRequestCreateGuestUser();
    void RequestCreateSession();
    void UpdateRequestCreateSession();
    void DeleteCachedEvents() const;

    float m_timeRemainingToCheck = 0;
    std::optional<online::AsyncOperation<Users>> m_getMobileUsersOp;
    std::optional<online::AsyncOperation<online::MobileUser>> m_createGuestOp;
    std::optional<online::AsyncOperation<>> m_createSessionOp;
    Users m_mobileUsers;
    std::optional<online::MobileUser> m_newGuestUser;
};

// The live session: it reads the SDK's notifications, one of each kind in a frame, and keeps its play-time clock.
class ListenToEventsState : public State {
public:
    static constexpr const char* AutoSaveKey = "QVR_TOTAL_TIME_IN_GAME";
    static constexpr float TimeToAutoSave = 30;

    explicit ListenToEventsState(bool debugLogs) : State("ListenToEventsState", debugLogs) {}

    void Enter(InternalDataStorage& internalDataStorage) override;
    void Exit() override;
    void Update() override;
    std::unique_ptr<State> GetStateAfterSuccess() const override { return nullptr; }
    std::unique_ptr<State> GetStateAfterFail() const override;

private:
    // Both answer whether the session is lost.
    bool ReadEventNotification();
    bool ReadAuthenticationNotification();
    void UpdatePlaytimeClock();
    void UpdateProfileId();
    online::SessionInfo GetSessionInfo() const;

    std::shared_ptr<online::EventListener> m_eventNotificationListener;
    std::shared_ptr<online::AuthenticationListener> m_authNotificationListener;
    DateTime m_dateTimeSinceForever;
    float m_timeAutoSave = 0;
    float m_totalTimeAtBoot = 0;
};

// Gives up a session that the backend has turned away.
class DeleteSessionState : public State {
public:
    explicit DeleteSessionState(bool debugLogs) : State("DeleteSessionState", debugLogs) {}

    void Enter(InternalDataStorage& internalDataStorage) override;
    void Exit() override;
    void Update() override;
    std::unique_ptr<State> GetStateAfterSuccess() const override { return Make<CreateSessionState>(); }
    std::unique_ptr<State> GetStateAfterFail() const override { return Make<CreateSessionState>(); }

private:
    std::optional<online::AsyncOperation<>> m_deleteResult;
};

}  // namespace kinfolds::analytics
