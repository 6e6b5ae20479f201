#pragma once

#include <functional>
#include <optional>

#include "base/date_time.h"
#include "base/exceptions.h"
#include "server/storage/database.h"
#include "server/storage/records.pb.h"

namespace kinfolds::server {

// An application by a player to a kinfold, or an invitation by a kinfold to a player.
struct Proposal {
    enum class Kind { Application, Invitation };
    // The numbers are those of the wire.
    enum class Status { Accepted = 1, Rejected = 2, Pending = 3, Expired = 5 };

    Kind kind;
    std::string kinfoldId;
    std::string playerId;
    Status status = Status::Pending;
    DateTime sentAt;
};

// The players and kinfolds that the actions of one packet work on. Each is read once and can then be changed in place;
// references stay good for as long as the store exists. Nothing reaches the database before Save, which writes back
// those that differ in one transaction, so that many stores can work side by side and only their saves take turns.
class RecordStore {
public:
    // Another store saved a record that this one had read, after it read it. Nothing was saved; the work can be done
    // again with a new store.
    class Conflict : public Exception {
    public:
        Conflict() : Exception("A record changed while it was in use.") {}
    };

    explicit RecordStore(Database& database) : m_database(database) {}

    records::Player* FindPlayer(const std::string& id);
    records::Kinfold* FindKinfold(const std::string& id);
    // For ids that other records hold; they throw when it is missing.
    records::Player& GetPlayer(const std::string& id);
    records::Kinfold& GetKinfold(const std::string& id);

    records::Player& AddPlayer();
    records::Kinfold& AddKinfold(const std::string& name);
    void RemovePlayer(const std::string& id);
    void RemoveKinfold(const std::string& id);

    // These see the records as last saved. Names match in any case; an empty piece matches all.
    std::vector<std::string> SearchPlayers(const std::string& namePiece);
    std::vector<std::string> SearchKinfolds(const std::string& namePiece);
    // Players whose name is exactly this one, case and all, as last saved; at most 50.
    std::vector<std::string> PlayersNamed(const std::string& name);
    // A kinfold, other than the one excepted, whose name would be taken for this one: case, spacing and letters
    // that look alike do not tell names apart. This one sees the names given and changed in this store too.
    std::optional<std::string> KinfoldNamed(const std::string& name, const std::string& exceptId = "");
    // Kinfolds saved before their looks were kept get them now, at once.
    void ListKinfoldLooks();

    // An empty id matches any. They see the changes made in this store. A store that saves changes after it read
    // proposals that another store has changed since throws Conflict, as for a record.
    std::vector<Proposal> Proposals(Proposal::Kind kind, const std::string& kinfoldId, const std::string& playerId);
    void PutProposal(const Proposal& proposal);
    void RemoveProposal(const Proposal& proposal);

    // Forgets every change and every record read.
    void Discard();
    // Writes the changes, and runs `alsoSave` in the same transaction. Throws Conflict, and then keeps nothing.
    void Save(const Action& alsoSave = {});

private:
    template <class Record>
    struct Loaded {
        Record record;
        std::string storedBytes;
        std::string storedName;
        // Whether the database had it when it was read.
        bool stored = false;
        bool removed = false;
    };
    template <class Record>
    using Cache = std::map<std::string, Loaded<Record>>;
    // A change to the proposals: one put or removed, or all of a kinfold's removed.
    struct ProposalChange {
        enum class Kind { Put, Remove, RemoveKinfold };
        Kind kind;
        Proposal proposal;
    };

    template <class Record>
    Record* Find(Cache<Record>& cache, const char* select, const std::string& id);
    // A record to write, or with no bytes to remove.
    struct Change {
        std::string id;
        std::string name;
        std::optional<std::string> bytes;
        // Whether the name is not the one stored.
        bool renamed = true;
    };
    template <class Record>
    std::vector<Change> Changes(const Cache<Record>& cache) const;
    template <class Record>
    void Check(const Cache<Record>& cache, const char* compare);
    // With `lookOfName`, writes the look of each record's name in place of the record, where the name is new.
    void Write(const std::vector<Change>& changes, const char* write, const char* remove,
               const std::function<std::string(const std::string&)>& lookOfName = {});
    void WriteProposals();
    static bool Matches(const Proposal& proposal, const Proposal& key);

    Database& m_database;
    Cache<records::Player> m_players;
    Cache<records::Kinfold> m_kinfolds;
    std::vector<ProposalChange> m_proposalChanges;
    // Each query of the proposals, with how many rows it found and the last of them, which any put or removal changes.
    struct ProposalsRead {
        Proposal key;
        std::string rows;
    };
    std::vector<ProposalsRead> m_proposalsRead;
};

}  // namespace kinfolds::server
