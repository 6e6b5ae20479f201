#pragma once

#include "foundation/localization/localization_service.h"
#include "foundation/messaging/messenger_service.h"
#include "support/foundation/fake_localiser.h"

namespace kinfolds::test {

// A locator that holds a messenger and a fake localiser, and is emptied when the test ends. In a
// fixture it comes after the TestEngine, so that the services are disposed while the engine runs.
class TestServices {
public:
    TestServices() {
        Add<foundation::IMessengerService>(messenger);
        Add<foundation::ILocalizationService>(std::make_shared<foundation::LocalizationService>(localiser, messenger));
    }
    ~TestServices() { foundation::ServiceLocator::Instance().Destroy(); }

    template <class Interface, class Service>
    std::shared_ptr<Service> Add(std::shared_ptr<Service> service) {
        foundation::ServiceLocator::Instance().Register<Interface>(service);
        return service;
    }

    std::shared_ptr<foundation::MessengerService> messenger = std::make_shared<foundation::MessengerService>();
    std::shared_ptr<FakeLocaliser> localiser = std::make_shared<FakeLocaliser>();
};

}  // namespace kinfolds::test
