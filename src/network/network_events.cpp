#include "network/network_events.h"

namespace kinfolds::network {

bool BroadcastNetworkEvent(std::string_view eventName, const foundation::MessageData& data) {
    const auto& locator = foundation::ServiceLocator::Instance();
    if (!locator.IsRegistered<foundation::IMessengerService>()) return false;
    locator.Get<foundation::IMessengerService>()->Broadcast(eventName, data);
    return true;
}

void BroadcastActionSuccess(std::string_view actionName, const google::protobuf::Any& response) {
    BroadcastNetworkEvent(foundation::MessengerEvents::NetworkActionSuccess,
                          NetworkActionSuccessData{{std::string(actionName)}, response});
}

void BroadcastActionError(std::string_view actionName, const ResponseStatus& status) {
    BroadcastNetworkEvent(foundation::MessengerEvents::NetworkActionError,
                          NetworkActionErrorData{{std::string(actionName)}, status});
}

}  // namespace kinfolds::network
