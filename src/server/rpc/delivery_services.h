#pragma once

#include "server/game_server.h"
#include "server/rpc/services.h"
#include "velmora/quastel/protobuf/contentService.grpc.pb.h"
#include "velmora/quastel/protobuf/customizer.grpc.pb.h"

// Live content for development clients. Both services read their folder at every call, so publishing is writing a file.
namespace kinfolds::server {

// The shipped content is the first active revision. "revisions/7.json" publishes revision 7 and "7.draft.json" holds it
// back from players; each is a DeltaResponse in JSON, relative to the shipped tables.
class ContentEndpoint final : public qs::ContentService::CallbackService {
public:
    ContentEndpoint(const GameServer& game, const Path& dataFolder, Calls& calls)
        : m_game(game), m_folder(dataFolder / "revisions"), m_calls(calls) {}

    grpc::ServerUnaryReactor* sync(grpc::CallbackServerContext* call, const qs::ContentSyncRequest* request,
                                   qs::ContentSyncResponse* reply) override;
    grpc::ServerUnaryReactor* getDeltas(grpc::CallbackServerContext* call, const qs::DeltaRequest* request,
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
    Calls& m_calls;
};

// Every player gets every PlayerCampaign in "campaigns/" and every PlayerExperiment in "experiments/", one to a JSON
// file.
class CustomizerEndpoint final : public qs::CustomizerService::CallbackService {
public:
    CustomizerEndpoint(GameServer& game, Path dataFolder, Calls& calls)
        : m_game(game), m_folder(std::move(dataFolder)), m_calls(calls) {}

    grpc::ServerUnaryReactor* customizer(grpc::CallbackServerContext* call, const qs::CustomizerRequest* request,
                                         qs::CustomizerResponse* reply) override;

private:
    GameServer& m_game;
    Path m_folder;
    Calls& m_calls;
};

}  // namespace kinfolds::server
