/*
 * Builds fixed protobuf answers that stand in for the content and customizer servers. Row turns
 * named values into a content row, Patch and File wrap rows into a delta or a full table, and
 * Campaign and the experiment builders put patches on a schedule. SyncStatusFor picks a status
 * from the request's revision, checksum and game version, and GetContentSyncResponse adds the
 * revisions that go with it. Nothing is stored between calls, so an answer depends on the request
 * and, where dates are involved, on the clock.
 */
#include "network/services/delivery_mock_data.h"

#include <variant>

#include "protocol/messages.h"

namespace kinfolds::network {
namespace {

using Columns = std::vector<std::pair<std::string, std::variant<int, std::string>>>;
using protocol::ToTimestamp;

constexpr char kHeroCooldown[] = "changeHeroCooldownSecs";
constexpr char kBotCooldown[] = "changeBotCooldownSecs";

// The type of a value decides which field of the cell is set: {"price", 8} fills long_, {"name",
// "awesomeProduct"} fills string. A name listed twice ends up in the same cell.
qs::ContentRow Row(const Columns& columns) {
    qs::ContentRow row;
    for (const auto& [name, value] : columns) {
        qs::ContentValue& cell = (*row.mutable_column())[name];
        std::holds_alternative<int>(value) ? cell.set_long_(std::get<int>(value))
                                           : cell.set_string(std::get<std::string>(value));
    }
    return row;
}

// The sku is the key of the patch map, so a row needs only the columns it sets; a row given to
// File carries its sku as a column.
qs::DeltaPatch Patch(const std::string& file, const std::map<std::string, Columns>& rows) {
    qs::DeltaPatch patch;
    patch.set_file(file);
    for (const auto& [sku, columns] : rows)
        (*patch.mutable_patch())[sku] = Row(columns);
    return patch;
}

qs::DeltaPatch MainLoopPatch(const Columns& columns) {
    return Patch("settingsMainLoop", {{"settings_ml_default", columns}});
}

qs::ContentFile File(const std::string& fileName, const std::vector<Columns>& rows) {
    qs::ContentFile file;
    file.set_filename(fileName);
    for (const Columns& columns : rows)
        *file.add_row() = Row(columns);
    return file;
}

void SetRevision(qs::ContentSyncResponse::DeltaSync& revision, int delta, const char* crc) {
    revision.set_delta(delta);
    revision.set_crc(crc);
}

// The order of the checks decides when a request matches several. The wrong checksum comes first
// and so needs no game version: with revision 2 it gives CRC_MISMATCH, with another revision
// INVALID. Revision 4 gives VERSION_MISMATCH even for the inactive major version 2.
std::optional<qs::ContentSyncResponse::Status> SyncStatusFor(const qs::ContentSyncRequest& request) {
    using namespace TestValues;
    using Response = qs::ContentSyncResponse;
    const int revision = request.revision();
    if (request.crc() == WrongCrc) return revision == LastActiveDelta ? Response::CRC_MISMATCH : Response::INVALID;
    protocol::Require(request.has_gameversion(), "gameVersion");
    if (request.gameversion().major() == WrongGameVersionMajor || revision == WrongDelta)
        return Response::VERSION_MISMATCH;
    if (request.gameversion().major() == InactiveGameVersionMajor) return Response::INACTIVE;
    // Being ahead counts like being behind: revisions 1 and 3 both get UPDATE, and only the active
    // revision 2 gets OK. A number such as 7 falls through to no answer.
    if (revision == OldDelta || revision == LastDelta) return Response::UPDATE;
    if (revision == LastActiveDelta) return Response::OK;
    return std::nullopt;
}

// The start of the local day that many days from today.
DateTime Day(int days) {
    // The days are counted on the local calendar, and only the result is converted to universal
    // time.
    return DateTime::Now().Date().AddDays(days).ToUniversalTime();
}

qs::PlayerCampaign Campaign(const std::string& id, const Columns& columns, DateTime start, DateTime end,
                            const std::string& targeting = {}) {
    qs::PlayerCampaign campaign;
    campaign.set_id(id);
    *campaign.mutable_customization()->add_content() = MainLoopPatch(columns);
    *campaign.mutable_schedule()->mutable_start() = ToTimestamp(start);
    *campaign.mutable_schedule()->mutable_end() = ToTimestamp(end);
    if (!targeting.empty()) campaign.mutable_targeting()->set_json(targeting);
    return campaign;
}

qs::PlayerExperiment AssignedExperiment() {
    qs::PlayerExperiment experiment;
    *experiment.mutable_campaign() = Campaign("e1", {{kBotCooldown, 5}}, Day(-3), Day(3));
    experiment.set_groupassignation("B");
    return experiment;
}

qs::PlayerExperiment DrawnExperiment() {
    qs::PlayerExperiment experiment;
    *experiment.mutable_campaign() =
        Campaign("e1_offline", {{kBotCooldown, 5}}, Day(-3), Day(3), "targeting: { moneySpent: { $lt: 20 } }");
    // The weights add up to 100. Each group gets a copy of the campaign's customization, so the
    // bot cooldown is 5 whichever group is drawn.
    for (const auto& [code, weight] : {std::pair{"A", 40}, {"B", 30}, {"C", 30}}) {
        qs::Group& group = *experiment.mutable_groupdefinitions()->add_groups();
        group.set_code(code);
        group.set_weight(weight);
        *group.mutable_customization() = experiment.campaign().customization();
    }
    return experiment;
}

}  // namespace

std::optional<qs::ContentSyncResponse> GetContentSyncResponse(const qs::ContentSyncRequest& request) {
    const auto status = SyncStatusFor(request);
    if (!status) return std::nullopt;
    qs::ContentSyncResponse response;
    response.set_status(*status);
    // OK and UPDATE carry both the active and the latest revision, INACTIVE only the latest, and
    // the remaining statuses neither.
    const bool namesActive = status == qs::ContentSyncResponse::OK || status == qs::ContentSyncResponse::UPDATE;
    if (namesActive)
        SetRevision(*response.mutable_lastactive(), TestValues::LastActiveDelta, TestValues::LastActiveCrc);
    if (namesActive || status == qs::ContentSyncResponse::INACTIVE)
        SetRevision(*response.mutable_last(), TestValues::LastDelta, TestValues::LastCrc);
    return response;
}

// Measured against the rows of GetContentResponse, these patches take hero_0000 from 10 and 50
// energy to 5 and 40, and the price of shop_0001 from 20 to 8. The maxEnergy of hero_0001 is not
// named in its patch row.
qs::DeltaResponse GetDeltasResponse() {
    qs::DeltaResponse response;
    *response.add_patches() = MainLoopPatch({{kHeroCooldown, 10000}, {kBotCooldown, 2000}});
    *response.add_patches() = Patch(
        "heroes", {{"hero_0000", {{"initialEnergy", 5}, {"maxEnergy", 40}}}, {"hero_0001", {{"initialEnergy", 20}}}});
    *response.add_patches() =
        Patch("shopItems", {{"shop_0000", {{"name", "awesomeProduct"}}}, {"shop_0001", {{"price", 8}}}});
    return response;
}

qs::ContentResponse GetContentResponse() {
    qs::ContentResponse response;
    *response.add_content() =
        File("settingsMainLoop",
             {{{"id", 290001}, {"sku", "settings_ml_default"}, {kHeroCooldown, 25000}, {kBotCooldown, 3000}}});
    *response.add_content() =
        File("heroes", {{{"id", 270000}, {"sku", "hero_0000"}, {"initialEnergy", 10}, {"maxEnergy", 50}},
                        {{"id", 270001}, {"sku", "hero_0001"}, {"initialEnergy", 20}, {"maxEnergy", 80}}});
    *response.add_content() =
        File("shopItems", {{{"id", 280000}, {"sku", "shop_0000"}, {"name", "ShopItem AAA"}, {"price", 10}},
                           {{"id", 280001}, {"sku", "shop_0001"}, {"name", "ShopItem BBB"}, {"price", 20}}});
    return response;
}

qs::CustomizerResponse GetCustomizerResponse(qs::CustomizerRequest::CustomizationFormat format) {
    const DateTime now = DateTime::UtcNow();
    // The header is filled in either way; the packed message follows only for DETAILED. The
    // checksums are constants while the modification time is that of the call, so a repeated
    // request shows a new time under an unchanged checksum.
    const auto fill = [&](qs::Cacheable* entry, const std::string& id, int crc, const pb::Message& data) {
        entry->mutable_header()->set_id(id);
        entry->mutable_header()->mutable_metadata()->set_crc(crc);
        *entry->mutable_header()->mutable_metadata()->mutable_modifiedat() = ToTimestamp(now);
        if (format == qs::CustomizerRequest::DETAILED) entry->mutable_data()->PackFrom(data);
    };
    qs::CustomizerResponse response;
    const auto addCampaign = [&](int crc, const qs::PlayerCampaign& campaign) {
        fill(response.add_campaigns(), campaign.id(), crc, campaign);
    };
    const Columns longCooldowns = {{kHeroCooldown, 10000}, {kBotCooldown, 2000}};
    addCampaign(1111, Campaign("c1", longCooldowns, Day(-5), Day(10)));
    addCampaign(1112,
                Campaign("c1_offline", longCooldowns, Day(-5), Day(10), "targeting: { moneySpent: { $gt: 10 } }"));
    // c2 starts three minutes after the call and c3 ends five minutes after it, so both times move
    // with each new request.
    addCampaign(2222, Campaign("c2", {{kHeroCooldown, 20}, {kBotCooldown, 30}}, now.AddMinutes(3), Day(5)));
    addCampaign(3333, Campaign("c3", {{kHeroCooldown, 500}}, Day(-1), now.AddMinutes(5)));
    for (const auto& experiment : {AssignedExperiment(), DrawnExperiment()})
        fill(response.add_experiments(), experiment.campaign().id(), 1111, experiment);
    return response;
}

qs::CachedMetadata GetCustomizerResponseMetadata(const std::optional<qs::CachedMetadata>& requestMetadata) {
    constexpr int kCrcMock1 = 123456;
    constexpr int kCrcMock2 = 112233;
    qs::CachedMetadata metadata;
    // Without metadata, or with a checksum other than 123456, the answer is 123456; an echoed
    // 123456 is answered with 112233.
    metadata.set_crc(requestMetadata && requestMetadata->crc() == kCrcMock1 ? kCrcMock2 : kCrcMock1);
    *metadata.mutable_modifiedat() = ToTimestamp(Day(-1));
    return metadata;
}

}  // namespace kinfolds::network
