#include <gtest/gtest.h>

#include "foundation/drivers/mock_drivers.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/persistence/persistence_service_local.h"
#include "missions/records/mission_records.h"
#include "missions/records/persistence_data_progress_recorder.h"
#include "state/records/persistence_data_badges.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::missions {
namespace {

// A persistence service over the records folder of a test engine of its own.
class DamagedRecords : public ::testing::Test {
protected:
    test::TestEngine engine;
    test::LogCapture log;
    const Path folder = engine.folder / "localPersistence/";
    foundation::PersistenceServiceLocal service{std::make_shared<foundation::MockDiskDriver>(),
                                                {folder, 5},
                                                std::make_shared<foundation::MessengerService>(),
                                                foundation::QsLogger::Instance(),
                                                false,
                                                nullptr};
};

// Records that read what they can of a damaged file, and start afresh from there, keep the whole file aside and say
// which file it was: the next save replaces it with what was read.
TEST_F(DamagedRecords, AreKeptAsideWithAWarningThatNamesTheFile) {
    const std::pair<std::string, std::string> damaged[] = {
        {"missions", R"({"missions": [{"missionContentId": 1, "missionState": 1}, {"missionContentId": "x"}]})"},
        {"mission_contexts", R"({"contexts": 7})"},
        {"progress_recorder", R"({"contexts": [{"contextId": 1, "progressRecord": {)"},
        {"badges", "NewHero;\nthis line is not a badge\n"},
    };
    for (const auto& [id, text] : damaged) {
        WriteFileAtomically(folder / id, text);
    }
    service.CreatePersistence<PersistenceDataMissions>();
    service.CreatePersistence<PersistenceDataMissionContexts>();
    service.CreatePersistence<PersistenceDataProgressRecorder>();
    service.CreatePersistence<state::PersistenceDataBadges>();
    service.LoadAllPersistence();

    for (const auto& [id, text] : damaged) {
        EXPECT_EQ(TryReadFile(folder / (id + ".bad")), text) << id;
        EXPECT_TRUE(log.Has("The record file " + (folder / id).string() + " is damaged")) << id;
    }
    EXPECT_EQ(service.GetPersistence<PersistenceDataMissions>()->GetMissionState(1), MissionState::CanClaimReward);
}

TEST_F(DamagedRecords, AWholeRecordKeepsNoCopy) {
    WriteFileAtomically(folder / "missions", R"({"missions": [{"missionContentId": 1, "missionState": 2}]})");
    service.CreatePersistence<PersistenceDataMissions>();
    service.LoadAllPersistence();
    EXPECT_FALSE(std::filesystem::exists(folder / "missions.bad"));
    EXPECT_FALSE(log.Has("is damaged"));
}

}  // namespace
}  // namespace kinfolds::missions
