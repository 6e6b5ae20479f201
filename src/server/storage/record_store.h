#pragma once

#include <functional>
#include <optional>

#include "base/date_time.h"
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

// The players and kinfolds that one action works on. Each is read once and can then be changed in place; Save writes
// back those that differ. References stay good for as long as the store exists.
class RecordStore {
public:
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
    // A kinfold, other than the one excepted, whose name would be taken for this one: case, spacing and letters
    // that look alike do not tell names apart.
    std::optional<std::string> KinfoldNamed(const std::string& name, const std::string& exceptId = "");
    // Kinfolds saved before their looks were kept get them now.
    void ListKinfoldLooks();

    // An empty id matches any.
    std::vector<Proposal> Proposals(Proposal::Kind kind, const std::string& kinfoldId, const std::string& playerId);
    void PutProposal(const Proposal& proposal);
    void RemoveProposal(const Proposal& proposal);

    void Save();

private:
    template <class Record>
    struct Loaded {
        Record record;
        std::string storedBytes;
        bool removed = false;
    };
    template <class Record>
    using Cache = std::map<std::string, Loaded<Record>>;

    template <class Record>
    Record* Find(Cache<Record>& cache, const char* select, const std::string& id);
    // `saved` hears of each record written, with null for one removed.
    template <class Record>
    void Save(Cache<Record>& cache, const char* write, const char* remove,
              const std::type_identity_t<std::function<void(const std::string& id, const Record* saved)>>& saved = {});

    Database& m_database;
    Cache<records::Player> m_players;
    Cache<records::Kinfold> m_kinfolds;
};

}  // namespace kinfolds::server
