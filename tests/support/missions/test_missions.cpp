/*
 * Extends the test state with missions. The options are changed before the base class sees them,
 * so that it makes the real progress recorder, and the mission services are added once the base is
 * complete.
 */
#include "support/missions/test_missions.h"

#include "missions/progress/progress_recorder_service.h"

namespace kinfolds::test {
namespace {

using namespace missions;

TestStateOptions WithRealRecorder(TestStateOptions options) {
    // The locator is read only when this factory is called, so the options can be prepared before
    // the three services it looks up are registered.
    options.makeProgressRecorder = [] {
        const auto& locator = foundation::ServiceLocator::Instance();
        return std::make_shared<ProgressRecorderService>(
            locator.Get<foundation::IPersistenceService>()->CreatePersistence<PersistenceDataProgressRecorder>(),
            locator.Get<foundation::IMessengerService>(), locator.Get<state::IContentService>());
    };
    return options;
}

}  // namespace

TestMissions::TestMissions(TestStateOptions options) : TestState(WithRealRecorder(std::move(options))) {
    // The base constructor has finished by now, so what it registered can be found here. Both
    // mission services share this one set of dependencies.
    const auto dependencies = MissionDependencies::FromLocator();
    contexts = Add<IMissionContextService>(std::make_shared<MissionContextService>(
        persistence->CreatePersistence<PersistenceDataMissionContexts>(), *engineEvents, dependencies));
    missions = Add<IMissionService>(
        std::make_shared<MissionService>(persistence->CreatePersistence<PersistenceDataMissions>(), dependencies));
}

void TestMissions::LoadMissions() {
    missions->SendGetAllMissionsRequest();
    contexts->SendGetMissionContextsRequest();
}

}  // namespace kinfolds::test
