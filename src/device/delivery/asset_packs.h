#pragma once

#include <map>

#include "base/files.h"
#include "base/json_fwd.h"

// The list of which bundles ship in which store asset pack. A desktop has no such store, so nothing reads it at run
// time.
namespace kinfolds::device {

enum class EDeliveryType { InstallTime, FastFollow, OnDemand };

struct AssetPackCatalogEntry {
    std::string AssetPackName;
    EDeliveryType DeliveryType = EDeliveryType::InstallTime;
    std::vector<std::string> AssetBundles;
};

struct AssetPackCatalog {
    // Throws for a document of another shape.
    static AssetPackCatalog FromJson(const Json& json);
    Json ToJson() const;

    std::vector<AssetPackCatalogEntry> Entries;
};

struct AssetDeliveryUtility {
    static constexpr char AssetPackCatalogFilename[] = "AssetPackCatalog.json";

    static Path AssetPackCatalogFolderName() { return ShareFolder(); }
    static Path AssetPackCatalogRuntimePath() { return AssetPackCatalogFolderName() / AssetPackCatalogFilename; }
};

class AssetPackManager {
public:
    static AssetPackManager& Instance();

    const std::map<std::string, std::string>& AssetPackNameToDownloadPath() const {
        return m_assetPackNameToDownloadPath;
    }
    const std::map<std::string, AssetPackCatalogEntry>& BundleNameToAssetPack() const {
        return m_bundleNameToAssetPack;
    }

private:
    std::map<std::string, std::string> m_assetPackNameToDownloadPath;
    std::map<std::string, AssetPackCatalogEntry> m_bundleNameToAssetPack;
};

}  // namespace kinfolds::device
