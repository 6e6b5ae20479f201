/*
 * Keeps the player's gear in two indexes, by instance id and by content id, that share the same
 * objects. Pieces read from text or received from the server all end up in the AddGear overload
 * that takes a sku, which fills both indexes, and RemoveGear takes a piece out of both. Type,
 * role, rarity and faction are looked up in the content catalog and not saved, so the content
 * service must be available before gear is read or added. The setters throw for an unknown
 * instance id.
 */
#include "state/records/persistence_data_gear.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/gear_rarity.h"
#include "foundation/kernel/logging/log_channels.h"
#include "gear/gearActions.pb.h"
#include "state/content/content_service.h"
#include "state/records/record_support.h"
#include "state/rules/content_rows.h"
#include "state/rules/gear_rules.h"

namespace kinfolds::state {
namespace {

using foundation::LogChannels;
using GearPtr = PersistenceDataGear::GearPtr;

Substats SubstatsOf(const rpc::dtos::gear::GearDTO& gear) {
    Substats substats;
    for (const auto& substat : gear.substats()) {
        // If a substat id is repeated, the last level counts.
        substats[substat.id()] = substat.level();
    }
    return substats;
}

}  // namespace

void PersistenceDataGear::Reset() {
    m_gearByInstanceId.clear();
    m_gearByContentId.clear();
    m_dirty = true;
}

void PersistenceDataGear::ReadFromText(const std::string& text) {
    if (text.empty()) return;
    for (const Json& gear : OptionalArray(ParseJson(text), "gear")) {
        const auto* row = Catalog().GearTable()->GetDefinition(gear.value("contentId", 0));
        // A piece whose content id is not in the catalog is passed over without a log entry; a
        // missing id is looked up as 0.
        if (!row) continue;
        Substats substats;
        for (const Json& substat : OptionalArray(gear, "subStats")) {
            substats[substat.value("id", 0)] = substat.value("level", 0);
        }
        // Nothing is cleared beforehand, so a piece whose instance id is already held keeps its
        // present values.
        AddGear(OptionalText(gear, "instanceId"), row->Sku(), gear.value("xp", 0), gear.value("level", 0),
                std::move(substats));
    }
}

std::string PersistenceDataGear::ToText() const {
    Json pieces = Json::array();
    for (const auto& [instanceId, gear] : m_gearByInstanceId) {
        Json substats = Json::array();
        for (const auto& [substatId, level] : gear->subStatsLevel) {
            substats.push_back({{"id", substatId}, {"level", level}});
        }
        pieces.push_back({{"instanceId", instanceId},
                          {"contentId", gear->contentId},
                          {"xp", gear->xp},
                          {"level", gear->level},
                          {"subStats", substats}});
    }
    return RecordText({{"gear", pieces}});
}

std::vector<std::string> PersistenceDataGear::GetAllInstanceIds() const {
    return KeysOf(m_gearByInstanceId);
}

foundation::GearList PersistenceDataGear::GetAllGear() const {
    return ValuesOf(m_gearByInstanceId);
}

GearPtr PersistenceDataGear::GetGear(const std::string& instanceId) const {
    return ValueOr(m_gearByInstanceId, instanceId);
}

GearPtr PersistenceDataGear::RequireGear(const std::string& instanceId) const {
    auto gear = GetGear(instanceId);
    if (!gear) throw KeyNotFoundException(Format("The player has no gear with instance id '{0}'.", instanceId));
    return gear;
}

// Returns a reference to the live list, which RemoveGear and AddGear change; copy it before adding
// or removing pieces in a loop. The static empty list gives the reference something lasting to
// point to when no piece matches.
const foundation::GearList& PersistenceDataGear::GetGearByContentId(int contentId) const {
    static const foundation::GearList EmptyInstancesList;
    const auto* pieces = FindValue(m_gearByContentId, contentId);
    return pieces ? *pieces : EmptyInstancesList;
}

int PersistenceDataGear::GetRarityId(const std::string& gearInstanceId) const {
    return GearRules(Catalog()).GetRarityId(RequireGear(gearInstanceId)->contentId);
}

GearPtr PersistenceDataGear::AddGear(const std::string& instanceId, const std::string& sku, int xp, int level,
                                     Substats subStats) {
    const auto* row = Catalog().GearTable()->GetDefinitionBySku(sku);
    if (!row) {
        LogChannels::Gear().LogErrorFormat(
            "Attempting to add a gear item with sku {0}, but sku couldn't be found in the content. Aborting.", sku);
        return nullptr;
    }
    if (instanceId.empty()) return nullptr;
    // A known instance id returns the stored piece unchanged: adding it with level 7 when it is
    // held at level 5 gives back the piece at level 5. AddOrUpdateDTO is the way to overwrite.
    if (auto stored = GetGear(instanceId)) return stored;

    auto gear = std::make_shared<foundation::GearInstance>(instanceId, row->Id(), sku, xp, level, std::move(subStats));
    gear->gearTypeSku = row->TypeSku();
    gear->roleSku = row->RoleSku();
    // The rarity row is required before either index is touched, so a failure here leaves no piece
    // in just one of them.
    gear->rarityNumeric = RequireRow(Catalog().GearRarityTable(), row->RarityId()).NumericValue();
    gear->factionSku = row->Faction();
    m_gearByInstanceId[instanceId] = gear;
    m_gearByContentId[row->Id()].push_back(gear);
    m_dirty = true;
    return gear;
}

// Translates the content id to its sku and hands over to the other overload. An unknown id is
// logged, while a row with an empty sku gives null silently.
GearPtr PersistenceDataGear::AddGear(const std::string& uniqueId, int contentId, int xp, int level, Substats subStats) {
    const auto* row = Catalog().GearTable()->GetDefinition(contentId);
    if (!row) {
        LogChannels::Gear().LogErrorFormat("Could not find gear with content id {0}", contentId);
        return nullptr;
    }
    return row->Sku().empty() ? nullptr : AddGear(uniqueId, row->Sku(), xp, level, std::move(subStats));
}

GearPtr PersistenceDataGear::AddDTO(const rpc::dtos::gear::GearDTO& gearDTO) {
    return AddGear(gearDTO.instanceid(), gearDTO.contentid(), gearDTO.xp(), gearDTO.level(), SubstatsOf(gearDTO));
}

GearPtr PersistenceDataGear::AddOrUpdateDTO(const rpc::dtos::gear::GearDTO& gearDTO) {
    GearPtr gear = AddDTO(gearDTO);
    if (!gear) return nullptr;
    // AddDTO may have returned an existing piece with its old values, so level, xp and substats
    // are written again. The level is at least 1 here: a DTO with level 0 is stored as 1.
    gear->level = std::max(1, gearDTO.level());
    gear->xp = gearDTO.xp();
    gear->subStatsLevel = SubstatsOf(gearDTO);
    m_dirty = true;
    return gear;
}

void PersistenceDataGear::RemoveGear(std::string instanceId) {
    // This local pointer keeps the piece alive after the first erase, so its content id can still
    // be used to find the second list. An unknown id removes nothing but still marks the record
    // dirty.
    if (const GearPtr gear = GetGear(instanceId)) {
        m_gearByInstanceId.erase(instanceId);
        RemoveFirst(m_gearByContentId[gear->contentId], gear);
    }
    m_dirty = true;
}

void PersistenceDataGear::AddXp(const std::string& gearInstanceId, int xp) {
    SetXp(gearInstanceId, RequireGear(gearInstanceId)->xp + xp);
}

// Stores the value as given and does not derive a level from it; SetLevel is separate.
void PersistenceDataGear::SetXp(const std::string& gearInstanceId, int xp) {
    RequireGear(gearInstanceId)->xp = xp;
    m_dirty = true;
}

void PersistenceDataGear::SetLevel(const std::string& gearInstanceId, int level) {
    RequireGear(gearInstanceId)->level = level;
    m_dirty = true;
}

void PersistenceDataGear::AddSubstat(const std::string& gearInstanceId, int subStatId) {
    // A substat the piece does not have yet starts at 0, so the first call gives level 1 and the
    // next level 2.
    ++RequireGear(gearInstanceId)->subStatsLevel[subStatId];
    m_dirty = true;
}

void PersistenceDataGear::LoadFromRpc(const rpc::gear::GetAllResponse& response) {
    // The response replaces everything held. Without the reset, pieces missing from it would stay,
    // and known ones would keep their old values because AddGear does not overwrite.
    Reset();
    for (const auto& gear : response.gear()) {
        AddDTO(gear);
    }
}

// The catalog is fetched from the content service on each call and not kept, so lookups use
// whichever one the service currently gives.
const content::IConsumerContentCatalog& PersistenceDataGear::Catalog() const {
    return *NotNull(m_contentService.get(), "contentService")->catalog();
}

}  // namespace kinfolds::state
