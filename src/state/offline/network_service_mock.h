#pragma once

#include "network/facade/network_service_dummy.h"
#include "state/offline/game_action_mocks.h"

namespace kinfolds::state {

// The network service of a game that is set up without networking. It counts as logged in from the start, takes the
// device's clock for the server's, and answers nine actions from local state and mock data; every other one fails with
// Unimplemented. Each answer comes after a random delay of its own, so they can overtake one another.
class NetworkServiceMock : public network::NetworkServiceDummy {
public:
    // Seconds.
    static constexpr float MinResponseDelay = 0.5f;
    static constexpr float MaxResponseDelay = 5.0f;
    static constexpr char MockUUID[] = "MockUUID";

    explicit NetworkServiceMock(std::shared_ptr<GameActionMocks::IOfflineGame> game)
        : m_game(NotNull(std::move(game), "game")) {}

    // The callback, then the messenger event, as from the real service.
    static void SimulateSuccess(std::string_view actionName, const pb::Message& reply,
                                const network::ReplyCallback<pb::Any>& callback);
    static void SimulateError(std::string_view actionName, const network::ResponseStatus& status,
                              const network::ErrorCallback& callback);

    bool IsLogged() const override { return true; }
    bool HasGameSessionStarted() const override { return true; }
    std::string GetUUID() const override { return MockUUID; }
    // Throws: there are no round trips to measure.
    std::vector<TimeSpan> GetGameServiceRttSamples() override;
    // Drops the replies that are still waiting.
    void Dispose() override { EndLifetime(); }

protected:
    void Send(network::GameAction action) override;

private:
    Task<> SendGameActionWithRandomDelay(std::string actionName, pb::Any request,
                                         network::ReplyCallback<pb::Any> callbackOK, network::ErrorCallback callbackKO);
    // Null for an action without a route.
    std::unique_ptr<pb::Message> BuildReply(std::string_view actionName, const pb::Any& request);

    std::shared_ptr<GameActionMocks::IOfflineGame> m_game;
};

}  // namespace kinfolds::state
