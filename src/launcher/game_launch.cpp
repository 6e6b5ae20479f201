#include "launcher/game_launch.h"

#include <malloc.h>

#include "app/application/application_service.h"
#include "app/application/launch_options.h"
#include "app/register_types.h"
#include "base/console.h"
#include "base/format.h"
#include "base/text.h"
#include "base/unusable_files.h"
#include "content/framework/content_exceptions.h"
#include "device/cache/cache_manager.h"
#include "device/crash/crash_reporting_managers.h"
#include "devtools/cheats/developer_tools.h"
#include "devtools/simulator/register_simulator_types.h"
#include "engine/assets/assets.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene.h"
#include "engine/ui/text/font.h"
#include "network/core/service_manager.h"
#include "network/services/auth_service.h"
#include "network/settings/settings_locator.h"
#include "platform/crash_reporting.h"
#include "platform/credential_store.h"
#include "platform/folders.h"
#include "server/game_server.h"
#include "server/storage/database.h"

namespace kinfolds::launcher {
namespace {

// Accounts are kept by host. On a loopback address of its own, the built-in server's account is not mistaken for that
// of a server started apart on the same machine.
constexpr const char* kBuiltInHost = "127.0.0.2";

// Where Debian and its kin, and then the Red Hat family, keep the authorities that the system trusts.
constexpr std::array kSystemAuthorities = {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"};

// The file's authorities, and the system's besides.
std::string TrustedCertificates(const Path& file) {
    std::string trusted;
    if (!file.empty()) {
        const auto given = TryReadFile(file);
        if (!given || !ContainsText(*given, "-----BEGIN CERTIFICATE-----"))
            throw ArgumentException(Format("{0} holds no PEM certificate.", file.string()));
        trusted = *given + "\n";
    }
    for (const char* system : kSystemAuthorities) {
        if (const auto authorities = TryReadFile(system)) return trusted + *authorities;
    }
    return trusted;
}

// By default every thread that allocates gets a heap of its own, up to eight per core. The game runs dozens of threads
// (the drawing driver's, the workers, the server's), and memory that one worker frees stays with its heap, so a start
// would keep many part-empty heaps. A few shared ones serve the same threads with less room.
constexpr int kHeaps = 2;
// Blocks from this size on are mapped apart and given back whole when freed. By default the size grows to that of the
// largest such block freed, a loading picture, and the pictures decoded after it would leave the heap with holes that
// it keeps; the same holds for the free space at its top that it gives back.
constexpr int kMappedBlock = 128 * 1024;

}  // namespace

void GameLaunch::ShareHeaps() {
    mallopt(M_ARENA_MAX, kHeaps);
    mallopt(M_MMAP_THRESHOLD, kMappedBlock);
    mallopt(M_TRIM_THRESHOLD, kMappedBlock);
}

void GameLaunch::RegisterTypes() {
    app::RegisterGameTypes();
    devtools::RegisterSimulatorTypes();
    devtools::RegisterCheatsTypes();
}

GameLaunch::GameLaunch(const Options& options)
    : m_serverOptions{platform::Folders::PersistentData() / "server", Format("{0}:0", kBuiltInHost), options.dev} {
    // The first loading picture needs it, to find the pictures that an earlier run has drawn.
    engine::Assets::ReadFingerprintAhead();
    engine::Font::RenderCommonAhead();
    RegisterTypes();
    // Opening the store keeps a damaged file aside, before anything can save over it.
    if (const auto keptAside = platform::CredentialStore(platform::Folders::PersistentData()).KeptAside())
        app::LaunchOptions::Current().notice = {"TID_ACCOUNT_DAMAGED_TITLE", "TID_ACCOUNT_DAMAGED_TEXT",
                                                keptAside->string()};
    const std::string scene =
        engine::Assets::SceneAddress(options.scene.empty() ? app::ApplicationService::kFirstScene : options.scene);
    if (options.server.empty()) {
        BeginServerStart();
    } else if (auto address = network::ServerAddress::TryParse(options.server)) {
        address->tls = options.tls || !options.trustedCertificates.empty();
        if (address->tls) address->trustedCertificates = TrustedCertificates(options.trustedCertificates);
        network::NetworkSettingsLocator::OverrideServerAddress(address);
    } else {
        throw ArgumentException(Format("\"{0}\" is not of the form HOST:PORT.", options.server));
    }
    app::LaunchOptions::Current().tutorial = options.tutorial;
    if (options.dev) devtools::EnableDeveloperTools();
    engine::SceneManager::LoadScene(scene);
}

GameLaunch::~GameLaunch() {
    try {
        FinishServerStart();
    } catch (const content::ContentException&) {
        // Told already, as the start-up tells all content that it cannot use.
    } catch (...) {
        Console::Failure(std::current_exception());
    }
    // Scene objects may use services as they end, so they go first.
    engine::SceneManager::LoadScene(app::ApplicationService::kEmptyScene);
    foundation::ServiceLocator::Instance().Destroy();
    network::ServiceManager::DestroyInstance();
    device::CacheManager::ResetInstance();
    device::FirebaseManager::ResetInstance(std::make_shared<platform::CrashReporting>());
}

server::LocalServer* GameLaunch::Server() {
    FinishServerStart();
    return m_server.get();
}

void GameLaunch::StopServer() {
    FinishServerStart();
    m_server.reset();
}

void GameLaunch::ThrowIfServerFailed() const {
    if (m_serverFailure) std::rethrow_exception(m_serverFailure);
}

void GameLaunch::ThrowIfContentUnusable() {
    if (const auto& problem = app::LaunchOptions::Current().unusableContent)
        throw Exception("The game's data cannot be used: " + *problem);
}

void GameLaunch::StartServer() {
    BeginServerStart();
    FinishServerStart();
}

// The stored account of the built-in server, if there is one.
std::optional<qs::AccountCredentials> GameLaunch::StoredAccount() {
    const auto [id, secret] = network::AuthCredentialsUtils::LoadCredentialsFromPrefs(kBuiltInHost);
    if (id.value_or("").empty() || secret.value_or("").empty()) return std::nullopt;
    qs::AccountCredentials credentials;
    credentials.set_id(*id);
    credentials.set_secret(*secret);
    return credentials;
}

GameLaunch::StartedServer GameLaunch::OpenServer(const server::LocalServer::Options& options,
                                                 const std::optional<qs::AccountCredentials>& account) {
    StartedServer started;
    // The file's own check reads its pages, not whether its indexes agree with its rows: a damaged index first shows
    // when the account logs in.
    const auto open = [&] {
        started.server = std::make_unique<server::LocalServer>(options);
        started.accountLost = account && !started.server->Game().LogIn(*account);
    };
    try {
        open();
    } catch (const server::DamagedDatabaseException& failure) {
        // The server lets go of the file before it is moved.
        started.server.reset();
        started.keptAside = server::Database::KeepAside(options.dataFolder);
        Console::Warning(Format("{0} It is kept as {1}.", failure.what(), started.keptAside->string()));
        open();
    }
    return started;
}

void GameLaunch::BeginServerStart() {
    if (m_server || m_serverStart.valid()) return;
    m_serverStart = std::async(std::launch::async, &GameLaunch::OpenServer, m_serverOptions, StoredAccount());
    network::NetworkSettingsLocator::AwaitServerAddress([this] { FinishServerStart(); });
}

void GameLaunch::FinishServerStart() {
    if (!m_serverStart.valid()) return;
    StartedServer started;
    try {
        started = m_serverStart.get();
    } catch (const content::ContentException& failure) {
        // The built-in server refuses the game's own data, which the start-up tells as it tells any content that it
        // cannot use, with a button that quits; every later start-up meets it again.
        UnusableFiles::Tell(failure.what());
        network::NetworkSettingsLocator::AwaitServerAddress(
            [failure = std::current_exception()] { std::rethrow_exception(failure); });
        throw;
    } catch (...) {
        // Every later start-up fails for the same reason, rather than looking for the settings' own servers, and the
        // game ends after this frame.
        m_serverFailure = std::current_exception();
        network::NetworkSettingsLocator::AwaitServerAddress(
            [failure = m_serverFailure] { std::rethrow_exception(failure); });
        if (!engine::Engine::Exists()) throw;
        // The program says why in one line as it ends (ThrowIfServerFailed); the start-up that waited for the server
        // only stops, rather than printing the same reason before that line.
        Console::Info(Format("The built-in server could not start: {0}", MessageOf(m_serverFailure)));
        engine::Engine::Get().RequestQuit();
        throw OperationCanceledException();
    }
    m_server = std::move(started.server);
    m_serverOptions.listen = Format("{0}:{1}", m_server->Host(), m_server->Port());
    network::NetworkSettingsLocator::OverrideServerAddress(network::ServerAddress{m_server->Host(), m_server->Port()});
    if (started.accountLost) ForgetLostAccount(started.keptAside);
}

// An account that the server does not know could only ever be refused, and each refusal would restart the game into
// the next one. The player is told, and starts a new account.
void GameLaunch::ForgetLostAccount(const std::optional<Path>& keptAside) {
    network::AuthCredentialsUtils::ClearStoredCredentialsFromPrefs(kBuiltInHost);
    app::LaunchOptions::Current().notice =
        keptAside ? app::LaunchOptions::Notice{"TID_SAVED_GAME_DAMAGED_TITLE", "TID_SAVED_GAME_DAMAGED_TEXT",
                                               keptAside->string()}
                  : app::LaunchOptions::Notice{"TID_SAVED_GAME_MISSING_TITLE", "TID_SAVED_GAME_MISSING_TEXT",
                                               (m_serverOptions.dataFolder / "server.db").string()};
}

}  // namespace kinfolds::launcher
