#pragma once

namespace kinfolds::tutorial {

// Makes the overlay's components, settings and screens known to templates and to the screens manager.
void RegisterOverlayTypes();

}  // namespace kinfolds::tutorial
