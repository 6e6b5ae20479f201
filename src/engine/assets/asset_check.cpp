/*
 * Tries each asset under a prefix and gathers what throws, with at most one fault per address.
 */
#include "engine/assets/asset_check.h"

#include "engine/assets/assets.h"
#include "engine/assets/template_builder.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

std::vector<AssetFault> CheckAssets(const std::string& prefix) {
    std::vector<AssetFault> faults;
    for (const std::string& address : Assets::Keys()) {
        if (!address.starts_with(prefix)) continue;
        try {
            // A partial template is checked through those that use it.
            if (address.ends_with(".mould") && Assets::Document(address)["partial"]) continue;
            // The scene is built only to see whether that throws, so it is destroyed at once.
            if (address.ends_with(".scene")) DestroyImmediate(TemplateBuilder::Build(address));
            // LoadAny throws for an extension without a loader, so such files are passed over.
            if (Assets::HasLoader(address)) Assets::LoadAny(address);
        } catch (const std::exception& fault) {
            faults.push_back({address, fault.what()});
        }
    }
    return faults;
}

}  // namespace kinfolds::engine
