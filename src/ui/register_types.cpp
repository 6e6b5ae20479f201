#include "ui/register_types.h"

#include "ui/framework/register_framework_types.h"
#include "ui/utils/register_utility_types.h"

namespace kinfolds::ui {

void RegisterUiTypes() {
    RegisterFrameworkTypes();
    RegisterUtilityTypes();
}

}  // namespace kinfolds::ui
