/*
 * Turns frame updates into a bounded queue of samples, and the queue into a summary. The
 * constructor subscribes to the update and pause events; an update counts frames, takes a sample
 * when enough have passed, and then checks whether a report is due. A report hands the summary to
 * the Heartbeat listeners and empties the queue, so the next one starts from fresh samples.
 * CalculateVitals only reads the queue, and can be called between reports as long as it is not
 * empty. Dispose ends the subscriptions, which hold a plain pointer to this object.
 */
#include "foundation/vitals/vitals_service.h"

#include <algorithm>
#include <numeric>

#include "base/exceptions.h"
#include "base/frame_time.h"
#include "base/numbers.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/device_info.h"

namespace kinfolds::foundation {
namespace {

struct NoSamplesException : OperationCanceledException {
    const char* what() const noexcept override { return "Attempting to compute vitals, but no data is available."; }
};

float RoundToThousandths(float value) {
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * 1000) / 1000);
}

// The sum is kept in 64 bits because a thousand memory figures of 4,000,000 KB already exceed an
// int. The division drops the fraction, so 59 and 60 average to 59. An empty list would divide by
// zero; Summarise rules that out first.
int Average(const std::vector<int>& values) {
    return static_cast<int>(std::accumulate(values.begin(), values.end(), int64_t{0}) / std::ssize(values));
}

float Average(const std::vector<float>& values) {
    return RoundToThousandths(std::accumulate(values.begin(), values.end(), 0.0f) / static_cast<float>(values.size()));
}

// Divides by the number of values, not by one less: 58 and 62 around 60 give (4 + 4) / 2 = 4, so
// the result is 2. For integers the average passed in has already lost its fraction.
template <class T>
float Deviation(const std::vector<T>& values, T average) {
    float sum = 0;
    for (const T value : values) {
        const auto difference = static_cast<float>(value - average);
        sum += difference * difference;
    }
    return RoundToThousandths(std::sqrt(sum / static_cast<float>(values.size())));
}

// Minimum, maximum, average and standard deviation.
template <class T>
std::tuple<T, T, T, float> Summarise(const std::vector<T>& values, bool calculateStd) {
    // This happens for round trips when none of the samples had one.
    if (values.empty()) return {-1, -1, -1, -1};
    const auto [least, most] = std::ranges::minmax(values);
    const T average = Average(values);
    return {least, most, average, calculateStd ? Deviation(values, average) : -1};
}

// Reduces the round trips of one sample to a single figure, so a sample with many of them later
// weighs no more than a sample with one.
float AverageSeconds(const std::vector<TimeSpan>& spans) {
    if (spans.empty()) return VitalsService::UNAVAILABLE_RTT_VALUE;
    double sum = 0;
    for (const TimeSpan span : spans) {
        sum += span.TotalSeconds();
    }
    return static_cast<float>(sum / static_cast<double>(spans.size()));
}

}  // namespace

std::string Vitals::ToString() const {
    return Format("FPS --> Min: {0} Max: {1} Avg: {2} Std: {3}\n", minFps, maxFps, avgFps, stdFps) +
           Format("FPS BRACKETS --> Bottom: {0} Low: {1} High: {2} Top: {3}\n", bottomFpsBracket, lowFpsBracket,
                  highFpsBracket, topFpsBracket) +
           Format("RAM (KB) --> Min: {0} Max: {1} Avg: {2} Std: {3}\n", minRam, maxRam, avgRam, stdRam) +
           Format("NET --> Min: {0} Max: {1} Avg: {2} Std: {3}\n", minRtt, maxRtt, avgRtt, stdRtt) +
           Format("BATTERY --> {0}\n", batteryLevel) + Format("TEMPERATURE --> Avg: {0}", avgTemp);
}

VitalsService::VitalsService(RttSource networkService, std::shared_ptr<IEngineEventsService> engineEventsService,
                             QsLogger& logger)
    : m_networkService(NotNull(std::move(networkService), "Networking Service is null in VitalsService constructor.")),
      m_engineEventsService(
          NotNull(std::move(engineEventsService), "Engine Events Service is null in VitalsService constructor.")) {
    logger.CreateChannel(LOG_CHANNEL_TAG);
    m_engineEventsService->ApplicationUpdate.Add(this, &VitalsService::OnUpdate);
    m_engineEventsService->ApplicationPause.Add(this, &VitalsService::OnPause);
    // Starts the clock now, so the first report is due a full period after construction.
    RestartSampling();
}

