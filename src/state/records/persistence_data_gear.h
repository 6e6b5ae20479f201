#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "content/fwd.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/persistence/persistence_service.h"
#include "protocol/fwd.h"
#include "state/rules/currencies_collection.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// The record "gear": the owned pieces in the order they were obtained. It hands out the stored instances themselves.
class PersistenceDataGear : public foundation::IPersistenceData {
public:
    using GearPtr = std::shared_ptr<foundation::GearInstance>;

    // Must be called before the record is loaded.
    void InjectDependencies(std::shared_ptr<IContentService> contentService) {
        m_contentService = std::move(contentService);
    }

    std::string id() const override { return "gear"; }
    int version() const override { return 1; }
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    std::vector<std::string> GetAllInstanceIds() const;
    foundation::GearList GetAllGear() const;
    foundation::GearList GetAllInstances() const { return GetAllGear(); }
    // Null when the player does not own it.
    GearPtr GetGear(const std::string& instanceId) const;
    GearPtr operator[](const std::string& instanceId) const { return GetGear(instanceId); }
    // Throws when the player does not own it.
    GearPtr RequireGear(const std::string& instanceId) const;
    const foundation::GearList& GetGearByContentId(int contentId) const;
    int GetRarityId(const std::string& gearInstanceId) const;

    // Null for an empty id or a piece that the content lacks. An id already held gives the stored piece, unchanged.
    GearPtr AddGear(const std::string& instanceId, const std::string& sku, int xp, int level, Substats subStats = {});
    GearPtr AddGear(const std::string& uniqueId, int contentId, int xp, int level, Substats subStats = {});
    GearPtr AddDTO(const rpc::dtos::gear::GearDTO& gearDTO);
    // Like AddDTO, but a piece that is already held takes the server's level, experience and substats.
    GearPtr AddOrUpdateDTO(const rpc::dtos::gear::GearDTO& gearDTO);
    void RemoveGear(std::string instanceId);

    void AddXp(const std::string& gearInstanceId, int xp);
    void SetXp(const std::string& gearInstanceId, int xp);
    void SetLevel(const std::string& gearInstanceId, int level);
    // Raises the substat by one level; one that the piece lacks starts at 1.
    void AddSubstat(const std::string& gearInstanceId, int subStatId);

    void LoadFromRpc(const rpc::gear::GetAllResponse& response);

private:
    const content::IConsumerContentCatalog& Catalog() const;

    OrderedMap<std::string, GearPtr> m_gearByInstanceId;
    OrderedMap<int, foundation::GearList> m_gearByContentId;
    std::shared_ptr<IContentService> m_contentService;
};

}  // namespace kinfolds::state
