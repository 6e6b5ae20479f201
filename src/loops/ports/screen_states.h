#pragma once

#include <string>

#include "foundation/services/service_locator.h"

namespace kinfolds::loops {

// What battles ask of the interface, which lives above them. Where none is registered, no screen counts as closed.
class IScreenStates : public virtual foundation::IService {
public:
    static constexpr const char* kMainLoopScreen = "MainLoopScreen";
    static constexpr const char* kPreBattleScreen = "SecLoopsPreBattleScreen";

    // False for a screen that was never opened.
    virtual bool IsScreenClosed(const std::string& screenId) const = 0;
};

}  // namespace kinfolds::loops
