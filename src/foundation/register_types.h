#pragma once

namespace kinfolds::foundation {

// Makes this library's components and settings types known to templates.
void RegisterFoundationTypes();

}  // namespace kinfolds::foundation
