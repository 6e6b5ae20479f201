#pragma once

#include "network/facade/network_service_quastel.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/state_fwd.h"
#include "state/tutorial_override/server_action_mock.h"

namespace kinfolds::state {

// Implemented by the tutorial service.
class ITutorialSteps {
public:
    virtual ~ITutorialSteps() = default;

    // Nothing when the tutorial has no step of this sku.
    virtual std::optional<PersistenceDataTutorialStep::State> GetStepState(const std::string& stepSku) const = 0;
};

// A mock, and the window of the tutorial in which it applies: from the moment the start step leaves Standby until the
// end step reaches its rewards. An empty sku sets no limit on its side.
struct TutorialServerActionMock {
    static void Describe(engine::Fields<TutorialServerActionMock>& fields) {
        fields.Optional("m_startTutorialStepSku", &TutorialServerActionMock::startTutorialStepSku);
        fields.Optional("m_endTutorialStepSku", &TutorialServerActionMock::endTutorialStepSku);
        fields.Optional("m_serverActionMock", &TutorialServerActionMock::actionMock);
    }

    // Whether the window is open. A sku that names no step is logged and closes it.
    bool CheckConditions(const ITutorialSteps& tutorialService) const;

    std::string startTutorialStepSku;
    std::string endTutorialStepSku = "lt_mvp_tutorial_finish";
    std::shared_ptr<ServerActionMock> actionMock;
};

class NetworkServiceTutorialSettings : public engine::Asset {
public:
    static void Describe(engine::Fields<NetworkServiceTutorialSettings>& fields) {
        fields.Optional("m_actionMocks", &NetworkServiceTutorialSettings::actionMocks);
    }

    std::vector<std::optional<TutorialServerActionMock>> actionMocks;
};

// The real network service, with authored mocks for some actions while the tutorial is between two steps. The first
// entry whose window is open either answers the action, inside SendGameAction and without an event, or edits its
// request and reply. Every other action goes to the server unchanged.
class NetworkServiceTutorial : public network::NetworkServiceQuastel {
public:
    static Task<std::shared_ptr<NetworkServiceTutorial>> CreateAsync(
        std::string gameVersion, network::Environment networkEnvironment,
        std::shared_ptr<NetworkServiceTutorialSettings> settings, std::weak_ptr<ITutorialSteps> tutorialService,
        std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
        std::shared_ptr<foundation::IMessengerService> messenger);

    NetworkServiceTutorial(std::string gameVersion, network::Environment networkEnvironment,
                           std::shared_ptr<NetworkServiceTutorialSettings> settings,
                           std::weak_ptr<ITutorialSteps> tutorialService,
                           std::shared_ptr<device::IQsPlayerPrefs> localPlayerPrefs,
                           std::shared_ptr<foundation::IMessengerService> messenger);

    // The tutorial service is made later than this one. Until it is given, an action that has an entry throws.
    void InjectDependencies(std::weak_ptr<ITutorialSteps> tutorialService) {
        m_tutorialService = std::move(tutorialService);
    }
    void Dispose() override;

protected:
    void Send(network::GameAction action) override;

private:
    std::shared_ptr<ServerActionMock> FindActiveMock(const network::GameAction& action) const;

    std::shared_ptr<NetworkServiceTutorialSettings> m_settings;
    std::map<std::string, std::vector<TutorialServerActionMock>, std::less<>> m_actionMocksByMessageId;
    std::weak_ptr<ITutorialSteps> m_tutorialService;
    std::shared_ptr<foundation::IMessengerService> m_messengerService;
};

}  // namespace kinfolds::state
