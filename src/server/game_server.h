#pragma once

#include <mutex>

#include "server/actions/action_handlers.h"
#include "server/local_server.h"
#include "server/storage/accounts.h"
#include "velmora/quastel/protobuf/authService.pb.h"
#include "velmora/quastel/protobuf/gameService.pb.h"

namespace kinfolds::server {

// How a packet ended.
struct PacketResult {
    enum class Outcome { Done, Refused, NoSession, WrongPacketId, Dropped };

    Outcome outcome = Outcome::Done;
    // The replies of the actions that ran, also when a later one was refused.
    qs::PacketResponse response;
    std::string reason;
};

// The server without its transport. Any thread may call; calls take turns.
//
// A packet's effects and its reply are committed together before the reply is given out, so a packet that is sent
// again gets the same reply and changes nothing. An action that fails leaves no trace and ends its packet.
class GameServer {
public:
    struct ContentVersion {
        std::string gameVersion;
        int revision = 0;
        std::string crc;
    };

    GameServer(const Path& dataFolder, bool dev);

    const ContentVersion& ShippedContent() const { return m_shippedContent; }

    qs::AccountCredentials CreateAccount();
    std::optional<std::string> LogIn(const qs::AccountCredentials& credentials);
    std::optional<std::string> AccountOf(const std::string& loginToken);
    qs::SessionResponse StartSession(const std::string& accountId);
    PacketResult Execute(const std::string& accountId, const std::string& sessionToken,
                         const qs::PacketRequest& packet);

    void InjectFault(const std::string& action, Fault fault);
    // Runs the work, as an action of that account would run, and saves what it changed.
    void WithRecords(const std::string& accountId, const std::function<void(ActionContext&)>& work);

private:
    PacketResult RunPacket(const Accounts::Session& session, const qs::PacketRequest& packet);
    bool TakeFault(const std::string& action, Fault fault);
    bool ShouldDrop(const Accounts::Session& session, const qs::PacketRequest& packet);

    std::recursive_mutex m_mutex;
    Database m_database;
    Accounts m_accounts{m_database};
    std::shared_ptr<const content::IConsumerContentCatalog> m_catalog;
    ContentVersion m_shippedContent;
    ActionHandlers m_handlers;
    std::vector<std::pair<std::string, Fault>> m_faults;
    std::string m_deafSession;
};

}  // namespace kinfolds::server
