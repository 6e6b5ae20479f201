#pragma once

#include <gtest/gtest.h>
#include <deque>
#include <map>
#include <optional>

#include "network/network_service.h"

namespace kinfolds::test {

// A network service for tests. It records what is sent and answers only when the test says so:
//
//   heroes.LevelUp(id);
//   EXPECT_EQ(network.Last(NetworkActionsNames::Heroes::LevelUp).heroinstanceid(), id);
//   network.Reply(NetworkActionsNames::Heroes::LevelUp, response);   // or Fail(name)
//
// Results arrive as from the real service: the callback, then the messenger event (when a messenger
// is registered), and InternalError after a success callback that throws.
class ScriptedNetworkService : public network::INetworkService {
public:
    struct SentAction {
        std::string name;
        pb::Any request;
        bool flushed = false;
        bool answered = false;
        network::ReplyCallback<pb::Any> callbackOK;
        network::ErrorCallback callbackKO;
    };

    std::deque<SentAction> sent;
    int flushCount = 0;
    int timeSyncCount = 0;
    std::string uuid = "player-1";
    bool initialised = true;
    bool logged = true;
    bool sessionStarted = true;
    bool serverAway = false;
    // The server's time; the clock's while this is empty.
    std::optional<DateTime> serverTime;
    std::vector<TimeSpan> rttSamples;

    // The names of everything sent, in order.
    std::vector<std::string> Names() const;
    int Count(std::string_view name) const;

    // The latest request of this action. Throws when there is none.
    template <class TRequest, class TResponse>
    TRequest Last(protocol::ActionName<TRequest, TResponse> action) const {
        return protocol::Unpack<TRequest>(LastSent(action).request);
    }
    const SentAction& LastSent(std::string_view name) const;

    // Answers the oldest unanswered action of this name. Throws when there is none.
    template <class TRequest, class TResponse>
    void Reply(protocol::ActionName<TRequest, TResponse> action, const std::type_identity_t<TResponse>& response = {}) {
        Succeed(Unanswered(action), protocol::Pack(response));
    }
    void Fail(std::string_view name,
              const network::ResponseStatus& status = {network::StatusCode::ServiceUnavailable, "scripted failure"});

    // A standing answer, which Deliver gives to every unanswered action of this name.
    template <class TRequest, class TResponse>
    void On(protocol::ActionName<TRequest, TResponse> action,
            std::type_identity_t<std::function<TResponse(const TRequest&)>> handler) {
        m_handlers[std::string(action.name)] = [handler](const pb::Any& request) {
            return protocol::Pack(handler(protocol::Unpack<TRequest>(request)));
        };
    }
    void Deliver();

    int gameActionsPackFrequency() const override { return m_packFrequency; }
    void SetGameActionsPackFrequency(int milliseconds) override { m_packFrequency = milliseconds; }
    int gameActionsPackFrequencySetting() const override { return 1000; }
    int dispatchFrequency() const override { return m_dispatchFrequency; }
    void SetDispatchFrequency(int milliseconds) override { m_dispatchFrequency = milliseconds; }
    int dispatchFrequencySetting() const override { return 1000; }
    bool IsInitialised() const override { return initialised; }
    bool IsLogged() const override { return logged; }
    bool HasGameSessionStarted() const override { return sessionStarted; }
    bool IsServerAway() const override { return serverAway; }
    std::vector<std::string> UnansweredActions() const override {
        std::vector<std::string> names;
        for (const SentAction& action : sent) {
            if (!action.answered) names.push_back(action.name);
        }
        return names;
    }
    std::string GetUUID() const override { return uuid; }
    std::string GetCachedUUID() override { return uuid; }
    Task<> StartAsync() override { co_return; }
    void Stop() override {}
    void Reset() override {}
    void Dispose() override {}
    std::shared_ptr<network::QsContentService> GetNetworkContentService() const override { return nullptr; }
    void FlushGameActions() override;
    bool HasGameActionsUnanswered() const override;
    DateTime ServerTimeUTC() const override;
    DateTime ServerTimeLocal() const override;
    std::vector<TimeSpan> GetGameServiceRttSamples() override { return std::exchange(rttSamples, {}); }
    void RequestExplicitTimeSync() override { ++timeSyncCount; }

private:
    void Send(network::GameAction action) override;
    SentAction& Unanswered(std::string_view name);
    static void Succeed(SentAction& action, const pb::Any& response);

    std::map<std::string, std::function<pb::Any(const pb::Any&)>> m_handlers;
    int m_packFrequency = 1000;
    int m_dispatchFrequency = 1000;
};

}  // namespace kinfolds::test
