/*
 * Takes a request through the common Submit path with a driver that answers at once, then logs the
 * status and passes the result to the callback.
 */
#include "network/services/dummy_service.h"

#include "network/constants.h"

namespace kinfolds::network {

std::string QsDummyService::GetServiceId() const {
    return Constants::ServiceIdDummy;
}

RequestHandle QsDummyService::SendRequest(const pb::Empty& request, std::shared_ptr<Callback> callback,
                                          bool executeInBackground) {
    // The lambda keeps its own copy of the request and checks the callback while it is being
    // built, so both are settled before Submit runs.
    const auto report = [request, callback = NotNull(callback, "callback")](const RequestHandle& handle,
                                                                            const CallResult<pb::Empty>& result) {
        OnDone(result.status);
        callback->OnDone(handle, request, result.Response(), result.status);
    };
    return Submit([](CancellationToken) { return QsDummyServiceDriver::SendRequest(); }, report, executeInBackground);
}

void QsDummyService::OnDone(const ResponseStatus& status) {
    if (status.IsOk()) {
        NetworkLogger::Channel().LogInformation("[DUMMY] OnDone OK");
    } else {
        NetworkLogger::Channel().LogWarning("[DUMMY] OnDone ERROR: " + status.ToString());
    }
}

}  // namespace kinfolds::network
