#pragma once

#include "content/localiser/localiser_config.h"

namespace kinfolds::state {

// The language of the user's locale setting.
content::SystemLanguage DeviceLanguage();

}  // namespace kinfolds::state
