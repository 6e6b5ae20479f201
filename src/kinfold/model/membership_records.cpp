/*
 * Converts applications and invitations, incoming and outgoing, between server messages, list
 * entries and saved JSON. Four entry types share a few templates, which differ only in whether the
 * other party is a player or a kinfold and in the JSON keys that they are given. A record writes
 * and reads its two lists through the entries' own conversions.
 */
#include "kinfold/model/membership_records.h"

#include "dtos/kinfoldsDTOs.pb.h"
#include "protocol/messages.h"
#include "state/records/record_support.h"

namespace kinfolds::kinfold {
namespace {

using namespace rpc::dtos::kinfolds;

// For incoming applications and outgoing invitations, where the other party is a player. The
// braces fill the entry in order of declaration: id, status, then the nested name.
template <class Entry, class Dto>
Entry FromPlayer(const Dto& dto) {
    protocol::Require(dto.has_player(), "player");
    return {dto.player().uid(), static_cast<ApplicationStatus>(dto.status()), {dto.player().name()}};
}

// The counterpart for outgoing applications and incoming invitations. A message without its
// kinfold is refused, as there would be no id to store.
template <class Entry, class Dto>
Entry FromKinfold(const Dto& dto) {
    protocol::Require(dto.has_kinfold(), "kinfold");
    return {dto.kinfold().id(), static_cast<ApplicationStatus>(dto.status()), {dto.kinfold().name()}};
}

template <class Entry>
Json Write(const Entry& entry, const char* idKey, const char* nameKey, const std::string& name) {
    return {
        {"status", static_cast<int>(entry.status)}, {idKey, entry.Id()}, {nameKey, name.empty() ? Json() : Json(name)}};
}

// The id and status must be present, or at throws; the name goes through OptionalText because
// Write saves an empty one as null.
template <class Entry>
void Read(Entry& entry, const Json& json, const char* idKey, const char* nameKey) {
    entry = {json.at(idKey).get<std::string>(),
             static_cast<ApplicationStatus>(json.at("status").get<int>()),
             {state::OptionalText(json, nameKey)}};
}

template <class Entry>
Json WriteList(const EntryList<Entry>& list) {
    Json array = Json::array();
    for (const Entry& entry : list.All()) {
        array.push_back(entry.ToJsonNode());
    }
    return array;
}

// Adds to the list without clearing it; ReadFromNode does that beforehand.
template <class Entry>
void ReadList(EntryList<Entry>& list, const Json& json, const char* key) {
    for (const Json& element : state::OptionalArray(json, key)) {
        Entry entry;
        entry.FromJsonNode(element);
        list.Add(std::move(entry));
    }
}

}  // namespace

ApplicationIncomingKinfold ApplicationIncomingKinfold::ParseIncomingKinfoldApplicationFromDTO(
    const KinfoldApplicationDTO& dto) {
    return FromPlayer<ApplicationIncomingKinfold>(dto);
}

// The two keys must match those in FromJsonNode below, and changing them would make saved records
// unreadable. The same holds for the other three pairs.
Json ApplicationIncomingKinfold::ToJsonNode() const {
    return Write(*this, "senderId", "playerName", playerTransferData.playerName);
}

void ApplicationIncomingKinfold::FromJsonNode(const Json& json) {
    Read(*this, json, "senderId", "playerName");
}

ApplicationOutgoingKinfold ApplicationOutgoingKinfold::ParseOutgoingKinfoldApplicationFromDTO(
    const KinfoldApplicationDTO& dto) {
    return FromKinfold<ApplicationOutgoingKinfold>(dto);
}

Json ApplicationOutgoingKinfold::ToJsonNode() const {
    return Write(*this, "receiverId", "kinfoldName", kinfoldTransferData.kinfoldName);
}

void ApplicationOutgoingKinfold::FromJsonNode(const Json& json) {
    Read(*this, json, "receiverId", "kinfoldName");
}

InvitationIncomingKinfold InvitationIncomingKinfold::ParseIncomingKinfoldInvitationFromDTO(
    const KinfoldInvitationDTO& dto) {
    return FromKinfold<InvitationIncomingKinfold>(dto);
}

// Here senderId holds a kinfold's id, whereas in an incoming application the same key holds a
// player's.
Json InvitationIncomingKinfold::ToJsonNode() const {
    return Write(*this, "senderId", "kinfoldName", kinfoldData.kinfoldName);
}

void InvitationIncomingKinfold::FromJsonNode(const Json& json) {
    Read(*this, json, "senderId", "kinfoldName");
}

InvitationOutgoingKinfold InvitationOutgoingKinfold::ParseOutgoingKinfoldInvitationFromDTO(
    const KinfoldInvitationDTO& dto) {
    return FromPlayer<InvitationOutgoingKinfold>(dto);
}

Json InvitationOutgoingKinfold::ToJsonNode() const {
    return Write(*this, "receiverId", "playerName", playerData.playerName);
}

void InvitationOutgoingKinfold::FromJsonNode(const Json& json) {
    Read(*this, json, "receiverId", "playerName");
}

template <class Incoming, class Outgoing>
Json MembershipRecord<Incoming, Outgoing>::ToJsonNode() const {
    return {{"outgoing", WriteList(outgoing)}, {"incoming", WriteList(incoming)}};
}

template <class Incoming, class Outgoing>
void MembershipRecord<Incoming, Outgoing>::ReadFromNode(const Json& json) {
    // Both lists are emptied before either is read, so the record ends up with the saved entries
    // alone and not a mixture with earlier ones.
    outgoing.Clear();
    incoming.Clear();
    ReadList(incoming, json, "incoming");
    ReadList(outgoing, json, "outgoing");
}

// The member templates are defined in this source file, so other files can link only against the
// pairs instantiated here. A new pair of entry types needs its own line.
template struct MembershipRecord<ApplicationIncomingKinfold, ApplicationOutgoingKinfold>;
template struct MembershipRecord<InvitationIncomingKinfold, InvitationOutgoingKinfold>;

}  // namespace kinfolds::kinfold
