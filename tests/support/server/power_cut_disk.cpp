#include "support/server/power_cut_disk.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "base/exceptions.h"

namespace kinfolds::test {
namespace {

// A file of the disk: its own part, with the system's file after it.
struct File {
    sqlite3_file base;
    PowerCutDisk* disk;
    std::string path;

    sqlite3_file* System() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File& Of(sqlite3_file* file) {
    return *reinterpret_cast<File*>(file);
}

PowerCutDisk& DiskOf(sqlite3_vfs* vfs) {
    return *static_cast<PowerCutDisk*>(vfs->pAppData);
}

int Close(sqlite3_file* file) {
    File& own = Of(file);
    const int result = own.System()->pMethods->xClose(own.System());
    own.~File();
    return result;
}

int Read(sqlite3_file* file, void* bytes, int size, sqlite3_int64 offset) {
    return Of(file).System()->pMethods->xRead(Of(file).System(), bytes, size, offset);
}

int Write(sqlite3_file* file, const void* bytes, int size, sqlite3_int64 offset) {
    if (Of(file).disk->IsCut()) return SQLITE_IOERR_WRITE;
    return Of(file).System()->pMethods->xWrite(Of(file).System(), bytes, size, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (Of(file).disk->IsCut()) return SQLITE_IOERR_TRUNCATE;
    return Of(file).System()->pMethods->xTruncate(Of(file).System(), size);
}

int Sync(sqlite3_file* file, int flags) {
    File& own = Of(file);
    own.disk->AwaitSyncsLetThrough();
    if (own.disk->IsCut()) return SQLITE_IOERR_FSYNC;
    const int result = own.System()->pMethods->xSync(own.System(), flags);
    if (result != SQLITE_OK || own.path.empty()) return result;
    // A sync that the cut overtook did not reach the disk.
    return own.disk->Synced(own.path) ? SQLITE_OK : SQLITE_IOERR_FSYNC;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Of(file).System()->pMethods->xFileSize(Of(file).System(), size);
}

int Lock(sqlite3_file* file, int level) {
    return Of(file).System()->pMethods->xLock(Of(file).System(), level);
}

int Unlock(sqlite3_file* file, int level) {
    return Of(file).System()->pMethods->xUnlock(Of(file).System(), level);
}

int CheckReservedLock(sqlite3_file* file, int* reserved) {
    return Of(file).System()->pMethods->xCheckReservedLock(Of(file).System(), reserved);
}

int FileControl(sqlite3_file* file, int operation, void* argument) {
    return Of(file).System()->pMethods->xFileControl(Of(file).System(), operation, argument);
}

int SectorSize(sqlite3_file* file) {
    return Of(file).System()->pMethods->xSectorSize(Of(file).System());
}

int DeviceCharacteristics(sqlite3_file* file) {
    return Of(file).System()->pMethods->xDeviceCharacteristics(Of(file).System());
}

// The index of the log lives in shared memory, which a power cut takes whole, whatever its file holds.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return Of(file).System()->pMethods->xShmMap(Of(file).System(), region, size, extend, memory);
}

int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Of(file).System()->pMethods->xShmLock(Of(file).System(), offset, count, flags);
}

void ShmBarrier(sqlite3_file* file) {
    Of(file).System()->pMethods->xShmBarrier(Of(file).System());
}

int ShmUnmap(sqlite3_file* file, int remove) {
    return Of(file).System()->pMethods->xShmUnmap(Of(file).System(), remove);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int size, void** memory) {
    return Of(file).System()->pMethods->xFetch(Of(file).System(), offset, size, memory);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* memory) {
    return Of(file).System()->pMethods->xUnfetch(Of(file).System(), offset, memory);
}

constexpr sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    PowerCutDisk& disk = DiskOf(vfs);
    File& own = *new (file) File{{nullptr}, &disk, name ? name : ""};
    const int result = disk.System().xOpen(&disk.System(), name, own.System(), flags, outFlags);
    if (result != SQLITE_OK) {
        own.~File();
        file->pMethods = nullptr;
        return result;
    }
    own.base.pMethods = &kMethods;
    if (!own.path.empty()) disk.Opened(own.path);
    return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncFolder) {
    PowerCutDisk& disk = DiskOf(vfs);
    if (disk.IsCut()) return SQLITE_IOERR_DELETE;
    const int result = disk.System().xDelete(&disk.System(), name, syncFolder);
    if (result == SQLITE_OK) disk.Removed(name);
    return result;
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* result) {
    return DiskOf(vfs).System().xAccess(&DiskOf(vfs).System(), name, flags, result);
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return DiskOf(vfs).System().xFullPathname(&DiskOf(vfs).System(), name, size, out);
}

int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return DiskOf(vfs).System().xRandomness(&DiskOf(vfs).System(), size, out);
}

