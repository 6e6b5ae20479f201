#pragma once

#include <functional>
#include <memory>
#include <string>

#include "analytics/core/analytics_configuration.h"
#include "analytics/core/analytics_provider.h"
#include "base/files.h"
#include "base/owner.h"
#include "platform/sdk/online_services.h"

namespace kinfolds::analytics {

namespace online = platform::online;

class CacheService;

enum class AccessRegion { Worldwide = 0, China = 1 };

// What the telemetry provider, its cache and the states of its session share. The provider owns them all.
struct InternalDataStorage {
    using FetchEventsMapDelegate = std::function<const AnalyticsConfiguration::EventNameMap&()>;

    std::shared_ptr<online::Sdk> Sdk;
    std::string ApplicationID;
    std::string ApplicationSKU;
    AccessRegion OnlineRegion = AccessRegion::Worldwide;
    // True while a session is live.
    bool Initialized = false;
    // True while the SDK has its signal definitions.
    bool SignalsInitialized = false;
    // Both are set by the first configuration that succeeds.
    std::shared_ptr<online::Facade> Facade;
    online::EventClient* EventClient = nullptr;
    std::string PlayerID;
    bool IsRoaming = false;
    // These three keep the last session's values.
    std::string UserID;
    std::string SessionId;
    std::string SessionTicket;
    Action OnCompletedInitialization;
    Action OnCompletedDefinitionsUpdate;
    FetchEventsMapDelegate GetEventNamesToSave;
    Path PathToSaveCachedEvents;
    bool SessionCreateInProgress = false;
    std::shared_ptr<IAnalyticsGameDataBroker> GameDataBroker;
    Payload CustomGameStartSdkPayloads;
    analytics::CacheService* CacheService = nullptr;
    bool SetGameStartCustomAttributes = false;
    Payload CustomPlayerStartSdkPayloads;
};

}  // namespace kinfolds::analytics
