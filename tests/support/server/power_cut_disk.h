#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

struct sqlite3_vfs;

namespace kinfolds::test {

// A disk under every database opened while it exists, whose power a test can cut. Until the cut it passes everything
// to the system's, and keeps each file as its last sync left it, which is all that a disk is bound to hold; from the
// cut on, every write, sync and removal fails, as on a disk that is gone. Restore, once the databases are closed,
// leaves each file that the databases opened as the cut found it on the disk: a file never synced is not there. Short
// of a cut, the disk can also fail every sync while it takes writes, as one does that cannot write its cache back.
class PowerCutDisk {
public:
    PowerCutDisk();
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;
    ~PowerCutDisk();

    void Cut();
    void Restore();
    void FailSyncs(bool fail);
    // While held, every sync waits, as on a disk that is slow to answer.
    void HoldSyncs(bool hold);

    // For the files' methods.
    bool IsCut();
    void AwaitSyncsLetThrough();
    void Opened(const std::string& path);
    // Whether the file was synced before the cut.
    bool Synced(const std::string& path);
    void Removed(const std::string& path);
    sqlite3_vfs& System() { return *m_system; }

private:
    sqlite3_vfs* m_system;
    std::unique_ptr<sqlite3_vfs> m_vfs;
    std::mutex m_mutex;
    bool m_cut = false;
    bool m_syncsFail = false;
    bool m_syncsHeld = false;
    std::condition_variable m_syncsLetThrough;
    std::set<std::string> m_paths;
    // What each file held at its last sync.
    std::map<std::string, std::string> m_synced;
};

}  // namespace kinfolds::test
