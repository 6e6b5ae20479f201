#include "ui/register_types.h"

#include "ui/framework/register_framework_types.h"

namespace kinfolds::ui {

void RegisterUiTypes() {
    RegisterFrameworkTypes();
}

}  // namespace kinfolds::ui
