/*
 * Starts a local server with or without a certificate and checks which clients get a game session
 * and which server options are refused. The fixture writes the key files into the engine's folder,
 * and Plays runs a whole client against a given server and then takes it down. The server address,
 * service manager and cache manager are process-wide, so they are reset to keep one run from
 * affecting the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/cache/cache_manager.h"
#include "device/prefs/qs_player_prefs.h"
#include "network/core/service_manager.h"
#include "network/facade/network_service_quastel.h"
#include "network/settings/settings_locator.h"
#include "server/local_server.h"
#include "support/engine/test_engine.h"
#include "support/platform/http_peer.h"

namespace kinfolds::app {
namespace {

// The shared server with a certificate and its key, and a player who reaches it through the built-in settings and an
// address given at launch.
class ServerTlsTest : public testing::Test {
protected:
    // The files must exist before a test builds a server from Secure(), since the server throws on
    // a key it cannot use.
    ServerTlsTest() {
        WriteFileAtomically(world.folder / "server.pem", own.certificate);
        WriteFileAtomically(world.folder / "server.key", own.key);
        prefs->SetInt(network::NetworkServiceQuastel::FirstLoginKey, 1);
    }
    // The override is static and would otherwise send later tests in this process to a server that
    // is gone.
    ~ServerTlsTest() override { network::NetworkSettingsLocator::OverrideServerAddress(std::nullopt); }

    server::LocalServer::Options Secure() const {
        // Port 0 lets the system pick a free port, which Plays then asks the server for.
        return {world.folder / "server", "127.0.0.1:0", false, world.folder / "server.pem",
                world.folder / "server.key"};
    }

    // Whether a game session starts.
    bool Plays(const server::LocalServer& server, bool tls, const std::string& trusted) {
        network::NetworkSettingsLocator::OverrideServerAddress(
            network::ServerAddress{"127.0.0.1", server.Port(), tls, trusted});
        auto created = network::NetworkServiceQuastel::CreateAsync(
            "1.0.0", {"Dev", network::Environment::EType::Dev, "", 0, "Dev.json"}, prefs);
        EXPECT_TRUE(world.RunUntil([&] { return created.IsCompleted(); }, 60));
        const auto network = created.Result();
        // A refused client shows only by no session starting, so each expected refusal takes the
        // full 15 s of this wait.
        const bool plays = world.RunUntil([&] { return network->HasGameSessionStarted(); }, 15);
        // The client is disposed before the singletons are reset, and the next call to Plays in
        // the same test then starts with new ones; only prefs carries over.
        network->Dispose();
        network::ServiceManager::DestroyInstance();
        device::CacheManager::ResetInstance();
        world.Step(2);
        return plays;
    }

    test::TestEngine world;
    test::TestCertificate own;
    test::TestCertificate other;
    std::shared_ptr<device::IQsPlayerPrefs> prefs = std::make_shared<device::QsPlayerPrefs_Memory>("network");
};

TEST_F(ServerTlsTest, AClientPlaysOnlyOverTlsAndOnlyWithATrustedCertificate) {
    const server::LocalServer server(Secure());
    EXPECT_FALSE(Plays(server, false, ""));
    EXPECT_FALSE(Plays(server, true, other.certificate));
    // The trusted text may hold several PEM certificates. The server's own comes second here, so a
    // client that read just the first would fail.
    EXPECT_TRUE(Plays(server, true, other.certificate + "\n" + own.certificate));
}

TEST_F(ServerTlsTest, LoopbackPlayStaysPlain) {
    const server::LocalServer server({world.folder / "server"});
    EXPECT_TRUE(Plays(server, false, ""));
}

TEST_F(ServerTlsTest, ACertificateNeedsItsOwnKeyAndBothMustBePem) {
    server::LocalServer::Options options = Secure();
    options.key.clear();
    EXPECT_THROW(server::LocalServer{options}, IoException);
    options = Secure();
    WriteFileAtomically(options.key, "not a key");
    EXPECT_THROW(server::LocalServer{options}, IoException);
    // This key is valid PEM but belongs to another certificate, so the pair has to be compared to
    // refuse it. The message is checked too, because the bad file above raises the same exception
    // type.
    WriteFileAtomically(options.key, other.key);
    try {
        server::LocalServer wrongKey(options);
        ADD_FAILURE() << "The key of another certificate was taken";
    } catch (const IoException& failure) {
        EXPECT_THAT(failure.what(), testing::HasSubstr("is not the private key of the certificate"));
    }
    // 65536 is one above the highest port, 65535; the address after it has no port at all.
    EXPECT_THROW(server::LocalServer({world.folder / "server", "127.0.0.1:65536"}), IoException);
    EXPECT_THROW(server::LocalServer({world.folder / "server", "127.0.0.1"}), IoException);
}

}  // namespace
}  // namespace kinfolds::app