Vitals VitalsService::CalculateVitals(bool calculateStd) const {
    if (m_samples.empty()) throw NoSamplesException();

    std::vector<int> fps, ram;
    std::vector<float> rtt, temperature;
    std::array<int, NUM_FPS_BRACKETS> brackets{};
    for (const Sample& sample : m_samples) {
        fps.push_back(sample.fps);
        ram.push_back(sample.ram);
        temperature.push_back(sample.temperature);
        // The marker is stored unchanged, so an exact comparison finds it. Left in, it would pull
        // the minimum and the average down.
        if (sample.rtt != UNAVAILABLE_RTT_VALUE) rtt.push_back(sample.rtt);
        // Finds the first bound that is not below the frame rate: 10 gives index 0, 11 gives 1 and
        // 31 gives 3. The last bound is the largest int, so the index stays inside the array.
        ++brackets[std::ranges::lower_bound(FPS_BRACKETS, sample.fps) - FPS_BRACKETS.begin()];
    }

    Vitals vitals{.bottomFpsBracket = brackets[0],
                  .lowFpsBracket = brackets[1],
                  .highFpsBracket = brackets[2],
                  .topFpsBracket = brackets[3]};
    std::tie(vitals.minFps, vitals.maxFps, vitals.avgFps, vitals.stdFps) = Summarise(fps, calculateStd);
    std::tie(vitals.minRam, vitals.maxRam, vitals.avgRam, vitals.stdRam) = Summarise(ram, calculateStd);
    std::tie(vitals.minRtt, vitals.maxRtt, vitals.avgRtt, vitals.stdRtt) = Summarise(rtt, calculateStd);
    vitals.batteryLevel = RoundToInt(platform::DeviceInfo::BatteryLevel() * 100);
    vitals.avgTemp = Average(temperature);
    return vitals;
}

// Also runs on return from a pause, so that samples from before it are not mixed with those after
// it and the time away does not count towards the next report.
void VitalsService::RestartSampling() {
    m_frameCounter = 0;
    m_lastReport = Time::RealtimeSinceStartup();
    FlushSamples();
}

void VitalsService::Dispose() {
    FlushSamples();
    m_engineEventsService->ApplicationUpdate.RemoveAll(this);
    m_engineEventsService->ApplicationPause.RemoveAll(this);
}

// The sample comes before the report check, so a report due in this frame includes it.
void VitalsService::OnUpdate() {
    if (++m_frameCounter >= SAMPLE_FREQUENCY) {
        m_frameCounter = 0;
        TakeSample();
    }
    if (Time::RealtimeSinceStartup() - m_lastReport >= REPORT_FREQUENCY) Report();
}

void VitalsService::OnPause(bool paused) {
    if (!paused) RestartSampling();
}

void VitalsService::TakeSample() {
    const float frameTime = Time::UnscaledDeltaTime();
    // Written as a negation so that NaN is turned away as well as zero. Leaving here also keeps
    // the pending round trips in the source for the next sample.
    if (!(frameTime > 0)) return;
    const int kilobytes = Saturate<int>(platform::DeviceInfo::ResidentMemoryBytes() / 1024);
    // Calling the source empties it, so it is called once per sample. A frame of 0.03125 s counts
    // as 32 frames a second.
    m_samples.push_back({ToInt(1 / frameTime), kilobytes, AverageSeconds(m_networkService()), -1});
    // Drops the oldest sample, which bounds the queue when no report empties it.
    if (m_samples.size() > SAMPLE_BUFFER) m_samples.pop_front();
}

void VitalsService::Report() {
    // With listeners but nothing to tell, the report stays due.
    if (Heartbeat.HasListeners() && m_samples.empty()) return;
    // Without listeners the clock still moves on, but the samples stay available to
    // CalculateVitals. Setting it before Invoke also means that a listener that throws does not
    // make the report due again on the next frame.
    m_lastReport = Time::RealtimeSinceStartup();
    if (!Heartbeat.HasListeners()) return;
    Heartbeat.Invoke(CalculateVitals(CALCULATE_STANDARD_DEVIATION));
    FlushSamples();
}

}  // namespace kinfolds::foundation
