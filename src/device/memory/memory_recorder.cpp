/*
 * Reads this process's memory figures and keeps the least and the greatest seen for one counter. A
 * refresh looks the counter up by its id, stores the reading and widens the range; the text is
 * then built from those stored figures without a new reading.
 */
#include "device/memory/memory_recorder.h"

#include <malloc.h>

#include "foundation/text/string_utils.h"
#include "platform/device_info.h"

namespace kinfolds::device {
namespace {

using Ids = MemoryRecorder::Ids;

std::optional<double> ReadCounter(const std::string& id) {
    const auto heapFigure = [](bool reserved) {
        const struct mallinfo2 heap = mallinfo2();
        // Blocks that malloc maps directly are not in arena or uordblks, so hblkhd is added to
        // both: 3 MB in uordblks and 2 MB mapped give 5 MB used.
        return static_cast<double>((reserved ? heap.arena : heap.uordblks) + heap.hblkhd);
    };
    if (id == Ids::TotalUsed || id == Ids::GcUsed) return heapFigure(false);
    if (id == Ids::TotalReserved || id == Ids::GcReserved) return heapFigure(true);
    if (id == Ids::SystemUsed) return static_cast<double>(platform::DeviceInfo::ResidentMemoryBytes());
    return std::nullopt;
}

}  // namespace

MemoryRecorder::MemoryRecorder(std::string id, std::string name, std::optional<engine::Color> color)
    : recorderId(std::move(id)), displayName(std::move(name)), displayColor(color) {}

std::string MemoryRecorder::FormatAsMB(double bytes) {
    return foundation::StringUtils::FormatNumber(bytes / 1024 / 1024, 2) + " MB";
}

void MemoryRecorder::UpdateMinMax() {
    m_lastValue = ReadCounter(recorderId);
    // An id that has no figure leaves the range as it was.
    if (!m_lastValue) return;
    minValue = std::min(minValue, *m_lastValue);
    maxValue = std::max(maxValue, *m_lastValue);
}

void MemoryRecorder::ResetMinMax() {
    // The range starts inverted so that the first reading replaces both ends; after the update
    // below, both equal the current value.
    minValue = std::numeric_limits<double>::max();
    maxValue = std::numeric_limits<double>::lowest();
    UpdateMinMax();
}

std::string MemoryRecorder::ToString() const {
    if (IsSeparator()) return {};
    return displayName + ": " + FormatAsMB(LastValue()) + " <size=75%>(Min: " + FormatAsMB(minValue) +
           ", Max: " + FormatAsMB(maxValue) + ")</size>";
}

}  // namespace kinfolds::device
