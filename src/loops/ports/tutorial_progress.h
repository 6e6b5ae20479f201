#pragma once

#include "foundation/services/service_locator.h"

namespace kinfolds::loops {

// What battles ask of the tutorial, which lives above them. Where none is registered, the tutorial counts as done.
class ITutorialProgress : public virtual foundation::IService {
public:
    virtual bool IsInitialSequenceCompleted() const = 0;
};

}  // namespace kinfolds::loops
