#include "tutorial/tutorial_actions_factory.h"

// The action kinds, one line each, in the order of their type strings.

namespace kinfolds::tutorial {

const std::vector<TutorialActionsFactory::Kind>& TutorialActionsFactory::Kinds() {
    static const std::vector<Kind> kinds = {};
    return kinds;
}

}  // namespace kinfolds::tutorial
