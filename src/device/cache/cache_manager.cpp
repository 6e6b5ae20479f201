/*
 * Stores texts and their metadata as small files below one root folder, and wipes a driver's
 * folder when its settings or a new game version ask for it. The manager's InitAsync has to end
 * first, because registering a driver needs SystemMetadata. A driver then reads its own metadata,
 * wipes if it must, saves the outcome and registers, which calls back into its
 * ApplyGameVersionAsync. Writes suspend, so a driver may be gone when they end; its token tells.
 */
#include "device/cache/cache_manager.h"

#include <zlib.h>

#include <fstream>

#include "base/collections.h"
#include "base/date_time.h"
#include "base/files.h"
#include "base/json.h"
#include "base/numbers.h"
#include "base/text.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "platform/device_info.h"

namespace kinfolds::device {
namespace {

namespace fs = std::filesystem;
using Status = StorageManager::OperationStatus;

const foundation::LogChannel& Log() {
    static const foundation::LogChannel& channel = foundation::QsLogger::Instance().CreateQuastelChannel("Cache");
    return channel;
}

std::unique_ptr<CacheManager>& Instance() {
    static std::unique_ptr<CacheManager> instance;
    return instance;
}

// The path without its extension. Filters can be ids from a server, so none may name a folder.
std::optional<std::string> FilteredPath(const std::string& filepath, const std::string& filter) {
    // The length 3 is given because the literal holds a null character, at which a view built
    // without it would end.
    if (filter.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
        Log().LogWarningFormat("Refusing the filter \"{0}\" for {1}: it is not part of a file name.", filter, filepath);
        return std::nullopt;
    }
    // "shop/items" with the filter "42" gives "shop/items.42", to which the callers add ".json" or
    // ".cache".
    return filter.empty() ? filepath : filepath + "." + filter;
}

Task<bool> Write(std::string filepath, std::string text) {
    const auto result =
        co_await StorageManager::WriteFileAsync(std::move(text), CacheManager::BuildFileDescriptor(filepath), true);
    co_return result.Status == Status::Ok;
}

template <class Metadata>
Task<std::optional<Metadata>> ReadMetadata(std::string filepath) {
    const auto descriptor = CacheManager::BuildFileDescriptor(filepath);
    if (!StorageManager::FileExists(descriptor)) co_return std::nullopt;
    const auto result = co_await StorageManager::ReadFileAsync(descriptor);
    if (!result.Bytes || IsBlank(*result.Bytes)) co_return std::nullopt;
    co_return Metadata::FromJson(ParseJson(*result.Bytes));
}

// For the files that start-up reads, where a failure would come back at every launch.
template <class Metadata>
Task<std::optional<Metadata>> ReadMetadataUnlessDamaged(std::string filepath) {
    try {
        // The await has to stand inside the try: a task returned without it would carry its
        // exception past this handler.
        co_return co_await ReadMetadata<Metadata>(filepath);
    } catch (const std::exception& failure) {
        Log().LogWarningFormat("Ignoring the damaged metadata file {0}: {1}", filepath, failure.what());
    }
    co_return std::nullopt;
}

// A version is two to four numbers.
std::optional<std::pair<int, int>> MajorAndMinor(const std::string& version) {
    std::vector<int> numbers;
    for (const std::string& part : Split(version, '.')) {
        // A part that is not a number becomes -1, so one test refuses it together with negative
        // ones. "1.4.2" gives 1 and 4, while "1.x", "1" and "1.2.3.4.5" give nothing.
        numbers.push_back(TryParse<int>(part).value_or(-1));
        if (numbers.back() < 0) return std::nullopt;
    }
    if (numbers.size() < 2 || numbers.size() > 4) return std::nullopt;
    return std::pair(numbers[0], numbers[1]);
}

// Feeds one more block into a running checksum that starts at 0. An empty view may hold a null
// pointer, for which zlib returns its start value and so would lose the sum so far.
uint32_t ContinueCrc(uint32_t crc, std::string_view bytes) {
    return bytes.empty()
               ? crc
               : static_cast<uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

}  // namespace

CacheManager& CacheManager::GetInstance() {
    if (!Instance()) Instance() = std::make_unique<CacheManager>();
    return *Instance();
}

void CacheManager::ResetInstance() {
    Instance().reset();
}

Task<> CacheManager::InitAsync() {
    // Calls made while the first is running get the same task; a new one starts if that was
    // cancelled. The overload with arguments is not remembered here and reads the metadata at each
    // call.
    if (!m_initialization.IsValid() || m_initialization.IsCanceled()) {
        m_initialization = InitAsync(platform::ApplicationInfo::Version(), DEFAULT_CACHE_FOLDER);
    }
    return m_initialization;
}

Task<> CacheManager::InitAsync(std::string gameVersion, std::string rootFolder) {
    m_rootFolder = std::move(rootFolder);
    m_gameVersion = std::move(gameVersion);
    // The root folder has to be set before this, since the read builds its path from it.
    SystemMetadata = (co_await GetSystemMetadataAsync()).value_or(CacheSystemMetadata());
}

Task<> CacheManager::RegisterDriverAsync(AbstractCacheDriver* driver) {
    if (!SystemMetadata)
        throw InvalidOperationException("A cache driver was registered before the cache manager was initialised.");
    const LifetimeToken token = driver->Token();
    // Entries of dead drivers go first, so an old entry cannot be mistaken for a new driver at the
    // same address.
    std::erase_if(m_drivers, [](const Registration& entry) { return !entry.token.IsAlive(); });
    m_drivers.push_back({driver, token});
    if (!Contains(SystemMetadata->RootSubfolders, driver->RootFolder)) {
        SystemMetadata->RootSubfolders.push_back(driver->RootFolder);
        co_await UpdateSystemMetadataAsync();
    }
    // The driver may have been destroyed during the write; the token, copied beforehand, tells
    // that without touching the driver.
    if (token.IsAlive()) co_await driver->ApplyGameVersionAsync(m_gameVersion);
}

void CacheManager::UnRegisterDriver(AbstractCacheDriver* driver) {
    const auto found = std::ranges::find(m_drivers, driver, &Registration::driver);
    if (found != m_drivers.end()) m_drivers.erase(found);
}

void CacheManager::InvalidateAll() {
    for (const Registration& entry : m_drivers) {
        if (entry.token.IsAlive()) entry.driver->InvalidateAll();
    }
}

Task<> CacheManager::ApplyGameVersionAsync(std::string gameVersion) {
    // Loops over a copy, because drivers can register or unregister while an await is suspended,
    // which would invalidate iterators into m_drivers.
    for (const Registration& entry : std::vector(m_drivers)) {
        if (entry.token.IsAlive()) co_await entry.driver->ApplyGameVersionAsync(gameVersion);
    }
}

Task<> CacheManager::UpdateSystemMetadataAsync() {
    if (!co_await Write(SystemMetadataFile, JsonText(SystemMetadata.value().ToJson()))) {
        Log().LogError("Failed to update system metadata at " + m_rootFolder);
    }
}

Task<std::optional<CacheSystemMetadata>> CacheManager::GetSystemMetadataAsync() {
    return ReadMetadataUnlessDamaged<CacheSystemMetadata>(SystemMetadataFile);
}

Task<std::optional<CacheGlobalMetadata>> CacheManager::GetGlobalMetadataAsync(std::string rootSubfolder) {
    return ReadMetadataUnlessDamaged<CacheGlobalMetadata>(rootSubfolder + "/" + GlobalMetadataFile);
}

Task<> CacheManager::UpdateGlobalMetadataAsync(std::string rootFolder, CacheGlobalMetadata globalMetadata) {
    if (!co_await Write(rootFolder + "/" + GlobalMetadataFile, JsonText(globalMetadata.ToJson()))) {
        Log().LogError("Failed to update global metadata at " + RootFolder() + "/" + rootFolder);
    }
}

// Unlike the system and global readers, this lets the exception for a damaged file reach the
// caller.
Task<std::optional<CacheFileMetadata>> CacheManager::GetFileMetadataAsync(std::string filepath, std::string filter) {
    const auto path = FilteredPath(filepath, filter);
    if (!path) co_return std::nullopt;
    co_return co_await ReadMetadata<CacheFileMetadata>(*path + METADATA_FILE_EXTENSION);
}

Task<std::optional<std::string>> CacheManager::GetDataAsync(std::string filepath, std::string filter) {
    const auto path = FilteredPath(filepath, filter);
    if (!path) co_return std::nullopt;
    const auto descriptor = BuildFileDescriptor(*path + DATA_FILE_EXTENSION);
    if (!StorageManager::FileExists(descriptor)) co_return std::nullopt;

    auto result = co_await StorageManager::ReadFileAsync(descriptor);
    if (result.Status != Status::Ok)
        Log().LogWarningFormat("Failed to read file {0}: {1}", descriptor.FilePath, result.Status);
    co_return std::move(result.Bytes);
}

Task<> CacheManager::UpdateDataAsync(std::string filepath, std::string jsonData, std::string filter) {
    const auto path = FilteredPath(filepath, filter);
    if (!path) co_return;
    // The data goes first and a failure ends the method, so the metadata is not replaced for text
    // that was not stored.
    if (!co_await Write(*path + DATA_FILE_EXTENSION, jsonData)) {
        Log().LogWarning("Failed to update cache! File: " + BuildFileDescriptor(*path + DATA_FILE_EXTENSION).FilePath);
        co_return;
    }
    const CacheFileMetadata metadata{
        .NumSlots = 1, .ActiveSlot = 1, .Crc = ComputeCRCFromString(jsonData), .Timestamp = DateTime::UtcNow().Ticks()};
    if (!co_await Write(*path + METADATA_FILE_EXTENSION, JsonText(metadata.ToJson()))) {
        Log().LogWarning("Failed to update metadata! File: " +
                         BuildFileDescriptor(*path + METADATA_FILE_EXTENSION).FilePath);
    }
}

void CacheManager::InvalidateFile(const std::string& filepath, const std::string& filter) {
    const auto path = FilteredPath(filepath, filter);
    if (!path) return;
    for (const char* extension : {DATA_FILE_EXTENSION, METADATA_FILE_EXTENSION}) {
        const auto descriptor = BuildFileDescriptor(*path + extension);
        if (StorageManager::FileExists(descriptor)) StorageManager::DeleteFile(descriptor);
    }
}

void CacheManager::InvalidateAllFiles(const std::string& dirpath) {
    std::error_code error;
    // Collected before the first deletion, because it is unspecified whether a directory iterator
    // notices changes made meanwhile. A folder that cannot be opened gives an empty list.
    const std::vector<fs::directory_entry> entries(fs::directory_iterator(GetAbsolutePath(dirpath), error), {});
    for (const fs::directory_entry& entry : entries) {
        // This file holds the stored version and the Invalidated flag; without it the next start
        // would begin from defaults and could wipe again.
        if (entry.path().filename() == GlobalMetadataFile && !entry.is_directory(error)) continue;
        fs::remove_all(entry, error);
        if (error) Log().LogWarningFormat("Could not delete {0}: {1}", entry.path().string(), error.message());
    }
}

void CacheManager::InvalidateDirectory(const std::string& dirpath) {
    StorageManager::DeleteDirectory(dirpath);
}

void CacheManager::InvalidateAllCaches() {
    // The stored list also names folders of drivers that have not registered in this run, which
    // the manager's InvalidateAll does not reach.
    for (const std::string& folder : GetInstance().SystemMetadata.value().RootSubfolders) {
        InvalidateAllFiles(folder);
    }
}

StorageManager::FileDescriptor CacheManager::BuildFileDescriptor(const std::string& filepath) {
    return {RootFolder() + "/" + filepath};
}

std::string CacheManager::GetAbsolutePath(const std::string& path) {
    return StorageManager::GetAbsolutePath(BuildFileDescriptor(path));
}

std::string CacheManager::ComputeCRCFromString(std::string_view data) {
    return ToText(ContinueCrc(0, data), "X8");
}

std::string CacheManager::ComputeCrcFromFile(const std::string& filePath) {
    return ToText(ComputeCRC32FromFile(filePath), "X8");
}

uint32_t CacheManager::ComputeCRC32FromFile(const std::string& filePath) {
    std::ifstream file(filePath, std::ios::binary);
    std::vector<char> block(65536);
    uint32_t crc = 0;
    // The last block is usually short, and read() then reports failure although bytes arrived, so
    // the loop goes by gcount(). A file of 70000 bytes gives 65536, then 4464, then 0.
    while (file.read(block.data(), std::ssize(block)).gcount() > 0) {
        crc = ContinueCrc(crc, {block.data(), static_cast<size_t>(file.gcount())});
    }
    // Reaching the end sets eof, also for an empty file, whose checksum is 0. A file that could
    // not be opened does not.
    if (!file.eof()) throw IoException("Could not read " + filePath);
    return crc;
}

Task<> AbstractCacheDriver::InitAsync(std::optional<CacheSettings> settings) {
    if (!settings)
        Log().LogWarning(
            "No settings were provided for this CacheDriver. Using default values (all settings to false)");
    Settings = settings.value_or(CacheSettings());
    GlobalMetadata = (co_await CacheManager::GetGlobalMetadataAsync(RootFolder)).value_or(CacheGlobalMetadata());

    // The flag counts for the version stored beside it. If it was set under "1.2.0" and the game
    // is now "1.3.0", MustInvalidate wipes once more.
    const bool wipedForThisVersion =
        GlobalMetadata.Invalidated && GlobalMetadata.GameVersion == CacheManager::GameVersion();
    const bool mustWipe = Settings.MustInvalidate && !wipedForThisVersion;
    if (mustWipe) {
        Log().LogInformation("Forcing invalidation of root folder " + RootFolder + " (MustInvalidate = true)");
        InvalidateAll();
    }
    // Turning MustInvalidate off clears the flag, so turning it on again wipes even within one
    // version.
    if (mustWipe || GlobalMetadata.Invalidated != Settings.MustInvalidate) {
        GlobalMetadata.Invalidated = Settings.MustInvalidate;
        co_await CacheManager::UpdateGlobalMetadataAsync(RootFolder, GlobalMetadata);
    }
    co_await RegisterDriverAsync();
}

Task<> AbstractCacheDriver::ApplyGameVersionAsync(std::string gameVersion) {
    const std::string stored = GlobalMetadata.GameVersion;
    if (gameVersion == stored) co_return;
    Log().LogInformation("Applying game version " + gameVersion + " to root folder " + RootFolder);

    if (IsGameVersionSensitive()) {
        if (!MajorAndMinor(gameVersion)) throw FormatException(Format("\"{0}\" is not a version.", gameVersion));
        // From "1.4.2" to "1.4.9" the files stay and the new version is stored; to "1.5.0" they
        // are wiped. A stored version that cannot be read counts as different.
        if (MajorAndMinor(stored) != MajorAndMinor(gameVersion)) {
            Log().LogInformation("Invalidating root folder " + RootFolder + " due to game version mismatch: current (" +
                                 stored + ") != new (" + gameVersion + ")");
            InvalidateAll();
        }
    }
    // Recorded after the wipe, so a process that ends between the two repeats the wipe at the next
    // start.
    GlobalMetadata.GameVersion = gameVersion;
    co_await CacheManager::UpdateGlobalMetadataAsync(RootFolder, GlobalMetadata);
}

std::string AbstractCacheDriver::GetRelativeCacheFilepath(const std::string& filename) const {
    // Names that differ in folder or extension alone share one entry, and "items.42.json" gives
    // the path of "items" with the filter "42".
    return RootFolder + "/" + fs::path(filename).stem().string();
}

}  // namespace kinfolds::device