int Sleep(sqlite3_vfs* vfs, int microseconds) {
    return DiskOf(vfs).System().xSleep(&DiskOf(vfs).System(), microseconds);
}

int CurrentTime(sqlite3_vfs* vfs, double* now) {
    return DiskOf(vfs).System().xCurrentTime(&DiskOf(vfs).System(), now);
}

int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return DiskOf(vfs).System().xGetLastError(&DiskOf(vfs).System(), size, out);
}

int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* now) {
    return DiskOf(vfs).System().xCurrentTimeInt64(&DiskOf(vfs).System(), now);
}

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

PowerCutDisk::PowerCutDisk() : m_system(sqlite3_vfs_find(nullptr)), m_vfs(std::make_unique<sqlite3_vfs>()) {
    if (!m_system) throw IoException("The system has no file system for databases.");
    *m_vfs = sqlite3_vfs{
        .iVersion = 2,
        .szOsFile = static_cast<int>(sizeof(File)) + m_system->szOsFile,
        .mxPathname = m_system->mxPathname,
        .zName = "power-cut",
        .pAppData = this,
        .xOpen = Open,
        .xDelete = Delete,
        .xAccess = Access,
        .xFullPathname = FullPathname,
        .xRandomness = Randomness,
        .xSleep = Sleep,
        .xCurrentTime = CurrentTime,
        .xGetLastError = GetLastError,
        .xCurrentTimeInt64 = CurrentTimeInt64,
    };
    sqlite3_vfs_register(m_vfs.get(), 1);
}

PowerCutDisk::~PowerCutDisk() {
    sqlite3_vfs_unregister(m_vfs.get());
}

void PowerCutDisk::Cut() {
    const std::scoped_lock lock(m_mutex);
    m_cut = true;
}

void PowerCutDisk::FailSyncs(bool fail) {
    const std::scoped_lock lock(m_mutex);
    m_syncsFail = fail;
}

void PowerCutDisk::HoldSyncs(bool hold) {
    {
        const std::scoped_lock lock(m_mutex);
        m_syncsHeld = hold;
    }
    m_syncsLetThrough.notify_all();
}

void PowerCutDisk::AwaitSyncsLetThrough() {
    std::unique_lock lock(m_mutex);
    m_syncsLetThrough.wait(lock, [this] { return !m_syncsHeld; });
}

void PowerCutDisk::Restore() {
    const std::scoped_lock lock(m_mutex);
    for (const std::string& path : m_paths) {
        const auto synced = m_synced.find(path);
        if (synced == m_synced.end()) {
            std::filesystem::remove(path);
        } else {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << synced->second;
        }
    }
    m_cut = false;
}

bool PowerCutDisk::IsCut() {
    const std::scoped_lock lock(m_mutex);
    return m_cut;
}

void PowerCutDisk::Opened(const std::string& path) {
    const std::scoped_lock lock(m_mutex);
    m_paths.insert(path);
}

// Read while the sync is under way, as the disk would have it: all that was written before the sync began, and
// perhaps some that came after. A sync that fails keeps nothing more.
bool PowerCutDisk::Synced(const std::string& path) {
    const std::scoped_lock lock(m_mutex);
    if (m_cut || m_syncsFail) return false;
    m_synced[path] = Contents(path);
    return true;
}

void PowerCutDisk::Removed(const std::string& path) {
    const std::scoped_lock lock(m_mutex);
    m_synced.erase(path);
}

}  // namespace kinfolds::test
