#pragma once

namespace kinfolds::device {

// Makes this library's components and settings types known to templates.
void RegisterDeviceTypes();

}  // namespace kinfolds::device
