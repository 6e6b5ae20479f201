#pragma once

#include <limits>
#include <optional>
#include <string>

#include "engine/scene/color.h"

namespace kinfolds::device {

// One memory counter, with the least and the most that it has shown. Of the counters that the overlay knows, a desktop
// process can measure only its heap and its resident size; the others are not valid and read 0.
class MemoryRecorder {
public:
    struct Ids {
        static constexpr char TotalUsed[] = "Total Used Memory";
        static constexpr char TotalReserved[] = "Total Reserved Memory";
        static constexpr char GcUsed[] = "GC Used Memory";
        static constexpr char GcReserved[] = "GC Reserved Memory";
        static constexpr char GfxUsed[] = "Gfx Used Memory";
        static constexpr char GfxReserved[] = "Gfx Reserved Memory";
        static constexpr char Texture[] = "Texture Memory";
        static constexpr char Mesh[] = "Mesh Memory";
        static constexpr char Material[] = "Material Memory";
        static constexpr char AnimationClip[] = "AnimationClip Memory";
        static constexpr char AudioUsed[] = "Audio Used Memory";
        static constexpr char AudioReserved[] = "Audio Reserved Memory";
        static constexpr char VideoUsed[] = "Video Used Memory";
        static constexpr char VideoReserved[] = "Video Reserved Memory";
        static constexpr char ProfilerUsed[] = "Profiler Used Memory";
        static constexpr char ProfilerReserved[] = "Profiler Reserved Memory";
        static constexpr char SystemUsed[] = "System Used Memory";
    };

    // A separator, which has no counter and no text.
    MemoryRecorder() = default;
    MemoryRecorder(std::string id, std::string name, std::optional<engine::Color> color);

    static std::string FormatAsMB(double bytes);

    bool IsSeparator() const { return recorderId.empty(); }
    bool IsValid() const { return m_lastValue.has_value(); }
    // Bytes.
    double LastValue() const { return m_lastValue.value_or(0); }
    // Reads the counter.
    void UpdateMinMax();
    void ResetMinMax();
    std::string ToString() const;

    std::string recorderId;
    std::string displayName;
    std::optional<engine::Color> displayColor;
    double minValue = std::numeric_limits<double>::max();
    double maxValue = std::numeric_limits<double>::lowest();

private:
    std::optional<double> m_lastValue;
};

}  // namespace kinfolds::device
