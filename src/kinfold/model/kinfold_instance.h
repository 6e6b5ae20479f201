#pragma once

#include <map>
#include <vector>

#include "base/date_time.h"
#include "base/json_fwd.h"
#include "foundation/kernel/item_instances.h"
#include "protocol/fwd.h"

namespace kinfolds::kinfold {

// The numbers are those of the wire, where a master is called a leader.
enum class KinfoldPrivilegesRole { Empty = 0, Admin = 1, Master = 2, Member = 3 };

// One hero's place in the kinfold. The hero is the slot's own copy, never an object of the heroes record.
class KinfoldSlotInstance {
public:
    // Throws for a hero or gear that the content lacks, and for a repeated substat.
    static std::shared_ptr<KinfoldSlotInstance> GetParsedKinfoldSlotDTO(const rpc::dtos::kinfolds::KinfoldSlotDTO& dto);

    std::shared_ptr<foundation::HeroInstance> heroInstance;
    // From 1 to 5.
    int battlePosition = 0;
    DateTime lastHeroChangeTimestamp;
};
using SlotPtr = std::shared_ptr<KinfoldSlotInstance>;

// A player in the kinfold, with the slots that they hold by slot key (0 to 4).
class KinfoldMemberInstance {
public:
    static std::shared_ptr<KinfoldMemberInstance> GetParsedKinfoldMemberDTO(
        const rpc::dtos::kinfolds::KinfoldMemberDTO& dto);

    // The key of that very slot, or -1.
    int GetSlotIndex(const SlotPtr& slot) const;

    std::string uuid;
    std::string name;
    KinfoldPrivilegesRole privilegesRole = KinfoldPrivilegesRole::Empty;
    std::map<int, SlotPtr> kinfoldSlots;
    // The server's stand-in for a kicked member: no player, and its slots are free for one who joins.
    bool isStandIn = false;
};
using MemberPtr = std::shared_ptr<KinfoldMemberInstance>;

// The client's picture of one kinfold: the player's own, or the public card of another. An empty id means no kinfold.
// Reading a message looks rows up through the content service.
class KinfoldInstance {
public:
    using KinfoldPrivilegesRole = kinfold::KinfoldPrivilegesRole;
    static constexpr int MaxMembers = 5;
    static constexpr const char* TIDRoleMaster = "TID_KINFOLD_ROLE_MASTER";
    static constexpr const char* TIDRoleMember = "TID_KINFOLD_ROLE_MEMBER";

    // A text id; empty for no role.
    static std::string RoleToString(KinfoldPrivilegesRole role);
    // Throws when either half of the message is missing or cannot be read.
    static KinfoldInstance Parse(const rpc::dtos::kinfolds::KinfoldDTO& dto);

    void SetParsedBasicInfoFromDTO(const rpc::dtos::kinfolds::KinfoldPublicInfoDTO& dto);
    void SetWantedRolesFromServerDTO(const std::vector<int>& roleIds);
    void SetParsedPrivateInfoFromDTO(const rpc::dtos::kinfolds::KinfoldPrivateInfoDTO& dto);
    void SetAllKinfoldMembers(const rpc::dtos::kinfolds::KinfoldPrivateInfoDTO& dto);

    void AddKinfoldMember(MemberPtr member) { kinfoldMembers.push_back(std::move(member)); }
    void RemoveKinfoldMember(const MemberPtr& member);
    // As above, but complains of a stranger.
    void RemovePlayerFromKinfold(const MemberPtr& member);
    MemberPtr GetKinfoldMemberInstanceByUuid(const std::string& uuid) const;
    MemberPtr GetKinfoldMemberInstanceBySlot(int slotIndex) const;
    SlotPtr GetSlot(int slotIndex) const;

    // Whoever else held the slot gives it up, and leaves with their last one.
    void SetKinfoldMemberInSlot(int slotIndex, const MemberPtr& member, SlotPtr slot);
    // A newcomer arrives with this one slot only, so that a sync still finds their others as changes.
    void ParseAndSetKinfoldMemberInSlot(int slotIndex, const rpc::dtos::kinfolds::KinfoldMemberDTO& member,
                                        const rpc::dtos::kinfolds::KinfoldSlotDTO& slot);
    void RemoveHero(int slotIndex);

    void SetPrivacy(bool isPrivate) { isPublic = !isPrivate; }
    void SetName(std::string newName) { name = std::move(newName); }
    void SetWantedRoles(std::vector<std::string> roleSkus) { wantedRolesSku = std::move(roleSkus); }
    void SetLastDemotionTimestamp(DateTime timestamp) { lastDemotionTimestamp = timestamp; }

    // Gear is not saved.
    Json GetJsonForKinfoldInstance() const;
    void SetParsedInfoFromPersistence(const Json& json);

    std::string instanceId;
    std::string name;
    std::string description;
    bool isPublic = false;
    bool isVisible = false;
    // As the server counts them.
    int memberCount = 0;
    std::vector<std::string> wantedRolesSku;
    DateTime lastDemotionTimestamp;
    std::vector<MemberPtr> kinfoldMembers;
};

// The earliest date for a text that is empty or no date.
DateTime ParseKinfoldDate(const std::string& text);

}  // namespace kinfolds::kinfold
