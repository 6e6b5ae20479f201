#include "launcher/game_launch.h"

#include "app/application/application_service.h"
#include "app/application/launch_options.h"
#include "app/register_types.h"
#include "base/format.h"
#include "device/cache/cache_manager.h"
#include "device/crash/crash_reporting_managers.h"
#include "devtools/cheats/developer_tools.h"
#include "devtools/simulator/register_simulator_types.h"
#include "engine/assets/assets.h"
#include "engine/scene/scene.h"
#include "network/core/service_manager.h"
#include "network/settings/settings_locator.h"
#include "platform/crash_reporting.h"
#include "platform/folders.h"

namespace kinfolds::launcher {
namespace {

// Accounts are kept by host. On a loopback address of its own, the built-in server's account is not mistaken for that
// of a server started apart on the same machine.
constexpr const char* kBuiltInHost = "127.0.0.2";

}  // namespace

void GameLaunch::RegisterTypes() {
    app::RegisterGameTypes();
    devtools::RegisterSimulatorTypes();
    devtools::RegisterCheatsTypes();
}

GameLaunch::GameLaunch(const Options& options)
    : m_serverOptions{platform::Folders::PersistentData() / "server", Format("{0}:0", kBuiltInHost), options.dev} {
    RegisterTypes();
    const std::string scene =
        engine::Assets::SceneAddress(options.scene.empty() ? app::ApplicationService::kFirstScene : options.scene);
    if (options.server.empty()) {
        StartServer();
    } else if (const auto address = network::ServerAddress::TryParse(options.server)) {
        network::NetworkSettingsLocator::OverrideServerAddress(address);
    } else {
        throw ArgumentException(Format("\"{0}\" is not of the form HOST:PORT.", options.server));
    }
    app::LaunchOptions::Current().tutorial = options.tutorial;
    if (options.dev) devtools::EnableDeveloperTools();
    engine::SceneManager::LoadScene(scene);
}

GameLaunch::~GameLaunch() {
    // Scene objects may use services as they end, so they go first.
    engine::SceneManager::LoadScene(app::ApplicationService::kEmptyScene);
    foundation::ServiceLocator::Instance().Destroy();
    network::ServiceManager::DestroyInstance();
    device::CacheManager::ResetInstance();
    device::FirebaseManager::ResetInstance(std::make_shared<platform::CrashReporting>());
}

void GameLaunch::StartServer() {
    if (m_server) return;
    m_server = std::make_unique<server::LocalServer>(m_serverOptions);
    m_serverOptions.listen = Format("{0}:{1}", m_server->Host(), m_server->Port());
    network::NetworkSettingsLocator::OverrideServerAddress(network::ServerAddress{m_server->Host(), m_server->Port()});
}

}  // namespace kinfolds::launcher
