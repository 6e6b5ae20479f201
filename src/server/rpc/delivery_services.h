#pragma once

#include "server/game_server.h"
#include "server/rpc/connection_gate.h"
#include "velmora/quastel/protobuf/contentService.grpc.pb.h"
#include "velmora/quastel/protobuf/customizer.grpc.pb.h"

// Live content for development clients. Both services read their folder at every call, so publishing is writing a file.
namespace kinfolds::server {

// The shipped content is the first active revision. "revisions/7.json" publishes revision 7 and "7.draft.json" holds it
// back from players; each is a DeltaResponse in JSON, relative to the shipped tables.
class ContentEndpoint final : public qs::ContentService::Service {
public:
    ContentEndpoint(const GameServer& game, const Path& dataFolder, ConnectionUses& uses)
        : m_game(game), m_folder(dataFolder / "revisions"), m_uses(uses) {}

    grpc::Status sync(grpc::ServerContext* call, const qs::ContentSyncRequest* request,
                      qs::ContentSyncResponse* reply) override;
    grpc::Status getDeltas(grpc::ServerContext* call, const qs::DeltaRequest* request,
                           qs::DeltaResponse* reply) override;

private:
    struct Revision {
        std::string crc;
        bool isActive = true;
        std::string patches = "{}";
    };

    // None for another game version.
    std::map<int, Revision> RevisionsOf(const qs::GamePublicVersion& gameVersion) const;

    const GameServer& m_game;
    Path m_folder;
    ConnectionUses& m_uses;
};

// Every player gets every PlayerCampaign in "campaigns/" and every PlayerExperiment in "experiments/", one to a JSON
// file.
class CustomizerEndpoint final : public qs::CustomizerService::Service {
public:
    CustomizerEndpoint(GameServer& game, Path dataFolder, ConnectionUses& uses)
        : m_game(game), m_folder(std::move(dataFolder)), m_uses(uses) {}

    grpc::Status customizer(grpc::ServerContext* call, const qs::CustomizerRequest* request,
                            qs::CustomizerResponse* reply) override;

private:
    GameServer& m_game;
    Path m_folder;
    ConnectionUses& m_uses;
};

}  // namespace kinfolds::server
