// Any text is either refused with one of the game's exceptions, or gives a loop that fights on and can be saved and
// read again.

#include "base/clock.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_controllers.h"
#include "content/content_set.h"
#include "foundation/kernel/standalone_log.h"

using namespace kinfolds;
using namespace kinfolds::battle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto s_catalog = content::ContentUtils::CreateContentServiceWithGameContent()->Catalog();
    constexpr int Steps = 200;
    foundation::StandaloneLog::ChangeLogLevel(3);
    const SteppedClock clock;

    std::shared_ptr<MainLoopControllerStandalone> loop;
    try {
        loop = MainLoopControllerStandalone::FromInput({reinterpret_cast<const char*>(data), size}, *s_catalog, 1, 2);
    } catch (const Exception&) {
        return 0;
    }
    for (int step = 0; step < Steps && loop->timestamp() != Never; ++step) {
        loop->Update();
    }
    LoopDataParser::JsonToLoopRawState(LoopDataParser::LoopRawToJson(LoopDataParser::LoopModelToLoopRawState(*loop)));
    return 0;
}
