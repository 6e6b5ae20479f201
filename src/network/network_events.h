#pragma once

#include <string>

#include <google/protobuf/any.pb.h>

#include "foundation/messaging/messenger_service.h"
#include "network/response_status.h"

// The payloads of the messenger events that the network layer broadcasts.
namespace kinfolds::network {

struct NetworkActionData {
    std::string actionName;
};

struct NetworkActionSuccessData : NetworkActionData {
    google::protobuf::Any response;
};

struct NetworkActionErrorData : NetworkActionData {
    // Every part of the failure, one to a line, for the developers' error popup.
    std::string completeErrorInfo() const;

    ResponseStatus response;
};

struct NetworkServiceEventData {
    enum class Status {
        LoggedIn,
        AuthFailed,
        ServiceStarted,
        ServiceStopped,
        ServiceDown,
        ForceAppClose,
        ForceAppUpdate,
        // The server answers again after it was found away.
        ServerBack,
        // The server refuses the account that the device keeps for its address: it is another server, or one that
        // lost its accounts. The account stays kept, for the server that knows it.
        AccountUnknown,
        // The server shows a certificate that the game does not trust, so the game says nothing to it.
        ServerNotTrusted,
        // The server that was refused takes the account again, with a certificate that is trusted: the game can play
        // on once it starts again.
        ServerAcceptsAgain
    };

    Status status = Status::LoggedIn;
    std::string serviceId;
};

// False when no messenger is registered, as at the end of a restart.
bool BroadcastNetworkEvent(std::string_view eventName, const foundation::MessageData& data = {});
void BroadcastActionSuccess(std::string_view actionName, const google::protobuf::Any& response);
void BroadcastActionError(std::string_view actionName, const ResponseStatus& status);

}  // namespace kinfolds::network
