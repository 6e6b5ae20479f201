/*
 * Walks every mould, scene and settings asset and checks that each text id written in it is known
 * to the localiser built from the game's content.
 */
#include <gtest/gtest.h>

#include "base/text.h"
#include "content/localiser/localiser.h"
#include "support/engine/test_engine.h"

namespace kinfolds::ui {
namespace {

// Goes down through lists and maps to their scalars. Only the values of a map are checked, not its
// keys. A failed expectation does not stop the walk, so one run names every missing text with its
// location.
void ExpectKnownTextIds(const engine::Node& node, const foundation::ILocaliser& localiser) {
    if (node.IsScalar()) {
        // An id with a parameter in it is only complete in the templates that use this one.
        const bool isTextId = node.Text().starts_with("TID_") && !ContainsText(node.Text(), "$");
        EXPECT_TRUE(!isTextId || localiser.ContainsTid(node.Text())) << node.Location() << ": no text " << node.Text();
    } else if (node.IsList()) {
        for (const engine::Node& item : node.Items()) {
            ExpectKnownTextIds(item, localiser);
        }
    } else {
        for (const auto& [key, value] : node.Entries()) {
            ExpectKnownTextIds(value, localiser);
        }
    }
}

TEST(AssetTextsTest, EveryTextIdInAnAssetHasAText) {
    const test::TestEngine game;
    const auto localiser = content::Localiser::CreateWithGameContent();
    for (const std::string& address : engine::Assets::Keys()) {
        if (address.ends_with(".mould") || address.ends_with(".scene") || address.ends_with(".asset")) {
            ExpectKnownTextIds(engine::Assets::Document(address), *localiser);
        }
    }
}

}  // namespace
}  // namespace kinfolds::ui
