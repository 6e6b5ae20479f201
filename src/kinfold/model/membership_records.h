#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "base/json_fwd.h"
#include "protocol/fwd.h"

// Applications (a player asks a kinfold) and invitations (a kinfold asks a player), as each side keeps them.
namespace kinfolds::kinfold {

// An entry keeps whatever number the server sent; 5 means expired.
enum class ApplicationStatus { EMPTY = 0, ACCEPTED = 1, REJECTED = 2, PENDING = 3, DELETED = 4 };
using InvitationStatus = ApplicationStatus;

// Nothing fills the second field of these two, and it is not saved.
struct PlayerData {
    std::string playerName;
    std::string heroSku;
};

struct KinfoldData {
    std::string kinfoldName;
    int power = 0;
};

// In all four entries the parser throws when the message lacks the side that it reads, and FromJsonNode throws without
// a status or an id.
struct ApplicationIncomingKinfold {
    static ApplicationIncomingKinfold ParseIncomingKinfoldApplicationFromDTO(
        const rpc::dtos::kinfolds::KinfoldApplicationDTO& dto);
    const std::string& Id() const { return senderId; }
    Json ToJsonNode() const;
    void FromJsonNode(const Json& json);

    std::string senderId;
    ApplicationStatus status{};
    PlayerData playerTransferData;
};

struct ApplicationOutgoingKinfold {
    static ApplicationOutgoingKinfold ParseOutgoingKinfoldApplicationFromDTO(
        const rpc::dtos::kinfolds::KinfoldApplicationDTO& dto);
    const std::string& Id() const { return receiverId; }
    Json ToJsonNode() const;
    void FromJsonNode(const Json& json);

    std::string receiverId;
    ApplicationStatus status{};
    KinfoldData kinfoldTransferData;
};

struct InvitationIncomingKinfold {
    static InvitationIncomingKinfold ParseIncomingKinfoldInvitationFromDTO(
        const rpc::dtos::kinfolds::KinfoldInvitationDTO& dto);
    const std::string& Id() const { return senderId; }
    Json ToJsonNode() const;
    void FromJsonNode(const Json& json);

    std::string senderId;
    InvitationStatus status{};
    KinfoldData kinfoldData;
};

struct InvitationOutgoingKinfold {
    static InvitationOutgoingKinfold ParseOutgoingKinfoldInvitationFromDTO(
        const rpc::dtos::kinfolds::KinfoldInvitationDTO& dto);
    const std::string& Id() const { return receiverId; }
    Json ToJsonNode() const;
    void FromJsonNode(const Json& json);

    std::string receiverId;
    InvitationStatus status{};
    PlayerData playerData;
};

// The entries of one direction in the order they were added, at most one for each id.
template <class Entry>
class EntryList {
public:
    const std::vector<Entry>& All() const { return m_entries; }
    bool Has(const std::string& id) const { return std::ranges::count(m_entries, id, &Entry::Id) > 0; }

    // Replaces an entry of the same id, and goes to the end.
    void Add(Entry entry) {
        Remove(entry.Id());
        m_entries.push_back(std::move(entry));
        dirty = true;
    }
    void Remove(std::string id) {
        if (std::erase_if(m_entries, [&](const Entry& entry) { return entry.Id() == id; }) > 0) dirty = true;
    }
    void Clear() {
        m_entries.clear();
        dirty = true;
    }

    bool dirty = false;

private:
    std::vector<Entry> m_entries;
};

// Both directions of applications, or of invitations. It is a part of the kinfold record.
template <class Incoming, class Outgoing>
struct MembershipRecord {
    bool dirty() const { return incoming.dirty || outgoing.dirty; }
    void SetDirty(bool value) { incoming.dirty = outgoing.dirty = value; }
    Json ToJsonNode() const;
    // Throws at a faulty entry, keeping those before it.
    void ReadFromNode(const Json& json);

    EntryList<Incoming> incoming;
    EntryList<Outgoing> outgoing;
};

using PersistenceDataApplications = MembershipRecord<ApplicationIncomingKinfold, ApplicationOutgoingKinfold>;
using PersistenceDataInvitations = MembershipRecord<InvitationIncomingKinfold, InvitationOutgoingKinfold>;

}  // namespace kinfolds::kinfold
