#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "content/fwd.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/persistence/persistence_service.h"
#include "protocol/fwd.h"
#include "state/state_fwd.h"

namespace kinfolds::state {

// The record "heroes": the owned heroes in the order they were obtained, and which kinds the player
// has ever seen. It hands out the stored instances themselves. Worn gear is not stored; the server
// reports it at every start.
class PersistenceDataHeroes : public foundation::IPersistenceData {
public:
    using HeroPtr = std::shared_ptr<foundation::HeroInstance>;

    // Must be called before the record is loaded.
    void InjectDependencies(std::shared_ptr<IHeroContentService> heroContentService) {
        m_heroContentService = std::move(heroContentService);
    }

    std::string id() const override { return "heroes"; }
    int version() const override { return 1; }
    // Keeps the discovered heroes, which no reply of the server could bring back.
    void Reset() override;
    void ReadFromText(const std::string& text) override;
    std::string ToText() const override;
    void UpgradeByVersion() override {}

    std::vector<std::string> GetHeroInstanceIds() const;
    std::vector<HeroPtr> GetAllHeroes() const;
    // Null when the player does not own it.
    HeroPtr GetHero(const std::string& instanceId) const;
    HeroPtr operator[](const std::string& instanceId) const { return GetHero(instanceId); }
    // Throws when the player does not own it.
    HeroPtr RequireHero(const std::string& instanceId) const;
    HeroPtr GetFirstHero() const;

    const std::vector<int>& GetHeroesDiscovered() const { return m_heroesDiscovered; }
    void DiscoverHero(int heroId);
    void UndiscoverHero(int heroId);

    // Null for an empty id or a hero that the content lacks. An id already held gives the stored hero, unchanged.
    HeroPtr AddHero(const std::string& uniqueId, const std::string& sku, int level, int rank);
    HeroPtr AddHero(const std::string& uniqueId, int contentId, int level, int rank);
    void RemoveHero(std::string instanceId);
    void LevelUpHero(const std::string& heroInstanceId);
    void RankUpHero(const std::string& heroInstanceId);

    void LoadFromRpc(const rpc::heroes::GetResponse& response);
    // Also stores the worn gear in the gear record and dresses the heroes with it.
    void LoadFromRpc(const rpc::heroes::GetWithGearResponse& response, GearService& gearService);

private:
    HeroPtr AddDTO(const rpc::dtos::heroes::HeroDTO& hero);
    const content::IHeroTable& Table() const;

    OrderedMap<std::string, HeroPtr> m_heroesByInstanceId;
    std::vector<int> m_heroesDiscovered;
    std::shared_ptr<IHeroContentService> m_heroContentService;
};

}  // namespace kinfolds::state
