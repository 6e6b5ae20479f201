/*
 * Lets battle screens and hero portraits run on data written in a template instead of on real
 * loops. The Describe functions bind the template's keys to members, and the mock controller
 * answers questions about loops from those members. Its set-up registers the services that the
 * interface is built from. A separate component gives the mock to the portraits module at the
 * start and then pushes the heroes' values to it on every update.
 */
#include "ui/screens/battle/battle_screen_mocks.h"

#include "analytics/analytics_service.h"
#include "device/assets/asset_refs_service.h"
#include "engine/assets/fields.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "presentation/config/hero_visuals_config.h"
#include "ui/framework/back_button.h"
#include "ui/framework/root/ui_root_service.h"
#include "ui/screens/battle/portraits/portraits_module.h"
#include "ui/view_models/loop_dtos.h"

namespace kinfolds::ui {

using engine::Fields;
using Mock = SecLoopsBattleScreenControllerMock;

void Mock::Loop::Describe(Fields<Loop>& fields) {
    // The id is the one required key because GetSecondaryLoopData searches by it; the others may
    // be left out.
    fields.Required("loopContentId", &Loop::loopContentId);
    fields.Optional("state", &Loop::state);
    fields.Optional("endTimeCondition", &Loop::endTimeCondition);
    fields.Optional("currentWave", &Loop::currentWave);
    fields.Optional("loopNameTid", &Loop::loopNameTid);
}

void Mock::Hero::Describe(Fields<Hero>& fields) {
    fields.Optional("sku", &Hero::sku);
    fields.Optional("heroType", &Hero::heroType);
    fields.Optional("level", &Hero::level);
    fields.Optional("battleSlot", &Hero::battleSlot);
    fields.Optional("lifePercentage", &Hero::lifePercentage);
    fields.Optional("abilityCooldownPercentage", &Hero::abilityCooldownPercentage);
    fields.Optional("canAbilityBePerform", &Hero::canAbilityBePerform);
    fields.Optional("isInCorrectStateToPerformAbility", &Hero::isInCorrectStateToPerformAbility);
    fields.Optional("isPerformingAbility", &Hero::isPerformingAbility);
}

void Mock::GenerationSettings::Describe(Fields<GenerationSettings>& fields) {
    fields.Optional("ownedHeroesAmount", &GenerationSettings::ownedHeroesAmount);
    fields.Optional("heroesInOtherSecLoopsAmount", &GenerationSettings::heroesInOtherSecLoopsAmount);
}

// The keys repeat the members' names exactly, so heroesData has no prefix while the others have
// one. Renaming a key here means changing the templates that use it.
void Mock::Describe(Fields<Mock>& fields) {
    fields.Optional("m_secondaryLoops", &Mock::m_secondaryLoops);
    fields.Optional("heroesData", &Mock::heroesData);
    fields.Optional("m_autoAbilities", &Mock::m_autoAbilities);
    fields.Optional("m_heroVisualsConfig", &Mock::m_heroVisualsConfig);
    fields.Optional("m_roleVisualsConfig", &Mock::m_roleVisualsConfig);
    fields.Optional("m_heroRarityConfig", &Mock::m_heroRarityConfig);
    fields.Optional("m_uiSettings", &Mock::m_uiSettings);
    fields.Optional("m_generationSettings", &Mock::m_generationSettings);
}

// Call this after the template's fields have been read, because m_uiSettings is passed on, and
// before anything asks the locator for these services. The order inside matters too: the interface
// service comes last, as its constructor takes the five registered before it.
void Mock::Intitialize() {
    using namespace foundation;
    using std::make_shared;
    ServiceLocator& locator = ServiceLocator::Instance();
    const auto assets =
        locator.Register<device::IAssetRefsService>(make_shared<device::QsAssetRefsService>(QsLogger::Instance()));
    const auto messenger = locator.Register<IMessengerService>(make_shared<MessengerService>());
    const auto engineEvents = locator.Register<IEngineEventsService>(make_shared<EngineEventsServiceDummy>());
    const auto tracking =
        locator.Register<analytics::IAnalyticsService>(make_shared<analytics::AnalyticsServiceDummy>());
    const auto backButton = locator.Register<IBackButtonService>(make_shared<BackButtonService>());
    locator.Register<IUIService>(
        make_shared<UIService>(assets, messenger, engineEvents, tracking, backButton, m_uiSettings));
}

UISecondaryLoopDTOPtr Mock::GetSecondaryLoopData(int loopContentId, int) {
    // The first match wins: with ids 3, 5, 5 a request for 5 gives the second entry. An id that is
    // not listed gives null, so the caller has to check. The stage level plays no part.
    const auto loop = std::ranges::find(m_secondaryLoops, loopContentId, &Loop::loopContentId);
    if (loop == m_secondaryLoops.end()) return nullptr;
    // A new object is built for each call, so changing the result leaves the mock's data alone,
    // and a change to that data shows in the next call.
    auto dto = std::make_shared<UIRegularLoopDTO>();
    dto->loopContentId = loopContentId;
    dto->state = loop->state;
    dto->endTimeCondition = loop->endTimeCondition;
    dto->currentWave = loop->currentWave;
    dto->loopNameTid = loop->loopNameTid;
    return dto;
}

// Throws without exception, so a screen that reaches an operation the mock lacks stops there
// instead of going on with an invented value.
void Mock::ThrowNotImplemented() {
    throw InvalidOperationException("The operation is not implemented by the mock battle screen controller.");
}

// The module and the mock data are required because Start and Update dereference them without a
// check.
void MockUIHeroAbilitiesController::Describe(Fields<MockUIHeroAbilitiesController>& fields) {
    fields.Required("m_portraitsModule", &MockUIHeroAbilitiesController::m_portraitsModule);
    fields.Optional("m_mockSelectedLoop", &MockUIHeroAbilitiesController::m_mockSelectedLoop);
    fields.Required("m_mockData", &MockUIHeroAbilitiesController::m_mockData);
}

void MockUIHeroAbilitiesController::Start() {
    // The module is given its controller before it is asked to refresh portraits. The state passed
    // next is fixed as Running, whatever state the selected loop has in the mock data.
    m_portraitsModule->SetUp(m_mockData);
    m_portraitsModule->RefreshHeroPortraits(m_mockSelectedLoop, loops::SecondaryLoopState::Running);
}

void MockUIHeroAbilitiesController::Update() {
    // The braces build a fresh list from the mock's heroes on each update, so values altered while
    // the scene runs reach the portraits at the next one.
    m_portraitsModule->RefreshBattleData({m_mockData->heroesData.begin(), m_mockData->heroesData.end()});
}

}  // namespace kinfolds::ui
