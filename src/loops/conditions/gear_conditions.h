#pragma once

#include "content/tables/fwd.h"
#include "foundation/triggers/trigger_condition.h"
#include "state/state_fwd.h"

namespace kinfolds::loops {

// One piece under test. Any of the three may be null.
struct GearItemData {
    std::shared_ptr<foundation::GearInstance> gearInstance;
    const content::IGearDefinition* gearDef = nullptr;
    std::shared_ptr<foundation::HeroInstance> owner;
};

// The base of the conditions about gear: filters that a piece passes or fails. Each is a content id, or -1 when not
// set.
class GearCondition : public foundation::TriggerCondition {
public:
    static void Describe(engine::Fields<GearCondition>& fields);

    void Clear() override;

    bool itemFilter() const { return itemContentId >= 0; }
    bool minRarityFilter() const { return minRarityContentId >= 0; }
    bool maxRarityFilter() const { return maxRarityContentId >= 0; }
    bool gearTypeFilter() const { return gearTypeContentId >= 0; }
    bool heroFilter() const { return heroContentId >= 0; }

    bool CheckSingleItem(const std::string& gearInstanceId);
    bool CheckSingleItem(const std::shared_ptr<foundation::GearInstance>& gearInstance);
    bool CheckSingleItem(const GearItemData& item);
    // An id below 0 fails its filter, if that is set.
    bool CheckSingleItem(int itemId, int rarityId, int gearTypeId, int heroId);

    int itemContentId = -1;
    // Rarities are compared by their priority.
    int minRarityContentId = -1;
    int maxRarityContentId = -1;
    int gearTypeContentId = -1;
    // The kind of hero who wears the piece.
    int heroContentId = -1;

protected:
    GearItemData DescribeItem(const std::shared_ptr<foundation::GearInstance>& gearInstance);

    foundation::ServiceWrapper<state::GearService> m_gearService;

private:
    bool CheckItemContentId(int id) const { return CompareContentIds(itemContentId, id); }
    bool CheckGearType(int id) const { return CompareContentIds(gearTypeContentId, id); }
    bool CheckHero(int id) const { return CompareContentIds(heroContentId, id); }
    bool CheckMinRarity(int id) const;
    bool CheckMaxRarity(int id) const;
    // Whether there is anything to compare; if not, `result` is the answer.
    static bool ValidateContentIds(int filter, int candidate, bool& result);
    static bool CompareContentIds(int filter, int candidate);
    int PriorityOf(int rarityId) const;
    void ConsolidateDependencies();

    foundation::ServiceWrapper<state::IContentService> m_contentService;
    foundation::ServiceWrapper<state::IHeroesService> m_heroesService;
    const content::IGearTable* m_gearTable = nullptr;
    const content::IGearRarityTable* m_rarityTable = nullptr;
    // The rows of the two bounds, when they are set.
    const content::IGearRarityDefinition* m_minRarityDef = nullptr;
    const content::IGearRarityDefinition* m_maxRarityDef = nullptr;
};

// Some hero wears a piece that passes the filters. With no filter set it always holds.
class GearItemEquippedCondition : public GearCondition, public foundation::IMessageListener {
public:
    static constexpr const char* Sku = "gearItemEquipped";
    static void Describe(engine::Fields<GearItemEquippedCondition>& fields);

    std::string sku() const override { return Sku; }
    bool Check() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;
};

}  // namespace kinfolds::loops
