/*
 * Answers two gRPC services from JSON files that are read again at each call: one tells a client
 * which content revision it should hold and hands out a revision's patches, the other lists
 * campaigns and experiments. Both content methods build their view with RevisionsOf, so a revision
 * that sync names can be fetched with getDeltas while the folder stays the same. The customizer
 * turns files into entries sorted by id, then drops the data that the client need not receive. No
 * content is kept between calls, so each answer reflects the folder as it was read.
 */
#include "server/rpc/delivery_services.h"

#include <fmt/format.h>

#include "base/numbers.h"
#include "content/framework/metadata.h"
#include "foundation/kernel/qs_numbers.h"
#include "server/rpc/services.h"

namespace kinfolds::server {
namespace {

using foundation::QsByte;
using SyncReply = qs::ContentSyncResponse;
using Entries = pb::RepeatedPtrField<qs::Cacheable>;

// A folder that cannot be opened gives an empty list, since the error code takes the place of an
// exception. The files come in whatever order the file system has them, so both callers sort
// through a map.
std::vector<Path> JsonFilesIn(const Path& folder) {
    std::vector<Path> files;
    std::error_code noFolder;
    for (const auto& entry : std::filesystem::directory_iterator(folder, noFolder)) {
        // Only the last extension counts, so "7.draft.json" is taken too.
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    }
    return files;
}

const std::string& IdOf(const qs::PlayerCampaign& campaign) {
    return campaign.id();
}
const std::string& IdOf(const qs::PlayerExperiment& experiment) {
    return experiment.campaign().id();
}

// In ascending order of id, on which the client relies.
template <class T>
void ListEntries(const Path& folder, Entries& entries) {
    // The map sorts by id and keeps one entry for each, so files that share an id end up as a
    // single entry.
    std::map<std::string, qs::Cacheable> byId;
    for (const Path& file : JsonFilesIn(folder)) {
        const std::string text = ReadFile(file);
        const T data = protocol::ParseJson<T>(text);
        qs::Cacheable& entry = byId[IdOf(data)];
        entry.mutable_header()->set_id(IdOf(data));
        // The checksum is of the file's text, not of the parsed message: a change of spaces alone
        // makes the client's copy count as stale.
        entry.mutable_header()->mutable_metadata()->set_crc(QsByte::Crc32(text));
        *entry.mutable_data() = protocol::Pack(data);
    }
    for (const auto& [id, entry] : byId)
        *entries.Add() = entry;
}

// Both id and checksum must match, so a client that holds an older text of the same entry is sent
// the data again.
bool IsHeld(const qs::CachedHeader& header, const qs::CachedRequest& held) {
    return std::any_of(held.requests().begin(), held.requests().end(), [&](const qs::CachedHeader& each) {
        return each.id() == header.id() && each.metadata().crc() == header.metadata().crc();
    });
}

}  // namespace

std::map<int, ContentEndpoint::Revision> ContentEndpoint::RevisionsOf(const qs::GamePublicVersion& gameVersion) const {
    const GameServer::ContentVersion& shipped = m_game.ShippedContent();
    // The dots make whole numbers compare: a shipped "1.23.4" starts with "1.23." but not with
    // "1.2.". The dot added at the end lets a shipped "1.23" match as well.
    if (!(shipped.gameVersion + ".").starts_with(fmt::format("{}.{}.", gameVersion.major(), gameVersion.minor())))
        return {};
    // The shipped revision keeps the defaults: it is active, and its patches are an empty JSON
    // object.
    std::map<int, Revision> revisions{{shipped.revision, {shipped.crc}}};
    for (const Path& file : JsonFilesIn(m_folder)) {
        // The stem is taken twice to drop both extensions: "7.draft.json" becomes "7.draft", then
        // "7", while "7" stays as it is.
        const auto number = TryParse<int>(file.stem().stem().string());
        // Files not named by a number are passed over, and so are those up to the shipped
        // revision, which therefore stays the first in the map.
        if (!number || *number <= shipped.revision) continue;
        const std::string text = ReadFile(file);
        revisions[*number] = {fmt::format("{:08X}", QsByte::Crc32(text)), file.stem().extension() != ".draft", text};
    }
    return revisions;
}

grpc::ServerUnaryReactor* ContentEndpoint::sync(grpc::CallbackServerContext* call,
                                                const qs::ContentSyncRequest* request, SyncReply* reply) {
    return Start(m_calls, *call, *request, *reply, [this, call, request, reply] {
        return Answer(m_calls.uses, *call, [&] {
            const auto revisions = RevisionsOf(request->gameversion());
            const auto named = revisions.find(request->revision());
            if (named == revisions.end()) {
                reply->set_status(SyncReply::VERSION_MISMATCH);
                return grpc::Status::OK;
            }
            // Searches from the highest revision down. It always finds one, since the map is not
            // empty here and the shipped revision is active, so the result can be dereferenced
            // below.
            const auto lastActive = std::find_if(revisions.rbegin(), revisions.rend(),
                                                 [](const auto& each) { return each.second.isActive; });
            // With 5 shipped, "6.json" and "7.draft.json", the last active is 6 and the last is 7:
            // with matching checksums, a client on 6 gets OK, and one on 5 or 7 gets UPDATE.
            const bool isCurrent = named->first == lastActive->first;
            if (named->second.crc != request->crc()) {
                reply->set_status(isCurrent ? SyncReply::CRC_MISMATCH : SyncReply::INVALID);
                return grpc::Status::OK;
            }
            reply->set_status(isCurrent ? SyncReply::OK : SyncReply::UPDATE);
            for (const auto& [field, revision] :
                 {std::pair{reply->mutable_last(), revisions.rbegin()}, {reply->mutable_lastactive(), lastActive}}) {
                field->set_delta(revision->first);
                field->set_crc(revision->second.crc);
            }
            return grpc::Status::OK;
        });
    });
}

grpc::ServerUnaryReactor* ContentEndpoint::getDeltas(grpc::CallbackServerContext* call, const qs::DeltaRequest* request,
                                                     qs::DeltaResponse* reply) {
    return Start(m_calls, *call, *request, *reply, [this, call, request, reply] {
        return Answer(m_calls.uses, *call, [&] {
            const auto revisions = RevisionsOf(request->gameversion());
            const auto target = revisions.find(request->torevision());
            if (target == revisions.end())
                return grpc::Status(grpc::StatusCode::NOT_FOUND, "There is no such revision.");
            protocol::ParseJsonInto(target->second.patches, *reply);
            return grpc::Status::OK;
        });
    });
}

grpc::ServerUnaryReactor* CustomizerEndpoint::customizer(grpc::CallbackServerContext* call,
                                                         const qs::CustomizerRequest* request,
                                                         qs::CustomizerResponse* reply) {
    return Start(m_calls, *call, *request, *reply, [this, call, request, reply] {
        return AnswerForAccount(m_game, m_calls.uses, *call, [&](const std::string&) {
            ListEntries<qs::PlayerCampaign>(m_folder / "campaigns", *reply->mutable_campaigns());
            ListEntries<qs::PlayerExperiment>(m_folder / "experiments", *reply->mutable_experiments());
            std::string headers;
            for (Entries* entries : {reply->mutable_campaigns(), reply->mutable_experiments()}) {
                for (qs::Cacheable& entry : *entries) {
                    // Only headers go into the fingerprint, so it is the same whether or not the
                    // data below is dropped. The sorted entries keep it from depending on the
                    // folder's order.
                    headers += entry.header().SerializeAsString();
                    // The header stays when the data goes, so the client still learns that the
                    // entry exists and which checksum it has.
                    if (request->customizationformat() == qs::CustomizerRequest::SLIM ||
                        IsHeld(entry.header(), request->fromcache()))
                        entry.clear_data();
                }
            }
            qs::CachedMetadata fingerprint;
            fingerprint.set_crc(QsByte::Crc32(headers));
            // In gRPC, a metadata key must end in "-bin" for its value to hold arbitrary bytes, as
            // a serialized message does.
            call->AddTrailingMetadata("cache-bin", fingerprint.SerializeAsString());
            return grpc::Status::OK;
        });
    });
}

}  // namespace kinfolds::server
