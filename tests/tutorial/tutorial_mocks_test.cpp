#include <gtest/gtest.h>

#include <algorithm>

#include "content/catalog/consumer_content_catalog.h"
#include "content/tutorial/tutorial_tables.h"
#include "engine/assets/assets.h"
#include "state/register_types.h"
#include "state/tutorial_override/network_service_tutorial.h"
#include "state/tutorial_override/server_action_mock.h"
#include "support/content/test_content.h"
#include "support/engine/test_engine.h"

namespace kinfolds {
namespace {

// Each shipped override opens and closes on steps of the shipped scripts, and a mock that answers by itself gives
// a reply of the type that its action expects.
TEST(ShippedTutorialOverrides, NameShippedStepsAndParseAsTheirReplies) {
    test::TestEngine world;
    state::RegisterStateTypes();
    const auto settings = engine::Assets::Load<state::NetworkServiceTutorialSettings>(
        "Assets/Settings/NetworkServiceTutorialSettings.asset");
    const std::vector<std::string>& steps = test::ShippedContent()->TutorialStepTable()->GetDefinitionSkus();
    ASSERT_FALSE(settings->actionMocks.empty());
    for (const auto& entry : settings->actionMocks) {
        ASSERT_TRUE(entry && entry->actionMock);
        SCOPED_TRACE(entry->actionMock->messageId());
        for (const std::string& sku : {entry->startTutorialStepSku, entry->endTutorialStepSku})
            EXPECT_TRUE(sku.empty() || std::ranges::find(steps, sku) != steps.end()) << sku;
        if (!entry->actionMock->hasMockedResponse()) continue;
        const auto reply = entry->actionMock->GetMockResponseGeneric();
        EXPECT_EQ(reply->GetDescriptor(), entry->actionMock->responseType());
    }
}

}  // namespace
}  // namespace kinfolds
