#pragma once

namespace kinfolds::engine {

// The standard easing functions. Presets store them as numbers, so new ones go at the end.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Keeps the start value until the very end.
    Step,
};

// Maps a progress from 0 to 1 onto the eased one. The two ends are exact; Back and Elastic overshoot between them.
float EvaluateEase(Ease ease, float progress);

}  // namespace kinfolds::engine
