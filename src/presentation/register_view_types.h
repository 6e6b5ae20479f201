#pragma once

namespace kinfolds::presentation {

// Makes the loop view, effects, cameras, sound cues and visual databases known to templates.
void RegisterViewTypes();

}  // namespace kinfolds::presentation
