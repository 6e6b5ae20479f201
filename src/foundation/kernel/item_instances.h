#pragma once

#include "base/collections.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kinfolds::foundation {

// One unique item of the player: a hero or a piece of gear. Two instances are the same item
// when their instance ids match, whatever their class and their other fields.
class NonFungibleCurrencyInstance {
public:
    virtual ~NonFungibleCurrencyInstance() = default;

    bool Equals(const NonFungibleCurrencyInstance* other) const { return other && instanceId == other->instanceId; }
    std::size_t GetHashCode() const { return std::hash<std::string>{}(instanceId); }

    // Equality for instances held by pointer, where == would compare addresses. Two nulls are equal.
    static bool AreEqual(const NonFungibleCurrencyInstance* a, const NonFungibleCurrencyInstance* b) {
        return a ? a->Equals(b) : !b;
    }

    friend bool operator==(const NonFungibleCurrencyInstance& a, const NonFungibleCurrencyInstance& b) {
        return a.Equals(&b);
    }

    int contentId = 0;
    std::string sku;
    int currencyTypeContentId = 0;
    // Empty for a generated enemy, which nobody owns.
    std::string instanceId;

protected:
    NonFungibleCurrencyInstance(std::string instanceId, int contentId, std::string sku);
    NonFungibleCurrencyInstance(const NonFungibleCurrencyInstance&) = default;
    NonFungibleCurrencyInstance& operator=(const NonFungibleCurrencyInstance&) = default;
};

// A piece of gear. Whoever creates it fills the type, role, rarity and faction from its content row.
class GearInstance : public NonFungibleCurrencyInstance {
public:
    // A missing id becomes empty and level 0 becomes 1, each with an error line.
    GearInstance(std::optional<std::string> instanceId, int contentId, std::string sku, int xp, int level,
                 OrderedMap<int, int> subStatsLevel = {});

    int xp = 0;
    int level = 1;
    // Substat content id to level.
    OrderedMap<int, int> subStatsLevel;
    std::string gearTypeSku;
    std::string roleSku;
    int rarityNumeric = 0;
    std::string factionSku;
};

using GearList = std::vector<std::shared_ptr<GearInstance>>;

// A hero with its level, rank and worn gear, at most one piece of each gear type.
class HeroInstance : public NonFungibleCurrencyInstance {
public:
    HeroInstance(std::string instanceId, int contentId, std::string sku, int level, int rank);
    // The copy wears nothing and stands for no enemy.
    HeroInstance(const HeroInstance& other);
    HeroInstance& operator=(const HeroInstance&) = delete;

    // In the order it was put on.
    const GearList& equippedGear() const { return *m_equippedGear; }
    GearList& equippedGear() { return *m_equippedGear; }
    // The list itself, for another hero's OverrideEquipGear.
    const std::shared_ptr<GearList>& sharedEquippedGear() const { return m_equippedGear; }

    // Takes off what was worn of the same type.
    void EquipGear(std::shared_ptr<GearInstance> gear);
    // Dresses a bare hero; it takes nothing off.
    void EquipGear(const GearList& gear);
    // Whether the piece was worn.
    bool UnequipGear(std::shared_ptr<GearInstance> gear);
    void UnEquipAll();
    // Shares the list with its giver, so a fighting copy follows the owned hero. `gearByType` stays as it is.
    void OverrideEquipGear(std::shared_ptr<GearList> gear);

    void SetEnemyDefContentId(int enemyContentId) { enemyDefinitionContentId = enemyContentId; }

    int level = 0;
    int rank = 0;
    SmallOrderedMap<std::string, std::shared_ptr<GearInstance>> gearByType;
    int enemyDefinitionContentId = 0;

private:
    GearList::iterator FindWorn(const GearInstance& gear);
    void Wear(const std::shared_ptr<GearInstance>& gear);

    std::shared_ptr<GearList> m_equippedGear = std::make_shared<GearList>();
};

}  // namespace kinfolds::foundation
