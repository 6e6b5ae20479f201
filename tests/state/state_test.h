/*
 * Shared base for the state tests: a fixture that joins a steppable clock, a ready-made game state
 * and a log capture, plus short names for the test matchers.
 */
#pragma once

#include <gmock/gmock.h>

#include "base/clock.h"
#include "foundation/messaging/message_data.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/state/test_state.h"

namespace kinfolds::state {

using analytics::GameAnalyticsEventID;
using analytics::VmbAnalyticsEventID;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
namespace Actions = NetworkActionsNames;
namespace Events = foundation::MessengerEvents;

struct WithClock {
    SteppedClock clock;
};

// Bases are built in this order, so the clock exists before the state and outlives it.
struct StateTest : testing::Test, WithClock, test::TestState {
    explicit StateTest(std::shared_ptr<content::IConsumerContentCatalog> content = nullptr)
        : TestState({.catalog = std::move(content)}) {}

    test::LogCapture log;
};

// For valid text; value() throws on text that does not parse.
inline Price PriceOf(std::string_view text) {
    return Price::PriceFromString(text).value();
}

}  // namespace kinfolds::state
