/*
 * Registers the loader and the memory profiler widget classes with the engine; a new component
 * used in templates has to join this list.
 */
#include "device/register_types.h"

#include "device/memory/memory_profiler_widget.h"
#include "device/scenes/game_loader.h"

namespace kinfolds::device {

void RegisterDeviceTypes() {
    engine::RegisterTypes<GameLoader, MemoryProfilerWidget, MemoryProfilerWidgetBar, MemoryProfilerWidgetBarSegment,
                          MemoryProfilerWidgetBarDualSegment, MemoryProfilerWidgetRecorderPill>();
}

}  // namespace kinfolds::device
