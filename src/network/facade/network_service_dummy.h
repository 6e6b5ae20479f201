/*
 * Answers each call at once with a constant, an empty result or the device clock, and keeps no
 * state, so the setters, Stop and Send leave nothing behind that a later call could show.
 */
#pragma once

#include "network/network_service.h"

namespace kinfolds::network {

// A network service without a network, for scenes that need one only to exist. An action gets no callback and no event.
class NetworkServiceDummy : public INetworkService {
public:
    int gameActionsPackFrequency() const override { return kFrequency; }
    // The value is dropped: after a call with 50 the getter still gives 1000.
    void SetGameActionsPackFrequency(int) override {}
    int gameActionsPackFrequencySetting() const override { return kFrequency; }
    int dispatchFrequency() const override { return kFrequency; }
    void SetDispatchFrequency(int) override {}
    int dispatchFrequencySetting() const override { return kFrequency; }

    bool IsInitialised() const override { return true; }
    // The service is ready from the start, yet a login or a session does not come, so code that
    // waits for either on this service would wait forever.
    bool IsLogged() const override { return false; }
    bool HasGameSessionStarted() const override { return false; }
    std::string GetUUID() const override { return "%me%"; }
    std::string GetCachedUUID() override { return GetUUID(); }

    Task<> StartAsync() override { return CompletedTask(); }
    void Stop() override {}
    void Reset() override {}
    void Dispose() override {}

    // Callers have to test for null before they use the content service.
    std::shared_ptr<QsContentService> GetNetworkContentService() const override { return nullptr; }
    void FlushGameActions() override {}
    DateTime ServerTimeUTC() const override { return DateTime::UtcNow(); }
    DateTime ServerTimeLocal() const override { return DateTime::Now(); }
    std::vector<TimeSpan> GetGameServiceRttSamples() override { return {}; }
    void RequestExplicitTimeSync() override {}
    bool HasTimeBeenSynced() const { return true; }

protected:
    void Send(GameAction) override {}

private:
    static constexpr int kFrequency = 1000;
};

}  // namespace kinfolds::network
