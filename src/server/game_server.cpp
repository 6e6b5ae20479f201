#include "server/game_server.h"

#include "base/collections.h"
#include "content/content_set.h"
#include "content/framework/metadata.h"
#include "server/game/population.h"

namespace kinfolds::server {
namespace {

using Outcome = PacketResult::Outcome;

PacketResult Replay(const Accounts::Session& session) {
    PacketResult result{session.lastRefusal.empty() ? Outcome::Done : Outcome::Refused, {}, session.lastRefusal};
    if (!result.response.ParseFromString(*session.lastReply)) throw IoException("The stored reply is damaged.");
    return result;
}

GameServer::ContentVersion VersionOf(const content::IContentCatalog& catalog) {
    const content::IMetadataDefinition* metadata = catalog.MetadataTable()->GetDefinition(1);
    if (!metadata) return {};
    return {metadata->GameVersion(), metadata->Revision(), metadata->Crc()};
}

}  // namespace

GameServer::GameServer(const Path& dataFolder, bool dev)
    : m_database(dataFolder),
      m_catalog(content::ContentUtils::CreateContentServiceWithGameContent()->Catalog()),
      m_shippedContent(VersionOf(*m_catalog)),
      m_handlers(dev) {
    WithRecords("", [](ActionContext& context) {
        context.store.ListKinfoldLooks();
        SettleTownsfolk(context);
    });
}

void GameServer::WithRecords(const std::string& accountId, const std::function<void(ActionContext&)>& work) {
    const std::scoped_lock lock(m_mutex);
    m_database.Transaction([&] {
        ActionContext context{*m_catalog, RecordStore(m_database), accountId};
        work(context);
        context.store.Save();
    });
}

qs::AccountCredentials GameServer::CreateAccount() {
    qs::AccountCredentials credentials;
    WithRecords("", [&](ActionContext& context) {
        credentials.set_id(CreatePlayer(context).id());
        credentials.set_secret(m_accounts.Create(credentials.id()));
    });
    return credentials;
}

std::optional<std::string> GameServer::LogIn(const qs::AccountCredentials& credentials) {
    const std::scoped_lock lock(m_mutex);
    return m_accounts.LogIn(credentials.id(), credentials.secret());
}

std::optional<std::string> GameServer::AccountOf(const std::string& loginToken) {
    const std::scoped_lock lock(m_mutex);
    return m_accounts.FindByLoginToken(loginToken);
}

qs::SessionResponse GameServer::StartSession(const std::string& accountId) {
    const std::scoped_lock lock(m_mutex);
    const Accounts::Session session = m_accounts.StartSession(accountId);
    qs::SessionResponse response;
    response.set_sessionid(session.id);
    response.set_sessiontoken(session.token);
    response.set_nextpacketid(session.nextPacketId);
    return response;
}

PacketResult GameServer::Execute(const std::string& accountId, const std::string& sessionToken,
                                 const qs::PacketRequest& packet) {
    const std::scoped_lock lock(m_mutex);
    const auto session = m_accounts.FindSession(accountId, sessionToken);
    if (!session) return {Outcome::NoSession};
    if (ShouldDrop(*session, packet)) return {Outcome::Dropped};
    if (session->lastReply && packet.packetid() == session->nextPacketId - 1) return Replay(*session);
    if (packet.packetid() != session->nextPacketId) return {Outcome::WrongPacketId};

    PacketResult result;
    m_database.Transaction([&] { result = RunPacket(*session, packet); });
    return result;
}

PacketResult GameServer::RunPacket(const Accounts::Session& session, const qs::PacketRequest& packet) {
    PacketResult result;
    try {
        for (const qs::ActionRequest& action : packet.actions()) {
            RefuseUnless(!TakeFault(action.name(), Fault::Refuse), "The action was refused on purpose.");
            qs::ActionResponse reply;
            reply.set_name(action.name());
            WithRecords(session.accountId, [&](ActionContext& context) {
                *reply.mutable_response() = m_handlers.Run(context, action.name(), action.args());
            });
            *result.response.add_actions() = std::move(reply);
        }
    } catch (const IoException&) {
        throw;
    } catch (const std::exception& failure) {
        result.outcome = Outcome::Refused;
        result.reason = failure.what();
    }
    // When the very first action fails the client uses the packet's id again.
    const bool used = result.outcome == Outcome::Done || result.response.actions_size() > 0;
    result.response.set_packetid(packet.packetid());
    result.response.set_nextpacketid(session.nextPacketId + (used ? 1 : 0));
    if (used) m_accounts.RecordPacket(session, result.response.SerializeAsString(), result.reason);
    return result;
}

void GameServer::InjectFault(const std::string& action, Fault fault) {
    const std::scoped_lock lock(m_mutex);
    m_faults.emplace_back(action, fault);
}

bool GameServer::TakeFault(const std::string& action, Fault fault) {
    return RemoveFirst(m_faults, std::pair(action, fault));
}

bool GameServer::ShouldDrop(const Accounts::Session& session, const qs::PacketRequest& packet) {
    for (const qs::ActionRequest& action : packet.actions()) {
        if (TakeFault(action.name(), Fault::Drop)) m_deafSession = session.token;
    }
    return session.token == m_deafSession;
}

}  // namespace kinfolds::server
