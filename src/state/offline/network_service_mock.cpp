/*
 * Answers the game's actions in-process. Send packs the request and starts a coroutine, which
 * waits, has BuildReply match the action name to a mock builder, and ends in either
 * SimulateSuccess or SimulateError. Several of these coroutines can be waiting at once, and the
 * builders for Sync and Join share the one m_game.
 */
#include "state/offline/network_service_mock.h"

#include "base/numbers.h"
#include "base/random.h"
#include "base/waits.h"
#include "foundation/kernel/logging/log_channels.h"
#include "game/gameActions.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "kinfolds/kinfoldsApplicationsActions.pb.h"
#include "kinfolds/kinfoldsHeroesActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "network/network_events.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::state {

using namespace GameActionMocks;

void NetworkServiceMock::SimulateSuccess(std::string_view actionName, const pb::Message& reply,
                                         const network::ReplyCallback<pb::Any>& callback) {
    // Packed once, so the callback and the broadcast receive the same payload.
    const pb::Any packed = protocol::Pack(reply);
    InvokeIfSet(callback, packed);
    network::BroadcastActionSuccess(actionName, packed);
}

void NetworkServiceMock::SimulateError(std::string_view actionName, const ResponseStatus& status,
                                       const network::ErrorCallback& callback) {
    foundation::LogChannels::ServerActions().LogErrorFormat("MOCKED: Action '{0}' returned ERROR {1}\n{2}", actionName,
                                                            status.StatusCode, status.ErrorDetail);
    InvokeIfSet(callback, status);
    network::BroadcastActionError(actionName, status);
}

std::vector<TimeSpan> NetworkServiceMock::GetGameServiceRttSamples() {
    throw InvalidOperationException("The offline network service has no round-trip samples.");
}

void NetworkServiceMock::Send(network::GameAction action) {
    // The name is copied into a string and the callbacks are moved, because the coroutine goes on
    // after this call has returned and the action is gone. Nobody awaits the task.
    SendGameActionWithRandomDelay(std::string(action.messageId), protocol::Pack(action.request),
                                  std::move(action.callbackOK), std::move(action.callbackKO))
        .Forget();
}

// The parameters are taken by value so that they live in the coroutine across the wait; a view or
// reference could dangle by then.
Task<> NetworkServiceMock::SendGameActionWithRandomDelay(std::string actionName, pb::Any request,
                                                         network::ReplyCallback<pb::Any> callbackOK,
                                                         network::ErrorCallback callbackKO) {
    // The range is in seconds and the delay in milliseconds: a draw of 1.25 waits 1250.
    co_await DelayRealtime(ToInt(Random::Shared().Range(MinResponseDelay, MaxResponseDelay) * 1000));
    std::unique_ptr<pb::Message> reply;
    // Stands unless the try block changes it, so a null reply is reported as not implemented.
    ResponseStatus failure = ErrorMock::CreateMockNotImplementedResponse(actionName);
    try {
        reply = BuildReply(actionName, request);
    } catch (const std::exception& cause) {
        // A builder that throws becomes an InternalError for the caller instead of an exception
        // lost in a task that nobody awaits.
        failure = {StatusCode::InternalError, cause.what()};
    }
    // Outside the try, so an exception from a callback is not mistaken for a failed builder.
    reply ? SimulateSuccess(actionName, *reply, callbackOK) : SimulateError(actionName, failure, callbackKO);
}

std::unique_ptr<pb::Message> NetworkServiceMock::BuildReply(std::string_view actionName, const pb::Any& request) {
    std::unique_ptr<pb::Message> reply;
    // Both message types are deduced from the action constant, so a builder that takes another
    // request type does not compile. The request is unpacked only when the name matches.
    const auto route = [&]<class TRequest, class TResponse>(protocol::ActionName<TRequest, TResponse> action,
                                                            auto build, auto&... sources) {
        if (action.name == actionName)
            reply = std::make_unique<TResponse>(build(protocol::Unpack<TRequest>(request), sources...));
    };
    namespace names = NetworkActionsNames;
    route(names::Game::Bootstrap, BootstrapMock::CreateSuccessResponse);
    route(names::MainLoop::Sync, MainLoopSyncMock::CreateSuccessResponse, *m_game);
    route(names::Kinfolds::Join, JoinMock::CreateSuccessResponse, *m_game);
    route(names::Kinfolds::Heroes::Change, KinfoldChangeHeroMock::CreateSuccessResponse);
    route(names::Kinfolds::Applications::Incoming, KinfoldIncomingApplicationsMock::CreateSuccessResponse);
    route(names::Kinfolds::Applications::Outgoing, KinfoldOutgoingApplicationsMock::CreateSuccessResponse);
    route(names::Kinfolds::Matchmaking, MatchmakingMock::CreateSuccessResponse);
    route(names::Heroes::Get, HeroesCollectionMock::CreateSuccessResponse);
    route(FrameworkActionsNames::Test::Echo, EchoMock::CreateSuccessResponse);
    // Every route is compared, even after a match; a second route with the same name would replace
    // the first one's reply.
    return reply;
}

}  // namespace kinfolds::state
