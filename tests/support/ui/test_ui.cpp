/*
 * Builds a UI service for tests on top of a running test engine. The constructor registers types,
 * fills the gaps in the service locator, registers the new UI service and steps the engine once. A
 * messenger must already be in the locator, because it is fetched and not created here. Opening a
 * screen then advances engine time before the screen is handed back.
 */
#include "support/ui/test_ui.h"

#include "analytics/analytics_service.h"
#include "content/catalog/consumer_content_catalog.h"
#include "device/assets/asset_refs_service.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/localization/localization_service.h"
#include "foundation/register_types.h"
#include "state/content/content_service.h"
#include "ui/framework/back_button.h"
#include "ui/register_types.h"
#include "ui/text/qs_text.h"

namespace kinfolds::test {
namespace {

using foundation::ServiceLocator;

// Returns the registered service, or registers a new one. The arguments are evaluated before the
// call in either case, so the camera rig below is spawned even when a camera service is already
// there.
template <class Interface, class Service, class... Args>
std::shared_ptr<Interface> Ensure(Args&&... args) {
    ServiceLocator& locator = ServiceLocator::Instance();
    if (locator.IsRegistered<Interface>()) return locator.Get<Interface>();
    return locator.Register<Interface>(std::make_shared<Service>(std::forward<Args>(args)...));
}

constexpr const char* kCameras = R"(
CameraReferences: {m_sceneCamera: Scene, m_uiCamera: Interface, m_battleDarkCamera: Darkening}
children:
  Scene: {Camera: {depth: 0}}
  Darkening: {Camera: {depth: 1, layers: [UI]}}
  Interface: {Camera: {depth: 2, orthographic: true, layers: [UI]}})";

}  // namespace

TestUi::TestUi(TestEngine& testEngine) : m_engine(testEngine) {
    foundation::RegisterFoundationTypes();
    ui::RegisterUiTypes();
    ui::QsText::Setup(foundation::CurrentLocaliser());

    ServiceLocator& locator = ServiceLocator::Instance();
    // Kept in a variable because the camera service and the UI service must share the same events
    // object.
    const auto events = Ensure<foundation::IEngineEventsService, foundation::EngineEventsServiceDummy>();
    Ensure<foundation::ICameraService, foundation::CameraService>(
        m_engine.Spawn(kCameras)->GetComponent<foundation::CameraReferences>(), events);
    // Registered under its concrete type, so the public member and the locator give the same
    // object.
    features = Ensure<state::FeatureService, state::FeatureService>(std::make_shared<state::FeatureServiceSettings>());
    service = std::make_shared<ui::UIService>(
        Ensure<device::IAssetRefsService, device::QsAssetRefsService>(foundation::QsLogger::Instance()),
        locator.Get<foundation::IMessengerService>(), events,
        Ensure<analytics::IAnalyticsService, analytics::AnalyticsServiceDummy>(),
        Ensure<ui::IBackButtonService, ui::BackButtonService>(),
        engine::Assets::Load<ui::UISettings>(ui::UISettings::kAddress));
    locator.Register<ui::IUIService>(service);

    // Content is optional: without a content service the UI gets a null currency table.
    const bool hasContent = locator.IsRegistered<state::IContentService>();
    service->InjectAdditionalDependencies(hasContent ? locator.Get<state::IContentService>()->catalog()->CurrencyTable()
                                                     : nullptr);
    m_engine.Step();
}

engine::Ref<ui::Screen> TestUi::Open(const std::string& screenId, ui::ScreenParametersPtr parameters) {
    service->OpenScreen(screenId, std::move(parameters));
    // These 0.4 seconds count for whatever else is running, such as a timed action that a test has
    // started before.
    m_engine.Run(0.4);
    return service->GetScreen(screenId);
}

}  // namespace kinfolds::test
