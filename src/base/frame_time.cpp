/*
 * Advances one shared set of frame clocks. BeginFrame measures the real time since its last call
 * and stores the results, which getters such as DeltaTime return until the next frame. Reset has
 * to run before the first BeginFrame, or that frame is measured from zero.
 */
#include "base/frame_time.h"

#include <algorithm>

#include "base/clock.h"

namespace kinfolds {
namespace {

constexpr float kLongestFrame = 1.0f / 3;

struct FrameClocks {
    double frameStartedAt = 0;
    double gameTime = 0;
    double unscaledTime = 0;
    float delta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    int frameCount = 0;
} s_clocks;

}  // namespace

float Time::DeltaTime() {
    return s_clocks.delta;
}
float Time::UnscaledDeltaTime() {
    return s_clocks.unscaledDelta;
}
double Time::GameTime() {
    return s_clocks.gameTime;
}
double Time::UnscaledTime() {
    return s_clocks.unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return Clock::Current().Realtime();
}
int Time::FrameCount() {
    return s_clocks.frameCount;
}
float Time::TimeScale() {
    return s_clocks.scale;
}
void Time::SetTimeScale(float scale) {
    // A negative scale becomes 0, so game time can stop but not run backward.
    s_clocks.scale = std::max(scale, 0.0f);
}

void Time::Reset() {
    s_clocks = {.frameStartedAt = RealtimeSinceStartup()};
}

void Time::BeginFrame() {
    const double now = RealtimeSinceStartup();
    const double elapsed = std::max(now - s_clocks.frameStartedAt, 0.0);
    s_clocks.frameStartedAt = now;
    s_clocks.unscaledDelta = static_cast<float>(elapsed);
    // The cap comes before the scale: a 2 second stall at scale 2 gives about 0.667, while the
    // unscaled delta stays 2.
    s_clocks.delta = std::min(s_clocks.unscaledDelta, kLongestFrame) * s_clocks.scale;
    s_clocks.unscaledTime += elapsed;
    s_clocks.gameTime += s_clocks.delta;
    ++s_clocks.frameCount;
}

}  // namespace kinfolds
