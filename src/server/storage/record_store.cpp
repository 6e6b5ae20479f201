/*
 * Loads player and kinfold records on first use, keeps them as parsed messages that callers edit
 * in place, and works out at save time what has to be written. The bytes a record was read with
 * stay beside it: comparing them with a fresh serialization finds this store's changes, and
 * comparing them with the row in the database finds another store's. Proposals are not cached;
 * their changes queue up in order, are laid over each query's result and replayed on saving. Save
 * serializes first, then in one transaction checks what was read, writes, and runs the caller's
 * action; the cached state is brought up to date after that.
 */
#include "server/storage/record_store.h"

#include "base/exceptions.h"
#include "base/numbers.h"
#include "base/random.h"
#include "base/text.h"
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

// Turns the null of a lookup into an exception, for callers that hold an id which must exist.
template <class Record>
Record& Require(Record* record, const std::string& id) {
    if (!record) throw KeyNotFoundException("The database has no record " + id);
    return *record;
}

}  // namespace

// Gives null both for an id without a row and for a record removed in this store. A missing id is
// not cached, so asking for it again queries the database again.
template <class Record>
Record* RecordStore::Find(Cache<Record>& cache, const char* select, const std::string& id) {
    // A removed record stays in the cache as a mark. Without it, the row, which is still in the
    // database until Save, would be read again and the record would come back.
    if (!cache.contains(id)) {
        const auto rows = m_database.Read(select, {id});
        if (rows.empty()) return nullptr;
        // The bytes are kept exactly as read, since Changes and Check compare against them. They
        // are parsed before the entry goes into the cache, so a record that fails to parse leaves
        // nothing behind.
        Loaded<Record> loaded{{}, rows[0][0], "", true};
        if (!loaded.record.ParseFromString(loaded.storedBytes)) throw IoException("The record " + id + " is damaged.");
        loaded.storedName = loaded.record.name();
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
    // The entry made here has stored set to false, so Changes writes it even if nothing more is
    // set in it, and Check passes it over.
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
    // Called for its effect on the cache: it loads the row, so that the entry counts as stored and
    // Changes issues a delete. For an id that has no row, the next line makes an entry that was
    // never stored, and Changes skips it.
    FindPlayer(id);
    m_players[id].removed = true;
}

void RecordStore::RemoveKinfold(const std::string& id) {
    FindKinfold(id);
    m_kinfolds[id].removed = true;
    // Just the kinfold's id counts in this change; it takes away the kinfold's applications and
    // invitations alike. Its place in the queue matters, as a proposal put after it is kept.
    m_proposalChanges.push_back({ProposalChange::Kind::RemoveKinfold, {.kinfoldId = id}});
}

std::vector<std::string> RecordStore::SearchPlayers(const std::string& namePiece) {
    // The piece is looked for with instr rather than LIKE, so a % or _ in it stands for itself.
    return FirstColumn(m_database.Read(
        "SELECT id FROM players WHERE instr(lower(name), lower(?)) > 0 ORDER BY name, id LIMIT 50", {namePiece}));
}

std::vector<std::string> RecordStore::PlayersNamed(const std::string& name) {
    return FirstColumn(m_database.Read("SELECT id FROM players WHERE name = ? ORDER BY id LIMIT 50", {name}));
}

std::vector<std::string> RecordStore::SearchKinfolds(const std::string& namePiece) {
    return FirstColumn(m_database.Read(
        "SELECT id FROM kinfolds WHERE instr(lower(name), lower(?)) > 0 ORDER BY name LIMIT 50", {namePiece}));
}

std::optional<std::string> RecordStore::KinfoldNamed(const std::string& name, const std::string& exceptId) {
    const std::string skeleton = names::Skeleton(name);
    // Cached kinfolds are judged first, by the names they have now, which may not be saved yet.
    for (const auto& [id, loaded] : m_kinfolds) {
        if (!loaded.removed && id != exceptId && names::Skeleton(loaded.record.name()) == skeleton) return id;
    }
    for (const Database::Row& row : m_database.Read(
             "SELECT id FROM kinfold_looks WHERE skeleton = ? AND id != ? ORDER BY rowid", {skeleton, exceptId})) {
        // A cached kinfold was already judged by its present name, and its saved look may be out
        // of date. If one is renamed here from A to B, the saved row still answers for A, but A is
        // free as far as this store is concerned.
        if (!m_kinfolds.contains(row[0])) return row[0];
    }
    return std::nullopt;
}

void RecordStore::ListKinfoldLooks() {
    for (const Database::Row& row :
         m_database.Read("SELECT id, name FROM kinfolds WHERE id NOT IN (SELECT id FROM kinfold_looks)")) {
        // Goes straight to the database, without waiting for Save. The look is computed here
        // because SQL has no such function, and a kinfold that has its row is not selected by a
        // later call.
        m_database.Run("INSERT INTO kinfold_looks (id, skeleton) VALUES (?, ?)", {row[0], names::Skeleton(row[1])});
    }
}

// Must select as the WHERE clauses of the proposal queries do, or changes not yet saved would be
// filtered differently from saved rows. An empty id is a wildcard in the key, not in the proposal.
bool RecordStore::Matches(const Proposal& proposal, const Proposal& key) {
    return proposal.kind == key.kind && (key.kinfoldId.empty() || proposal.kinfoldId == key.kinfoldId) &&
           (key.playerId.empty() || proposal.playerId == key.playerId);
}

namespace {

// Read before the proposals themselves, so that a change between the two reads counts as a change after them.
std::string RowsOfProposals(Database& database, const Proposal& key) {
    // Gives the row count and the highest rowid as one text, "0 0" when nothing matches. With rows
    // 4, 7 and 9 it is "3 9"; removing row 4 makes it "2 9", and a new row 10 then makes it "3
    // 10".
    const auto rows = database.Read(
        "SELECT count(*) || ' ' || ifnull(max(rowid), 0) FROM proposals "
        "WHERE kind = ?1 AND ?2 IN ('', kinfold_id) AND ?3 IN ('', player_id)",
        {static_cast<int>(key.kind), key.kinfoldId, key.playerId});
    return rows.at(0).at(0);
}

}  // namespace

std::vector<Proposal> RecordStore::Proposals(Proposal::Kind kind, const std::string& kinfoldId,
                                             const std::string& playerId) {
    const Proposal key{kind, kinfoldId, playerId};
    m_proposalsRead.push_back({key, RowsOfProposals(m_database, key)});
    std::vector<Proposal> proposals;
    for (const Database::Row& row :
         m_database.Read("SELECT kinfold_id, player_id, status, sent_at FROM proposals "
                         "WHERE kind = ?1 AND ?2 IN ('', kinfold_id) AND ?3 IN ('', player_id) ORDER BY rowid",
                         {static_cast<int>(kind), kinfoldId, playerId})) {
        // Kind and status are stored as the numbers of their enumerators, so renumbering either
        // enum would change the meaning of saved rows.
        proposals.push_back({kind, row[0], row[1], static_cast<Proposal::Status>(Parse<int>(row[2])),
                             DateTime(Parse<std::int64_t>(row[3]), DateTimeKind::Utc)});
    }
    // The changes not yet saved, as the database will apply them: a put row goes to the end.
    for (const ProposalChange& change : m_proposalChanges) {
        const Proposal& changed = change.proposal;
        // A put also erases the earlier proposal with the same kind, kinfold and player, as
        // REPLACE does, so that it is listed once, with its new status and time.
        std::erase_if(proposals, [&](const Proposal& each) {
            return change.kind == ProposalChange::Kind::RemoveKinfold
                       ? each.kinfoldId == changed.kinfoldId
                       : each.kind == changed.kind && each.kinfoldId == changed.kinfoldId &&
                             each.playerId == changed.playerId;
        });
        if (change.kind == ProposalChange::Kind::Put && Matches(changed, {kind, kinfoldId, playerId}))
            proposals.push_back(changed);
    }
    return proposals;
}

void RecordStore::PutProposal(const Proposal& proposal) {
    m_proposalChanges.push_back({ProposalChange::Kind::Put, proposal});
}

void RecordStore::RemoveProposal(const Proposal& proposal) {
    m_proposalChanges.push_back({ProposalChange::Kind::Remove, proposal});
}

// Replays the queue in the order the calls were made. Putting a proposal and then removing it
// leaves no row; the other way round leaves one.
void RecordStore::WriteProposals() {
    for (const ProposalChange& change : m_proposalChanges) {
        const Proposal& proposal = change.proposal;
        switch (change.kind) {
            case ProposalChange::Kind::Put:
                m_database.Run(
                    "REPLACE INTO proposals (kind, kinfold_id, player_id, status, sent_at) VALUES (?, ?, ?, ?, ?)",
                    {static_cast<int>(proposal.kind), proposal.kinfoldId, proposal.playerId,
                     static_cast<int>(proposal.status), proposal.sentAt.Ticks()});
                break;
            case ProposalChange::Kind::Remove:
                m_database.Run("DELETE FROM proposals WHERE kind = ? AND kinfold_id = ? AND player_id = ?",
                               {static_cast<int>(proposal.kind), proposal.kinfoldId, proposal.playerId});
                break;
            case ProposalChange::Kind::RemoveKinfold:
                m_database.Run("DELETE FROM proposals WHERE kinfold_id = ?", {proposal.kinfoldId});
                break;
        }
    }
}

// Lists what differs from the stored state. A record edited and then set back serializes to the
// same bytes and is left out, and one both added and removed in this store needs no write at all.
template <class Record>
std::vector<RecordStore::Change> RecordStore::Changes(const Cache<Record>& cache) const {
    std::vector<Change> changes;
    for (const auto& [id, loaded] : cache) {
        if (loaded.removed) {
            if (loaded.stored) changes.push_back({id, "", std::nullopt});
            continue;
        }
        std::string bytes = loaded.record.SerializeAsString();
        if (!loaded.stored || bytes != loaded.storedBytes)
            changes.push_back(
                {id, loaded.record.name(), bytes, !loaded.stored || loaded.record.name() != loaded.storedName});
    }
    return changes;
}

// Every record read must still be as it was read: what was done with it may have depended on any part of it.
template <class Record>
void RecordStore::Check(const Cache<Record>& cache, const char* compare) {
    for (const auto& [id, loaded] : cache) {
        if (!loaded.stored) continue;
        // The comparison is done by the database, so the stored record need not be fetched. It is
        // bound as a blob because SQLite holds a blob and a text to be unequal even when their
        // bytes agree. No row means that the record has been removed since it was read.
        const auto rows = m_database.Run(compare, {id, Database::Blob{loaded.storedBytes}});
        if (rows.empty() || rows[0][0] != "1") throw Conflict();
    }
}

void RecordStore::Write(const std::vector<Change>& changes, const char* write, const char* remove,
                        const std::function<std::string(const std::string&)>& lookOfName) {
    for (const Change& change : changes) {
        // With lookOfName, a record whose name stayed the same gets no statement. A removal comes
        // with no bytes, so it falls through to the last branch in either mode.
        if (change.bytes && lookOfName) {
            if (change.renamed) m_database.Run(write, {change.id, lookOfName(change.name)});
        } else if (change.bytes) {
            m_database.Run(write, {change.id, change.name, Database::Blob{*change.bytes}});
        } else {
            m_database.Run(remove, {change.id});
        }
    }
}

// Clearing the caches destroys the records themselves, so references and pointers obtained earlier
// must not be used afterwards.
void RecordStore::Discard() {
    m_players.clear();
    m_kinfolds.clear();
    m_proposalChanges.clear();
    m_proposalsRead.clear();
}

void RecordStore::Save(const Action& alsoSave) {
    // Written out before the database is held, since a large record takes a while.
    const std::vector<Change> players = Changes(m_players);
    const std::vector<Change> kinfolds = Changes(m_kinfolds);
    m_database.Transaction([&] {
        // The checks have to come before the writes, which would replace the very bytes and
        // proposal rows that they compare.
        Check(m_players, "SELECT record = ?2 FROM players WHERE id = ?1");
        Check(m_kinfolds, "SELECT record = ?2 FROM kinfolds WHERE id = ?1");
        // What was read of the proposals matters only to a store that changes something.
        if (!players.empty() || !kinfolds.empty() || !m_proposalChanges.empty()) {
            for (const ProposalsRead& read : m_proposalsRead) {
                if (RowsOfProposals(m_database, read.key) != read.rows) throw Conflict();
            }
        }
        // Changed in place: a replaced row would move, and its indexes with it, which writes several times as much.
        Write(players,
              "INSERT INTO players (id, name, record) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (id) DO UPDATE SET name = excluded.name, record = excluded.record",
              "DELETE FROM players WHERE id = ?");
        Write(kinfolds,
              "INSERT INTO kinfolds (id, name, record) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (id) DO UPDATE SET name = excluded.name, record = excluded.record",
              "DELETE FROM kinfolds WHERE id = ?");
        Write(kinfolds, "REPLACE INTO kinfold_looks (id, skeleton) VALUES (?, ?)",
              "DELETE FROM kinfold_looks WHERE id = ?", names::Skeleton);
        WriteProposals();
        if (alsoSave) alsoSave();
    });
    // The writes just made alter the row counts noted earlier, so keeping the notes would make
    // this store's next Save conflict with itself.
    m_proposalChanges.clear();
    m_proposalsRead.clear();
    // Makes the saved state the new base for comparison, so the store can go on and save again. A
    // removed record becomes one that is not stored, which spares it a second delete and keeps
    // Check from looking for its row.
    const auto settle = [](auto& cache, const std::vector<Change>& changes) {
        for (const Change& change : changes) {
            auto& loaded = cache.at(change.id);
            loaded.stored = change.bytes.has_value();
            loaded.storedBytes = change.bytes.value_or("");
            loaded.storedName = change.name;
        }
    };
    settle(m_players, players);
    settle(m_kinfolds, kinfolds);
}

}  // namespace kinfolds::server
