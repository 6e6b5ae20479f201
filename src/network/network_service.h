#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/date_time.h"
#include "base/task.h"
#include "foundation/services/service_locator.h"
#include "network/response_status.h"
#include "protocol/actions.h"
#include "protocol/messages.h"

namespace kinfolds::network {

class QsContentService;

using ErrorCallback = std::function<void(const ResponseStatus&)>;
template <class TResponse>
using ReplyCallback = std::type_identity_t<std::function<void(const TResponse&)>>;

// One game action on its way out, with its message types erased.
struct GameAction {
    std::string_view messageId;
    // The sender's own object, valid during the call only. A tutorial override may change it.
    pb::Message& request;
    // A prototype of the reply that the sender expects.
    const pb::Message& responseType;
    // Either may be empty. callbackOK throws when it is given a reply of another type.
    ReplyCallback<pb::Any> callbackOK;
    ErrorCallback callbackKO;
};

// What every game service talks to the server through. An action ends in one of its two callbacks,
// on the main thread, and then in the event "NetworkActionSuccess" or "NetworkActionError". When the
// success callback throws, the failure callback follows with InternalError. Replies can outlive
// their sender, so bind the callbacks to it.
class INetworkService : public virtual foundation::IService {
public:
    // Periods in milliseconds. A setting is what the environment's document says, or -1.
    virtual int gameActionsPackFrequency() const = 0;
    virtual void SetGameActionsPackFrequency(int milliseconds) = 0;
    virtual int gameActionsPackFrequencySetting() const = 0;
    virtual int dispatchFrequency() const = 0;
    virtual void SetDispatchFrequency(int milliseconds) = 0;
    virtual int dispatchFrequencySetting() const = 0;

    virtual bool IsInitialised() const = 0;
    virtual bool IsLogged() const = 0;
    virtual bool HasGameSessionStarted() const = 0;
    // Whether the server was found away, as while it restarts, and has answered nothing since. Whatever was on its
    // way to it is sent again once it is back.
    virtual bool IsServerAway() const { return false; }
    // Whether this server cannot be played on as things stand, which the player has been told: it does not know the
    // account, or its certificate is not trusted. Trying again cannot help until the server or the game changes.
    virtual bool IsRefused() const { return false; }
    // The names of the game actions that the server has not taken: those that failed without reaching it, then those
    // still unanswered, which a restart drops.
    virtual std::vector<std::string> UnansweredActions() const { return {}; }
    // The account id; empty before the login.
    virtual std::string GetUUID() const = 0;
    // The account id kept on the device, else the current one, else empty.
    virtual std::string GetCachedUUID() = 0;

    virtual Task<> StartAsync() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;

    // Null when there is none.
    virtual std::shared_ptr<QsContentService> GetNetworkContentService() const = 0;

    // Queues the action for the next packet:
    //   SendGameAction(NetworkActionsNames::Heroes::LevelUp, request, onReply, onError);
    // A tutorial override may change the request before this returns; a sender that goes on to use
    // what it sent reads the request afterwards.
    template <class TRequest, class TResponse>
    void SendGameAction(protocol::ActionName<TRequest, TResponse> action, std::type_identity_t<TRequest>& request,
                        ReplyCallback<TResponse> callbackOK = {}, ErrorCallback callbackKO = {}) {
        ReplyCallback<pb::Any> unpacking;
        if (callbackOK) {
            unpacking = [callback = std::move(callbackOK)](const pb::Any& packed) {
                callback(protocol::Unpack<TResponse>(packed));
            };
        }
        Send({action.name, request, TResponse::default_instance(), std::move(unpacking), std::move(callbackKO)});
    }

    template <class TRequest, class TResponse>
    void SendGameAction(protocol::ActionName<TRequest, TResponse> action, std::type_identity_t<TRequest>&& request,
                        ReplyCallback<TResponse> callbackOK = {}, ErrorCallback callbackKO = {}) {
        SendGameAction(action, request, std::move(callbackOK), std::move(callbackKO));
    }

    // Sends the queued actions now instead of at the next packing turn.
    virtual void FlushGameActions() = 0;
    // Whether game actions wait to be sent, or for the server's answer.
    virtual bool HasGameActionsUnanswered() const { return false; }

    virtual DateTime ServerTimeUTC() const = 0;
    virtual DateTime ServerTimeLocal() const = 0;
    // The round trips measured since the previous call.
    virtual std::vector<TimeSpan> GetGameServiceRttSamples() = 0;
    virtual void RequestExplicitTimeSync() = 0;

protected:
    virtual void Send(GameAction action) = 0;
};

}  // namespace kinfolds::network
