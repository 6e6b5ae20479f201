#pragma once

#include <map>
#include <vector>

#include "base/files.h"

namespace kinfolds::engine {

// Several asset files in one. While a bundle is loaded its files answer to their addresses, hiding shipped ones.
class AssetBundle {
public:
    // Contents by address.
    using Files = std::map<std::string, std::string>;

    static std::string Pack(const Files& files);
    static std::uint32_t Crc(std::string_view bytes);
    // Null for bytes that are no bundle, or whose checksum is not `crc`. A `crc` of 0 is not checked.
    static std::shared_ptr<AssetBundle> Load(std::string name, std::string_view bytes, std::uint32_t crc);
    // The loaded bundle of that name, or null.
    static std::shared_ptr<AssetBundle> Find(const std::string& name);

    const std::vector<std::string>& Addresses() const { return m_addresses; }
    void Unload() { m_folder.reset(); }

private:
    std::vector<std::string> m_addresses;
    std::optional<TemporaryFolder> m_folder;
};

// Downloaded bundles on disk, by name and hash.
struct BundleCache {
    static Path FileOf(const std::string& name, const std::string& hash);
    static bool IsVersionCached(const std::string& name, const std::string& hash);
    // A failure is logged: the bundle will only be downloaded again.
    static void Store(const std::string& name, const std::string& hash, std::string_view bytes);
    static void ClearCachedVersion(const std::string& name, const std::string& hash);
    static void ClearOtherCachedVersions(const std::string& name, const std::string& hash);
};

}  // namespace kinfolds::engine
