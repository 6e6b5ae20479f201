/*
 * Reads the mock data for offline play through the real record types and checks that it is
 * consistent, leaves the player's own kinfold alone and logs no errors.
 */
#include <gmock/gmock.h>

#include "app/composition/bridges.h"
#include "dtos/kinfoldsDTOs.pb.h"
#include "heroes/heroesActions.pb.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"
#include "support/state/test_state.h"

namespace kinfolds::app {
namespace {

using namespace state::GameActionMocks;

TEST(OfflineGame, TheShippedMockDataIsReadByTheRealRecords) {
    test::TestEngine game;
    test::TestState services;
    test::LogCapture log;
    const auto record = services.persistence->CreatePersistence<kinfold::PersistenceDataKinfold>();
    // A marker value: reading the mocks through the bridge must not overwrite the player's own
    // record, which is checked again after the last kinfold is read.
    record->kinfoldInstance().instanceId = "own";
    OfflineGameBridge bridge;

    for (const char* id : {"1", "2", "3", "1111"}) {
        const auto kinfold = KinfoldDataMock::GetJoinKinfoldMockData(id, bridge);
        EXPECT_EQ(kinfold.publicinfo().id(), id);
        // The public count and the private member list are separate data and could drift apart
        // when the mock data is edited.
        EXPECT_EQ(kinfold.privateinfo().members_size(), kinfold.publicinfo().membercount()) << id;
    }
    EXPECT_GT(KinfoldDataMock::GetBoostrapKinfoldMockData(bridge).privateinfo().members_size(), 0);
    EXPECT_EQ(record->kinfoldInstance().instanceId, "own");
    EXPECT_GT(HeroesCollectionMock::CreateSuccessResponse({}).heroes_size(), 0);
    EXPECT_THAT(log.Errors(), testing::IsEmpty());
}

}  // namespace
}  // namespace kinfolds::app
