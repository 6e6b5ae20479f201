/*
 * Builds the player's unique items and manages what a hero wears. Worn gear is recorded twice, in
 * a list in wearing order and in a map by gear type. Equipping and unequipping update both, while
 * OverrideEquipGear replaces only the list. Pieces are matched by instance id, so another object
 * with the same id counts as the same piece.
 */
#include "foundation/kernel/item_instances.h"

#include "foundation/kernel/standalone_log.h"

#include <algorithm>

namespace kinfolds::foundation {

NonFungibleCurrencyInstance::NonFungibleCurrencyInstance(std::string instanceId, int contentId, std::string sku)
    : contentId(contentId), sku(std::move(sku)), instanceId(std::move(instanceId)) {}

GearInstance::GearInstance(std::optional<std::string> instanceId, int contentId, std::string sku, int xp, int level,
                           OrderedMap<int, int> subStatsLevel)
    : NonFungibleCurrencyInstance(instanceId.value_or(""), contentId, std::move(sku)),
      xp(xp),
      level(level),
      subStatsLevel(std::move(subStatsLevel)) {
    // The base class has already received the empty id; this only reports it.
    if (!instanceId) {
        StandaloneLog::LogError("Trying to create gear with instance id null. Forcing to string.Empty");
    }
    if (level == 0) {
        StandaloneLog::LogError("Trying to create gear with level 0. Forcing to level 1");
        this->level = 1;
    }
}

HeroInstance::HeroInstance(std::string instanceId, int contentId, std::string sku, int level, int rank)
    : NonFungibleCurrencyInstance(std::move(instanceId), contentId, std::move(sku)), level(level), rank(rank) {}

// Delegates instead of copying each member, because a copied pointer would make both heroes share
// one gear list.
HeroInstance::HeroInstance(const HeroInstance& other)
    : HeroInstance(other.instanceId, other.contentId, other.sku, other.level, other.rank) {}

void HeroInstance::EquipGear(std::shared_ptr<GearInstance> gear) {
    // A piece already worn keeps its place in the order.
    if (FindWorn(*gear) != m_equippedGear->end()) {
        return;
    }
    if (auto worn = gearByType.find(gear->gearTypeSku); worn != gearByType.end()) {
        // The pointer is passed by value, which keeps the piece alive while its list and map
        // entries are erased.
        UnequipGear(worn->second);
    }
    Wear(gear);
}

void HeroInstance::EquipGear(const GearList& gear) {
    for (const auto& piece : gear) {
        if (FindWorn(*piece) == m_equippedGear->end()) {
            Wear(piece);
        }
    }
}

bool HeroInstance::UnequipGear(std::shared_ptr<GearInstance> gear) {
    auto worn = FindWorn(*gear);
    if (worn == m_equippedGear->end()) {
        return false;
    }
    m_equippedGear->erase(worn);
    // Searches by id and not by type, so a different piece recorded under the same type stays in
    // the map.
    auto slot = std::find_if(gearByType.begin(), gearByType.end(),
                             [&](const auto& entry) { return gear->Equals(entry.second.get()); });
    if (slot != gearByType.end()) {
        gearByType.erase(slot);
    }
    return true;
}

void HeroInstance::UnEquipAll() {
    // Empties the list in place, so a hero sharing it through OverrideEquipGear is undressed as
    // well.
    m_equippedGear->clear();
    gearByType.clear();
}

void HeroInstance::OverrideEquipGear(std::shared_ptr<GearList> gear) {
    // Null turns into a new empty list, since the accessors dereference the pointer without a
    // test.
    m_equippedGear = gear ? std::move(gear) : std::make_shared<GearList>();
}

GearList::iterator HeroInstance::FindWorn(const GearInstance& gear) {
    return std::ranges::find_if(*m_equippedGear, [&](const auto& worn) { return gear.Equals(worn.get()); });
}

void HeroInstance::Wear(const std::shared_ptr<GearInstance>& gear) {
    m_equippedGear->push_back(gear);
    gearByType[gear->gearTypeSku] = gear;
}

}  // namespace kinfolds::foundation
