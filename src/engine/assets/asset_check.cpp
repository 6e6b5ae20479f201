#include "engine/assets/asset_check.h"

#include <regex>

#include "engine/assets/assets.h"
#include "engine/assets/template_builder.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::engine {
namespace {

// A loader's message starts with the file and line where it knows them, after those of each template that led there.
AssetFault Fault(const std::string& address, std::string_view message) {
    static const std::regex place(R"(^([^\s:]+:[0-9]+): )");
    AssetFault fault{.address = address, .place = address};
    for (std::match_results<std::string_view::const_iterator> found;
         std::regex_search(message.begin(), message.end(), found, place);) {
        fault.place = found[1].str();
        message.remove_prefix(static_cast<std::size_t>(found.length(0)));
    }
    fault.complaint = message;
    return fault;
}

}  // namespace

std::vector<AssetFault> CheckAssets(const std::string& prefix) {
    std::vector<AssetFault> faults;
    for (const std::string& address : Assets::Keys()) {
        if (!address.starts_with(prefix)) continue;
        try {
            // A partial template is checked through those that use it.
            if (address.ends_with(".mould") && Assets::Document(address)["partial"]) continue;
            if (address.ends_with(".scene")) DestroyImmediate(TemplateBuilder::Build(address));
            if (Assets::HasLoader(address)) Assets::LoadAny(address);
        } catch (const std::exception& fault) {
            faults.push_back(Fault(address, fault.what()));
        }
    }
    return faults;
}

}  // namespace kinfolds::engine
