#pragma once

namespace kinfolds {

// The clocks of the frame loop, in seconds. They move once a frame and do not restart with the application.
class Time {
public:
    // The frame's length, capped at a third of a second and multiplied by the time scale.
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime() { return 0.02f; }
    // The sums of the two frame lengths.
    static double GameTime();
    static double UnscaledTime();
    // Read from the Clock at each call, so it also moves within a frame.
    static double RealtimeSinceStartup();
    static int FrameCount();

    static float TimeScale();
    static void SetTimeScale(float scale);

    // For the frame loop.
    static void Reset();
    static void BeginFrame();
};

}  // namespace kinfolds
