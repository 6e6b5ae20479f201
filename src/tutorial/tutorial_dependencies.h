#pragma once

#include <memory>

namespace kinfolds::foundation {
class IMessengerService;
}
namespace kinfolds::state {
class IContentService;
}
namespace kinfolds::network {
class INetworkService;
}
namespace kinfolds::ui {
class IUIService;
}
namespace kinfolds::analytics {
class IAnalyticsService;
}

namespace kinfolds::tutorial {

// The services that the tutorial service hands to every sequence, step and action. Any of them may be empty in a
// test that does not need it.
struct TutorialDependencies {
    std::shared_ptr<state::IContentService> contentService;
    std::shared_ptr<foundation::IMessengerService> messengerService;
    std::shared_ptr<network::INetworkService> networkService;
    std::shared_ptr<ui::IUIService> uiService;
    std::shared_ptr<analytics::IAnalyticsService> analyticsService;
};

}  // namespace kinfolds::tutorial
