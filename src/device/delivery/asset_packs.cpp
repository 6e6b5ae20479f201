#include "device/delivery/asset_packs.h"

#include "base/json.h"

namespace kinfolds::device {

AssetPackCatalog AssetPackCatalog::FromJson(const Json& json) {
    AssetPackCatalog catalog;
    for (const Json& entry : json.at("Entries")) {
        catalog.Entries.push_back({entry.at("AssetPackName").get<std::string>(),
                                   static_cast<EDeliveryType>(entry.at("DeliveryType").get<int>()),
                                   entry.at("AssetBundles").get<std::vector<std::string>>()});
    }
    return catalog;
}

Json AssetPackCatalog::ToJson() const {
    Json entries = Json::array();
    for (const AssetPackCatalogEntry& entry : Entries) {
        entries.push_back({{"AssetPackName", entry.AssetPackName},
                           {"DeliveryType", static_cast<int>(entry.DeliveryType)},
                           {"AssetBundles", entry.AssetBundles}});
    }
    return {{"Entries", entries}};
}

AssetPackManager& AssetPackManager::Instance() {
    static AssetPackManager instance;
    return instance;
}

}  // namespace kinfolds::device
