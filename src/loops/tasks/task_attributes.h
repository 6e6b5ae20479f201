#pragma once

#include "foundation/kernel/tooling/inspector_attributes.h"

// Hints on how an authoring tool should show a task's field. The game does not read them.
namespace kinfolds::loops {

// An enumeration, shown as flags.
struct FlagAttribute : foundation::PropertyAttribute {};

struct RangeAttribute : foundation::PropertyAttribute {
    float min = 0;
    float max = 0;
};

// A choice among the skus of a content table.
struct SkuAttribute : foundation::PropertyAttribute {
    int tableId = 0;
};

}  // namespace kinfolds::loops
