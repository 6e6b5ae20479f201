#pragma once

#include <optional>
#include <string>
#include <vector>

#include "device/cache/cache_metadata.h"
#include "device/storage/storage_manager.h"

namespace kinfolds::device {

class AbstractCacheDriver;

// Keeps text fetched from servers in the folder "cache", so that it survives restarts and can be
// thrown away when the game's version changes. Paths are relative to that folder and carry no
// extension; a filter selects one variant of a file. Failed writes are logged and never thrown.
// Main thread only.
class CacheManager : public Owner {
public:
    static constexpr const char* DEFAULT_CACHE_FOLDER = "cache";
    static constexpr const char* DATA_FILE_EXTENSION = ".json";
    static constexpr const char* METADATA_FILE_EXTENSION = ".cache";
    static constexpr const char* SystemMetadataFile = "system.cache";
    static constexpr const char* GlobalMetadataFile = "_.cache";

    static CacheManager& GetInstance();
    // Forgets everything, for a process that goes on with another data folder.
    static void ResetInstance();
    static const std::string& RootFolder() { return GetInstance().m_rootFolder; }
    static const std::string& GameVersion() { return GetInstance().m_gameVersion; }

    // Initialises once, with the application's version; later calls end when the first has.
    Task<> InitAsync();
    Task<> InitAsync(std::string gameVersion, std::string rootFolder);

    // Brings the driver's folder to the current game version.
    Task<> RegisterDriverAsync(AbstractCacheDriver* driver);
    void UnRegisterDriver(AbstractCacheDriver* driver);
    void InvalidateAll();
    Task<> ApplyGameVersionAsync() { return ApplyGameVersionAsync(m_gameVersion); }
    Task<> ApplyGameVersionAsync(std::string gameVersion);
    Task<> UpdateSystemMetadataAsync();
    // The manager holds no resource.
    void Cleanup() {}

    // A damaged file counts as missing.
    static Task<std::optional<CacheSystemMetadata>> GetSystemMetadataAsync();
    static Task<std::optional<CacheGlobalMetadata>> GetGlobalMetadataAsync(std::string rootSubfolder);
    static Task<> UpdateGlobalMetadataAsync(std::string rootFolder, CacheGlobalMetadata globalMetadata);

    // A filter that could lead out of the folder is refused with a warning.
    static Task<std::optional<CacheFileMetadata>> GetFileMetadataAsync(std::string filepath, std::string filter = {});
    static Task<std::optional<std::string>> GetDataAsync(std::string filepath, std::string filter = {});
    static Task<> UpdateDataAsync(std::string filepath, std::string jsonData, std::string filter = {});
    static void InvalidateFile(const std::string& filepath, const std::string& filter = {});
    // Every file has one slot.
    static void InvalidateFile(const std::string& filepath, int /*slot*/) { InvalidateFile(filepath); }

    // Wipes a folder, keeping its "_.cache".
    static void InvalidateAllFiles(const std::string& dirpath);
    // Removes an empty folder, relative to the persistent-data folder.
    static void InvalidateDirectory(const std::string& dirpath);
    static void InvalidateAllCaches();

    static StorageManager::FileDescriptor BuildFileDescriptor(const std::string& filepath);
    static std::string GetAbsolutePath(const std::string& path);

    // The texts are eight upper-case hexadecimal digits.
    static std::string ComputeCRCFromString(std::string_view data);
    static std::string ComputeCrcFromFile(const std::string& filePath);
    static uint32_t ComputeCRC32FromFile(const std::string& filePath);

    // Absent until InitAsync has ended.
    std::optional<CacheSystemMetadata> SystemMetadata;

private:
    struct Registration {
        AbstractCacheDriver* driver;
        LifetimeToken token;
    };

    std::string m_rootFolder = DEFAULT_CACHE_FOLDER;
    std::string m_gameVersion;
    std::vector<Registration> m_drivers;
    Task<> m_initialization;
};

// The base of every cache driver. It owns one folder of the cache and wipes it when its settings or a
// change of the game's version ask for that. Set RootFolder, then await InitAsync, after the manager's.
class AbstractCacheDriver : public virtual Owner {
public:
    Task<> InitAsync(std::optional<CacheSettings> settings);
    Task<> RegisterDriverAsync() { return CacheManager::GetInstance().RegisterDriverAsync(this); }
    void UnRegisterDriver() { CacheManager::GetInstance().UnRegisterDriver(this); }
    Task<> ApplyGameVersionAsync(std::string gameVersion);
    void InvalidateAll() { CacheManager::InvalidateAllFiles(RootFolder); }

    // Drops the folder and the last extension of the name: "sub/data.json" gives "<RootFolder>/data".
    std::string GetRelativeCacheFilepath(const std::string& filename) const;

    bool IsEnabled() const { return Settings.IsEnabled; }
    bool IsOffline() const { return Settings.IsOffline; }
    bool IsGameVersionSensitive() const { return Settings.IsGameVersionSensitive; }

    std::string RootFolder;
    CacheSettings Settings;
    CacheGlobalMetadata GlobalMetadata;
};

}  // namespace kinfolds::device
