#include "server/storage/record_store.h"

#include "base/exceptions.h"
#include "base/numbers.h"
#include "base/random.h"
#include "server/game/names.h"

namespace kinfolds::server {
namespace {

std::vector<std::string> FirstColumn(const std::vector<Database::Row>& rows) {
    std::vector<std::string> column;
    column.reserve(rows.size());
    for (const Database::Row& row : rows) {
        column.push_back(row[0]);
    }
    return column;
}

template <class Record>
Record& Require(Record* record, const std::string& id) {
    if (!record) throw KeyNotFoundException("The database has no record " + id);
    return *record;
}

}  // namespace

template <class Record>
Record* RecordStore::Find(Cache<Record>& cache, const char* select, const std::string& id) {
    if (!cache.contains(id)) {
        const auto rows = m_database.Run(select, {id});
        if (rows.empty()) return nullptr;
        Loaded<Record> loaded{{}, rows[0][0]};
        if (!loaded.record.ParseFromString(loaded.storedBytes)) throw IoException("The record " + id + " is damaged.");
        cache.emplace(id, std::move(loaded));
    }
    Loaded<Record>& loaded = cache.at(id);
    return loaded.removed ? nullptr : &loaded.record;
}

records::Player* RecordStore::FindPlayer(const std::string& id) {
    return Find(m_players, "SELECT record FROM players WHERE id = ?", id);
}
records::Kinfold* RecordStore::FindKinfold(const std::string& id) {
    return Find(m_kinfolds, "SELECT record FROM kinfolds WHERE id = ?", id);
}
records::Player& RecordStore::GetPlayer(const std::string& id) {
    return Require(FindPlayer(id), id);
}
records::Kinfold& RecordStore::GetKinfold(const std::string& id) {
    return Require(FindKinfold(id), id);
}

// Seeded runs draw the same ids each time, so one may be taken already.
records::Player& RecordStore::AddPlayer() {
    const std::string id = NewGuid();
    if (FindPlayer(id)) return AddPlayer();
    m_players[id].record.set_id(id);
    return m_players[id].record;
}

records::Kinfold& RecordStore::AddKinfold(const std::string& name) {
    const std::string id = NewGuid();
    if (FindKinfold(id)) return AddKinfold(name);
    records::Kinfold& kinfold = m_kinfolds[id].record;
    kinfold.set_id(id);
    kinfold.set_name(name);
    return kinfold;
}

void RecordStore::RemovePlayer(const std::string& id) {
    m_players[id].removed = true;
}

void RecordStore::RemoveKinfold(const std::string& id) {
    m_kinfolds[id].removed = true;
    m_database.Run("DELETE FROM proposals WHERE kinfold_id = ?", {id});
}

std::vector<std::string> RecordStore::SearchPlayers(const std::string& namePiece) {
    return FirstColumn(m_database.Run(
        "SELECT id FROM players WHERE instr(lower(name), lower(?)) > 0 ORDER BY name, id LIMIT 50", {namePiece}));
}

std::vector<std::string> RecordStore::SearchKinfolds(const std::string& namePiece) {
    return FirstColumn(m_database.Run(
        "SELECT id FROM kinfolds WHERE instr(lower(name), lower(?)) > 0 ORDER BY name LIMIT 50", {namePiece}));
}

std::optional<std::string> RecordStore::KinfoldNamed(const std::string& name, const std::string& exceptId) {
    const auto rows =
        m_database.Run("SELECT id FROM kinfold_looks WHERE skeleton = ? AND id != ? ORDER BY rowid LIMIT 1",
                       {names::Skeleton(name), exceptId});
    return rows.empty() ? std::nullopt : std::optional(rows[0][0]);
}

void RecordStore::ListKinfoldLooks() {
    for (const Database::Row& row :
         m_database.Run("SELECT id, name FROM kinfolds WHERE id NOT IN (SELECT id FROM kinfold_looks)")) {
        m_database.Run("INSERT INTO kinfold_looks VALUES (?, ?)", {row[0], names::Skeleton(row[1])});
    }
}

std::vector<Proposal> RecordStore::Proposals(Proposal::Kind kind, const std::string& kinfoldId,
                                             const std::string& playerId) {
    std::vector<Proposal> proposals;
    for (const Database::Row& row :
         m_database.Run("SELECT kinfold_id, player_id, status, sent_at FROM proposals "
                        "WHERE kind = ?1 AND ?2 IN ('', kinfold_id) AND ?3 IN ('', player_id) ORDER BY rowid",
                        {static_cast<int>(kind), kinfoldId, playerId})) {
        proposals.push_back({kind, row[0], row[1], static_cast<Proposal::Status>(Parse<int>(row[2])),
                             DateTime(Parse<std::int64_t>(row[3]), DateTimeKind::Utc)});
    }
    return proposals;
}

void RecordStore::PutProposal(const Proposal& proposal) {
    m_database.Run("REPLACE INTO proposals VALUES (?, ?, ?, ?, ?)",
                   {static_cast<int>(proposal.kind), proposal.kinfoldId, proposal.playerId,
                    static_cast<int>(proposal.status), proposal.sentAt.Ticks()});
}

void RecordStore::RemoveProposal(const Proposal& proposal) {
    m_database.Run("DELETE FROM proposals WHERE kind = ? AND kinfold_id = ? AND player_id = ?",
                   {static_cast<int>(proposal.kind), proposal.kinfoldId, proposal.playerId});
}

template <class Record>
void RecordStore::Save(
    Cache<Record>& cache, const char* write, const char* remove,
    const std::type_identity_t<std::function<void(const std::string& id, const Record* saved)>>& saved) {
    for (auto& [id, loaded] : cache) {
        std::string bytes = loaded.record.SerializeAsString();
        if (loaded.removed) {
            m_database.Run(remove, {id});
            if (saved) saved(id, nullptr);
        } else if (bytes != loaded.storedBytes) {
            m_database.Run(write, {id, loaded.record.name(), Database::Blob{bytes}});
            loaded.storedBytes = std::move(bytes);
            if (saved) saved(id, &loaded.record);
        }
    }
}

void RecordStore::Save() {
    Save(m_players, "REPLACE INTO players VALUES (?, ?, ?)", "DELETE FROM players WHERE id = ?");
    Save(m_kinfolds, "REPLACE INTO kinfolds VALUES (?, ?, ?)", "DELETE FROM kinfolds WHERE id = ?",
         [this](const std::string& id, const records::Kinfold* saved) {
             if (saved) {
                 m_database.Run("REPLACE INTO kinfold_looks VALUES (?, ?)", {id, names::Skeleton(saved->name())});
             } else {
                 m_database.Run("DELETE FROM kinfold_looks WHERE id = ?", {id});
             }
         });
}

}  // namespace kinfolds::server
