/*
 * Hands the network layer's results to the registered messenger: the two action functions build a
 * payload and pass it to BroadcastNetworkEvent, which does the sending.
 */
#include "network/network_events.h"

#include "base/format.h"

namespace kinfolds::network {

std::string NetworkActionErrorData::completeErrorInfo() const {
    // The entries are joined with commas: a=1 and b=2 give "a: 1, b: 2", and no entries leave the
    // field blank.
    std::string info;
    for (const auto& [key, value] : response.ErrorInfo)
        info += Format("{0}{1}: {2}", info.empty() ? "" : ", ", key, value);
    return Format("Status Code: {0}\nError Info: {1}\nError Detail: {2}\nStackTrace: {3}", response.StatusCode, info,
                  response.ErrorDetail, response.StackTrace);
}

bool BroadcastNetworkEvent(std::string_view eventName, const foundation::MessageData& data) {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<foundation::IMessengerService>()) return false;
    locator.Get<foundation::IMessengerService>()->Broadcast(eventName, data);
    return true;
}

// The inner braces fill the NetworkActionData base. The broadcast's result is dropped, so without
// a messenger the event is lost silently.
void BroadcastActionSuccess(std::string_view actionName, const google::protobuf::Any& response) {
    BroadcastNetworkEvent(foundation::MessengerEvents::NetworkActionSuccess,
                          NetworkActionSuccessData{{std::string(actionName)}, response});
}

void BroadcastActionError(std::string_view actionName, const ResponseStatus& status) {
    BroadcastNetworkEvent(foundation::MessengerEvents::NetworkActionError,
                          NetworkActionErrorData{{std::string(actionName)}, status});
}

}  // namespace kinfolds::network
