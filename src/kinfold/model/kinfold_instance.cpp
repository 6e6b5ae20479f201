/*
 * Builds kinfolds, their members and their hero slots from server messages, saves them as JSON and
 * reads them back, and moves slots between members. A message is read from the outside in: the
 * kinfold checks its two halves, then each member reads its slots and each slot its hero and gear,
 * with content rows supplying the skus. The saved form carries the skus itself, so reading it
 * needs no content. Slot changes go through one method that takes the slot from any other member
 * first, and the lookups by slot rely on this, as they stop at the first holder.
 */
#include "kinfold/model/kinfold_instance.h"

#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/gear.h"
#include "content/tables/hero.h"
#include "content/tables/role.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "foundation/kernel/logging/log_channels.h"
#include "protocol/messages.h"
#include "state/content/content_service.h"
#include "state/records/record_support.h"
#include "state/rules/content_rows.h"

namespace kinfolds::kinfold {
namespace {

using namespace rpc::dtos::kinfolds;
using foundation::HeroInstance;
using foundation::LogChannels;
using state::OptionalText;
using state::RequiredArray;

// Fetched on every call and not kept, so the content service must have its catalog whenever a
// message is read.
const content::IConsumerContentCatalog& Catalog() {
    return *foundation::ServiceWrapper<state::IContentService>()->catalog();
}

// The message gives ids, xp, level and substats; the sku and type come from the content row. The
// row is looked up first, so unknown gear fails before anything is built.
std::shared_ptr<foundation::GearInstance> ParseGear(const rpc::dtos::gear::GearDTO& dto) {
    const auto& row = state::RequireRow(Catalog().GearTable(), dto.contentid());
    OrderedMap<int, int> substats;
    for (const auto& substat : dto.substats()) {
        // emplace leaves an existing key alone and reports false, which is how a repeat is
        // noticed. Substat 7 at level 1 followed by substat 7 at level 2 throws, where plain
        // assignment would silently keep the second.
        if (!substats.emplace(substat.id(), substat.level()).second)
            throw ArgumentException(Format("The substat {0} is listed twice.", substat.id()));
    }
    auto gear = std::make_shared<foundation::GearInstance>(dto.instanceid(), dto.contentid(), row.Sku(), dto.xp(),
                                                           dto.level(), substats);
    gear->gearTypeSku = row.TypeSku();
    return gear;
}

Json TextOrNull(const std::string& text) {
    return text.empty() ? Json() : Json(text);
}

// The slot key is written inside the slot because the slots are saved as an array, which has no
// keys of its own. Slots 0 and 3 become two elements with index 0 and index 3. The slot must have
// a hero.
Json WriteSlot(int index, const KinfoldSlotInstance& slot) {
    const HeroInstance& hero = *slot.heroInstance;
    return {{"heroInstance",
             {{"instanceId", hero.instanceId},
              {"contentId", hero.contentId},
              {"sku", hero.sku},
              {"level", hero.level},
              {"rank", hero.rank}}},
            {"battlePosition", slot.battlePosition},
            {"lastHeroChangeTimestamp", slot.lastHeroChangeTimestamp.ToString()},
            {"index", index}};
}

Json WriteMember(const KinfoldMemberInstance& member) {
    Json slots = Json::array();
    for (const auto& [index, slot] : member.kinfoldSlots) {
        slots.push_back(WriteSlot(index, *slot));
    }
    // The role is saved as its number, so renumbering the enum would change the meaning of records
    // already saved.
    Json written = {{"uuid", member.uuid},
                    {"name", member.name},
                    {"privilegesRole", static_cast<int>(member.privilegesRole)},
                    {"kinfoldSlots", slots}};
    // Written only where it holds, so that a record of players alone reads as it always has.
    if (member.isStandIn) written["isStandIn"] = true;
    return written;
}

SlotPtr ReadSlot(const Json& json) {
    const Json& hero = json.at("heroInstance");
    // The braces fill the slot's fields in order of declaration: hero, battle position, timestamp.
    // Reordering them in the class means reordering them here.
    return std::make_shared<KinfoldSlotInstance>(KinfoldSlotInstance{
        std::make_shared<HeroInstance>(OptionalText(hero, "instanceId"), hero.at("contentId").get<int>(),
                                       OptionalText(hero, "sku"), hero.at("level").get<int>(),
                                       hero.at("rank").get<int>()),
        json.at("battlePosition").get<int>(), ParseKinfoldDate(OptionalText(json, "lastHeroChangeTimestamp"))});
}

MemberPtr ReadMember(const Json& json) {
    auto member = std::make_shared<KinfoldMemberInstance>();
    member->uuid = OptionalText(json, "uuid");
    member->name = OptionalText(json, "name");
    member->privilegesRole = static_cast<KinfoldPrivilegesRole>(json.at("privilegesRole").get<int>());
    for (const Json& slot : RequiredArray(json, "kinfoldSlots")) {
        // The key comes from the saved index, not from the place in the array. If an index appears
        // twice, the later slot replaces the earlier.
        member->kinfoldSlots[slot.at("index").get<int>()] = ReadSlot(slot);
    }
    // The writer leaves this out for ordinary members, so a missing key has to read as false.
    member->isStandIn = json.value("isStandIn", false);
    return member;
}

}  // namespace

// The kind is set after the fallback is chosen, so the earliest date is marked as UTC just like a
// parsed one.
DateTime ParseKinfoldDate(const std::string& text) {
    return DateTime::TryParse(text).value_or(DateTime()).WithKind(DateTimeKind::Utc);
}

SlotPtr KinfoldSlotInstance::GetParsedKinfoldSlotDTO(const KinfoldSlotDTO& dto) {
    const auto& hero = dto.hero();
    auto slot = std::make_shared<KinfoldSlotInstance>();
    slot->heroInstance = std::make_shared<HeroInstance>(
        hero.instanceid(), hero.contentid(), state::RequireRow(Catalog().HeroTable(), hero.contentid()).Sku(),
        hero.level(), hero.rank());
    for (const auto& gear : hero.gear()) {
        slot->heroInstance->EquipGear(ParseGear(gear));
    }
    slot->battlePosition = dto.battleposition();
    // Without a timestamp the slot keeps the default date it was created with.
    if (dto.has_lastherochangedat()) slot->lastHeroChangeTimestamp = protocol::ToDateTime(dto.lastherochangedat());
    return slot;
}

MemberPtr KinfoldMemberInstance::GetParsedKinfoldMemberDTO(const KinfoldMemberDTO& dto) {
    auto member = std::make_shared<KinfoldMemberInstance>();
    member->uuid = dto.uid();
    member->name = dto.name();
    member->privilegesRole = static_cast<KinfoldPrivilegesRole>(dto.role());
    member->isStandIn = dto.isstandin();
    // A member must not be left without a role, so a 0 from the server is logged and becomes
    // Member (3). Other numbers pass through as sent.
    if (member->privilegesRole == KinfoldPrivilegesRole::Empty) {
        LogChannels::KinfoldManagement().LogError(
            "KinfoldMemberDTO: Role should not never be Empty. Defaulting to Member");
        member->privilegesRole = KinfoldPrivilegesRole::Member;
    }
    for (const KinfoldSlotDTO& slot : dto.slots()) {
        member->kinfoldSlots[slot.index()] = KinfoldSlotInstance::GetParsedKinfoldSlotDTO(slot);
    }
    return member;
}

// Compares pointers, not contents. A slot parsed again from the same message is a different object
// and gives -1.
int KinfoldMemberInstance::GetSlotIndex(const SlotPtr& slot) const {
    const auto found = std::ranges::find_if(kinfoldSlots, [&](const auto& entry) { return entry.second == slot; });
    return found == kinfoldSlots.end() ? -1 : found->first;
}

std::string KinfoldInstance::RoleToString(KinfoldPrivilegesRole role) {
    if (role == KinfoldPrivilegesRole::Admin || role == KinfoldPrivilegesRole::Master) return TIDRoleMaster;
    return role == KinfoldPrivilegesRole::Member ? TIDRoleMember : "";
}

// Both halves are checked before either is read, and the result is built in a local object, so a
// message that throws never leaves the caller with a half-filled kinfold.
KinfoldInstance KinfoldInstance::Parse(const KinfoldDTO& dto) {
    protocol::Require(dto.has_publicinfo(), "publicInfo");
    protocol::Require(dto.has_privateinfo(), "privateInfo");
    KinfoldInstance kinfold;
    kinfold.SetParsedBasicInfoFromDTO(dto.publicinfo());
    kinfold.SetParsedPrivateInfoFromDTO(dto.privateinfo());
    return kinfold;
}

void KinfoldInstance::SetParsedBasicInfoFromDTO(const KinfoldPublicInfoDTO& dto) {
    instanceId = dto.id();
    name = dto.name();
    description = dto.description();
    isPublic = dto.ispublic();
    // Taken from the message, not from the member list. A public card can say 4 while its
    // kinfoldMembers is empty, and adding or removing members here does not change the count.
    memberCount = dto.membercount();
    SetWantedRolesFromServerDTO({dto.wantedroles().begin(), dto.wantedroles().end()});
}

// Replaces the whole list. Unlike an unknown hero, an unknown role is merely skipped: if 1 and 2
// are known and 99 is not, the ids 1, 99, 2 give two skus and one warning.
void KinfoldInstance::SetWantedRolesFromServerDTO(const std::vector<int>& roleIds) {
    wantedRolesSku.clear();
    for (const int id : roleIds) {
        if (const auto* role = Catalog().RoleTable()->GetDefinition(id)) {
            wantedRolesSku.push_back(role->Sku());
        } else {
            LogChannels::KinfoldManagement().LogWarningFormat("Skipping the unknown wanted role {0}", id);
        }
    }
}

void KinfoldInstance::SetParsedPrivateInfoFromDTO(const KinfoldPrivateInfoDTO& dto) {
    isVisible = dto.isvisible();
    // Assigned in both cases, so a message without a demotion clears an older date.
    lastDemotionTimestamp = dto.has_lastdemotion() ? protocol::ToDateTime(dto.lastdemotion()) : DateTime();
    SetAllKinfoldMembers(dto);
}

// Every member is a new object afterwards. Pointers kept from before no longer match anything in
// the list, so look the member up again by uuid.
void KinfoldInstance::SetAllKinfoldMembers(const KinfoldPrivateInfoDTO& dto) {
    kinfoldMembers.clear();
    for (const KinfoldMemberDTO& member : dto.members()) {
        AddKinfoldMember(KinfoldMemberInstance::GetParsedKinfoldMemberDTO(member));
    }
}

// A member that is not in the list is ignored without a word. RemovePlayerFromKinfold does the
// same removal but logs that case.
void KinfoldInstance::RemoveKinfoldMember(const MemberPtr& member) {
    RemoveFirst(kinfoldMembers, member);
}

void KinfoldInstance::RemovePlayerFromKinfold(const MemberPtr& member) {
    if (!RemoveFirst(kinfoldMembers, member))
        LogChannels::KinfoldManagement().LogError("The kinfold does not containt the member instance");
}

MemberPtr KinfoldInstance::GetKinfoldMemberInstanceByUuid(const std::string& uuid) const {
    const auto found = std::ranges::find(kinfoldMembers, uuid, &KinfoldMemberInstance::uuid);
    return found == kinfoldMembers.end() ? nullptr : *found;
}

MemberPtr KinfoldInstance::GetKinfoldMemberInstanceBySlot(int slotIndex) const {
    const auto found = std::ranges::find_if(
        kinfoldMembers, [&](const MemberPtr& member) { return member->kinfoldSlots.contains(slotIndex); });
    return found == kinfoldMembers.end() ? nullptr : *found;
}

// Null for a free slot. The at call cannot fail, because the holder was found by having this very
// key.
SlotPtr KinfoldInstance::GetSlot(int slotIndex) const {
    const MemberPtr holder = GetKinfoldMemberInstanceBySlot(slotIndex);
    return holder ? holder->kinfoldSlots.at(slotIndex) : nullptr;
}

// If A holds slot 0 and B holds 1 and 2, giving slot 2 to A leaves A with 0 and 2 and B with 1.
// Had B held slot 2 alone, B would also leave the list.
void KinfoldInstance::SetKinfoldMemberInSlot(int slotIndex, const MemberPtr& member, SlotPtr slot) {
    // Walks a copy, because RemoveKinfoldMember erases from the real list and would invalidate the
    // loop's iterators.
    for (const MemberPtr& other : std::vector(kinfoldMembers)) {
        // The erase comes before the test for emptiness, so only someone who has just lost their
        // last slot is removed. A member who held no slots to begin with stays.
        if (other->uuid != member->uuid && other->kinfoldSlots.erase(slotIndex) > 0 && other->kinfoldSlots.empty())
            RemoveKinfoldMember(other);
    }
    if (!GetKinfoldMemberInstanceByUuid(member->uuid)) AddKinfoldMember(member);
    // Looked up again because a known uuid keeps its existing object. In that case only the slot
    // is taken over, and the name and role of the member passed in are ignored.
    GetKinfoldMemberInstanceByUuid(member->uuid)->kinfoldSlots[slotIndex] = std::move(slot);
}

void KinfoldInstance::ParseAndSetKinfoldMemberInSlot(int slotIndex, const KinfoldMemberDTO& member,
                                                     const KinfoldSlotDTO& slot) {
    // Member and slot are both parsed before the kinfold is touched, so unknown content throws
    // without changing it.
    const MemberPtr parsed = KinfoldMemberInstance::GetParsedKinfoldMemberDTO(member);
    parsed->kinfoldSlots.clear();
    SetKinfoldMemberInSlot(slotIndex, parsed, KinfoldSlotInstance::GetParsedKinfoldSlotDTO(slot));
}

// Does nothing for a free slot. As when a slot changes hands, a member who gives up the last one
// leaves the list.
void KinfoldInstance::RemoveHero(int slotIndex) {
    const MemberPtr holder = GetKinfoldMemberInstanceBySlot(slotIndex);
    if (!holder) return;
    holder->kinfoldSlots.erase(slotIndex);
    if (holder->kinfoldSlots.empty()) RemoveKinfoldMember(holder);
}

Json KinfoldInstance::GetJsonForKinfoldInstance() const {
    Json members = Json::array();
    for (const MemberPtr& member : kinfoldMembers) {
        members.push_back(WriteMember(*member));
    }
    // Null marks an absent kinfold. The description depends on the id and not on its own text, so
    // a kinfold with a blank description saves an empty text, not null.
    return {{"instanceId", TextOrNull(instanceId)},
            {"name", TextOrNull(name)},
            {"description", instanceId.empty() ? Json() : Json(description)},
            {"isPublic", isPublic},
            {"isVisible", isVisible},
            {"memberCount", memberCount},
            {"lastDemotion", lastDemotionTimestamp.ToString()},
            {"wantedRolesSkus", wantedRolesSku},
            {"kinfoldMembers", members}};
}

// Meant for a fresh instance: the plain fields are overwritten, but roles and members are added to
// whatever the lists already hold.
void KinfoldInstance::SetParsedInfoFromPersistence(const Json& json) {
    instanceId = OptionalText(json, "instanceId");
    name = OptionalText(json, "name");
    description = OptionalText(json, "description");
    isPublic = json.at("isPublic").get<bool>();
    isVisible = json.at("isVisible").get<bool>();
    memberCount = json.at("memberCount").get<int>();
    lastDemotionTimestamp = ParseKinfoldDate(OptionalText(json, "lastDemotion"));
    for (const Json& role : RequiredArray(json, "wantedRolesSkus")) {
        wantedRolesSku.push_back(role.get<std::string>());
    }
    for (const Json& member : RequiredArray(json, "kinfoldMembers")) {
        AddKinfoldMember(ReadMember(member));
    }
}

}  // namespace kinfolds::kinfold
