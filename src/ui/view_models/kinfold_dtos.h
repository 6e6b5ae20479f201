#pragma once

#include "kinfold/model/kinfold_instance.h"
#include "ui/view_models/hero_dtos.h"

namespace kinfolds::ui {

// The hero in one slot of a kinfold, and its owner.
class UIKinfoldSlotDTO : public UIHeroDTO {
public:
    UIKinfoldSlotDTO() = default;
    UIKinfoldSlotDTO(const foundation::HeroInstance& hero, int slotNumber) : UIHeroDTO(hero), kinfoldSlot(slotNumber) {}
    UIKinfoldSlotDTO(const std::shared_ptr<kinfold::KinfoldSlotInstance>& slot,
                     const kinfold::KinfoldMemberInstance& member);

    // Negative when `a` comes first.
    static int CompareBySlotNumber(const UIKinfoldSlotDTO& a, const UIKinfoldSlotDTO& b) {
        return (a.kinfoldSlot > b.kinfoldSlot) - (a.kinfoldSlot < b.kinfoldSlot);
    }

    // The key under which the member keeps the slot.
    int kinfoldSlot = -1;
    int battlePosition = 0;
    std::string memberName;
    bool isThePlayer = false;
    kinfold::KinfoldPrivilegesRole kinfoldRole{};
    std::string memberUid;
    // The server's stand-in for a kicked member, which is no player: nobody promotes or kicks it.
    bool isStandIn = false;
    // The rest is set by the kinfold screens.
    bool canBePromoted = false;
    bool canBeDemoted = false;
    bool canBeKicked = false;
    bool canBeRemoved = false;
    bool isDemoteCooldownFinished = false;
};

// A kinfold, as the controllers of the kinfold screens fill it.
class UIKinfoldDTO {
public:
    std::string id;
    std::string name;
    float totalPower = 0;
    OrderedMap<int, std::shared_ptr<UIKinfoldSlotDTO>> slotsByBattlePos;
    int maxMembers = 0;
    int membersCount = 0;
    bool isPublic = false;
    std::vector<std::string> wantesRolesSkus;
};

}  // namespace kinfolds::ui
