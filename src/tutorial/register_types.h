#pragma once

namespace kinfolds::tutorial {

// The tutorial's components, assets and trigger conditions, for templates and settings to name.
void RegisterTutorialTypes();

}  // namespace kinfolds::tutorial
