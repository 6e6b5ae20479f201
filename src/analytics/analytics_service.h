#pragma once

#include <memory>
#include <string>

#include "foundation/services/service_locator.h"

namespace kinfolds::device {
class IQsPlayerPrefs;
}

namespace kinfolds::network {
class INetworkService;
}

namespace kinfolds::analytics {

class GameAnalyticsReporter;

// The game's analytics. Events go through the reporter, which may be missing:
//   if (auto* reporter = m_analytics->reporter()) reporter->SendGameCinematicSkipped();
class IAnalyticsService : public virtual foundation::IService {
public:
    virtual void Init(std::shared_ptr<device::IQsPlayerPrefs> remotePrefs,
                      std::shared_ptr<network::INetworkService> networkService) = 0;
    virtual void UpdateConsent(bool analyticsConsent, bool marketingConsent) = 0;

    // Null before Init.
    virtual GameAnalyticsReporter* reporter() const = 0;
    // Both are empty before Init.
    virtual std::string GetQVRTrackingId() const = 0;
    virtual std::string GetQVRSessionId() const = 0;

    virtual std::string GetQualitySetting() const = 0;
    virtual float GetDeviceScore() const = 0;
    virtual void SetDeviceQuality(float score, const std::string& qualitySetting) = 0;
};

// Reports nothing and has no reporter, for set-ups without analytics.
class AnalyticsServiceDummy : public IAnalyticsService {
public:
    void Init(std::shared_ptr<device::IQsPlayerPrefs>, std::shared_ptr<network::INetworkService>) override {}
    void UpdateConsent(bool, bool) override {}
    GameAnalyticsReporter* reporter() const override { return nullptr; }
    std::string GetQVRTrackingId() const override { return "DUMMY_ID"; }
    std::string GetQVRSessionId() const override { return "DUMMY_SESSION"; }
    std::string GetQualitySetting() const override { return {}; }
    float GetDeviceScore() const override { return 0; }
    void SetDeviceQuality(float, const std::string&) override {}
    void Dispose() override {}
};

}  // namespace kinfolds::analytics
