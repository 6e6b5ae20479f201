#pragma once

#include "base/files.h"
#include "platform/sdk/online_services.h"

namespace kinfolds::platform::online {

// Stands in for the online-services SDK and its backend: delivering an event appends it to telemetry/events.jsonl in
// the data folder. Like the real thing it delivers only in a live session, in the foreground, while the network is
// reachable.
class LocalSdk : public Sdk {
public:
    LocalSdk();

    void initializeSdk() override { m_isInitialized = true; }
    ErrorCode configureSdk(const GameConfiguration& configuration) override;
    std::shared_ptr<Facade> createFacade() override;
    AsyncOperation<std::vector<MobileUser>> getMobileUsers() override;
    AsyncOperation<MobileUser> createUser(const std::string& name) override;
    ErrorCode changeState(PlatformState state) override;

    Path EventsFile() const { return m_folder / "events.jsonl"; }
    // Has the backend turn the current session away from now on, as it does an expired one.
    void ExpireSession();
    // Pass a notification to the session's listeners.
    void Notify(EventNotification notification);
    void Notify(AuthenticationNotification notification);

private:
    class Backend;

    Path m_folder;
    bool m_isInitialized = false;
    std::shared_ptr<Backend> m_backend;
};

}  // namespace kinfolds::platform::online
