#pragma once

#include <array>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "base/event.h"
#include "foundation/services/service_locator.h"

namespace kinfolds::foundation {

class IEngineEventsService;
class QsLogger;

// How the game ran over a stretch of samples. Memory is in kilobytes, round trips in seconds; a
// figure that was not computed or not available is -1.
struct Vitals {
    std::string ToString() const;

    int minFps = 0;
    int maxFps = 0;
    int avgFps = 0;
    float stdFps = 0;
    // Samples at up to 10, up to 20, up to 30 and above 30 frames a second.
    int bottomFpsBracket = 0;
    int lowFpsBracket = 0;
    int highFpsBracket = 0;
    int topFpsBracket = 0;
    int minRam = 0;
    int maxRam = 0;
    int avgRam = 0;
    float stdRam = 0;
    float minRtt = 0;
    float maxRtt = 0;
    float avgRtt = 0;
    float stdRtt = 0;
    int batteryLevel = 0;  // percent; -100 without a battery
    float avgTemp = 0;
};

class IVitalsService : public virtual IService {
public:
    using Vitals = foundation::Vitals;

    // Throws when there is no sample.
    virtual Vitals CalculateVitals(bool calculateStd) const = 0;

    Event<const Vitals&> Heartbeat;
};

// Samples frame rate, memory and round-trip time every fifth frame, and hands a summary to the
// Heartbeat listeners every 30 s of real time.
class VitalsService : public IVitalsService {
public:
    // Hands over, and forgets, the round trips measured since the last call.
    using RttSource = std::function<std::vector<TimeSpan>()>;

    static constexpr const char* LOG_CHANNEL_TAG = "VitalsService";
    static constexpr float REPORT_FREQUENCY = 30;
    static constexpr unsigned SAMPLE_FREQUENCY = 5;
    static constexpr size_t SAMPLE_BUFFER = 1000;
    static constexpr float UNAVAILABLE_RTT_VALUE = -1;
    static constexpr bool CALCULATE_STANDARD_DEVIATION = false;
    static constexpr size_t NUM_FPS_BRACKETS = 4;
    static constexpr std::array<int, NUM_FPS_BRACKETS> FPS_BRACKETS{10, 20, 30, std::numeric_limits<int>::max()};

    // The source is the network service's GetGameServiceRttSamples.
    VitalsService(RttSource networkService, std::shared_ptr<IEngineEventsService> engineEventsService,
                  QsLogger& logger);

    Vitals CalculateVitals(bool calculateStd) const override;
    void RestartSampling();
    void FlushSamples() { m_samples = {}; }
    void Dispose() override;

private:
    struct Sample {
        int fps;
        int ram;
        float rtt;
        float temperature;
    };

    void OnUpdate();
    void OnPause(bool paused);
    void TakeSample();
    void Report();

    RttSource m_networkService;
    std::shared_ptr<IEngineEventsService> m_engineEventsService;
    std::deque<Sample> m_samples;
    double m_lastReport = 0;
    unsigned m_frameCounter = 0;
};

// Never reports, and answers zeros.
class VitalsServiceMock : public IVitalsService {
public:
    Vitals CalculateVitals(bool) const override { return {}; }
    void Dispose() override {}
};

}  // namespace kinfolds::foundation
