#pragma once

#include <memory>
#include <string>

#include "state/state_fwd.h"

namespace kinfolds::state {

// Turns the instance ids of the wallet's unique currencies into heroes and gear in their records,
// through the registered heroes and gear services. Any other currency type is logged and gives null.
struct NonFungibleCurrencyFactory {
    using InstancePtr = std::shared_ptr<foundation::NonFungibleCurrencyInstance>;

    static InstancePtr CreateInstance(int currencyTypeContentId, int contentId, const std::string& instanceId);
    static InstancePtr GetInstance(int currencyTypeContentId, const std::string& instanceId);
    // Destroyed gear also comes off whoever wore it.
    static void DestroyInstance(int currencyTypeContentId, const std::string& instanceId);
};

}  // namespace kinfolds::state
