#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/messaging/message_data.h"
#include "kinfold/kinfold_service.h"
#include "kinfold/model/persistence_data_kinfold.h"
#include "ui/screens/kinfold/create_kinfold_screen.h"
#include "ui/screens/kinfold/kinfold_screen_controller.h"
#include "ui/widgets/widgets_fixture.h"

namespace kinfolds::ui {
namespace {

using kinfold::KinfoldMemberInstance;
using kinfold::KinfoldPrivilegesRole;
using kinfold::KinfoldSlotInstance;
using testing::ElementsAre;

// The player's kinfold as the server could send it, built straight into the record.
class KinfoldViewModelTest : public WidgetsTest {
protected:
    std::shared_ptr<KinfoldMemberInstance> Member(std::string uuid, std::string name, KinfoldPrivilegesRole role) {
        auto member = std::make_shared<KinfoldMemberInstance>();
        member->uuid = std::move(uuid);
        member->name = std::move(name);
        member->privilegesRole = role;
        return member;
    }

    void Seat(const std::shared_ptr<KinfoldMemberInstance>& member, int key, int battlePosition,
              const std::string& heroId) {
        auto slot = std::make_shared<KinfoldSlotInstance>();
        slot->heroInstance = std::make_shared<foundation::HeroInstance>(*player.AddHero(heroId, "hero_volt"));
        slot->battlePosition = battlePosition;
        record->Change().SetKinfoldMemberInSlot(key, member, slot);
    }

    std::vector<int> Positions(const UIKinfoldDTO& info) const {
        std::vector<int> positions;
        for (const auto& [position, slot] : info.slotsByBattlePos) {
            positions.push_back(position);
        }
        return positions;
    }

    std::shared_ptr<kinfold::PersistenceDataKinfold> record = std::make_shared<kinfold::PersistenceDataKinfold>();
    std::shared_ptr<kinfold::KinfoldService> service = std::make_shared<kinfold::KinfoldService>(
        record, nullptr, player.network, player.messenger, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
};

TEST_F(KinfoldViewModelTest, SlotsStandUnderTheirPositionsAndTheFirstOfTwoOnOnePositionIsKept) {
    record->Change().instanceId = "k1";
    const auto me = Member(player.network->uuid, "Me", KinfoldPrivilegesRole::Master);
    const auto ana = Member("ana", "<b>Ana</b>", KinfoldPrivilegesRole::Member);
    Seat(me, 0, 3, "mine-1");
    Seat(me, 1, 1, "mine-2");
    Seat(ana, 2, 3, "anas");

    const auto info = KinfoldScreenController::GetKinfoldInfo(service, player.stats);
    EXPECT_THAT(Positions(*info), ElementsAre(3, 1));
    EXPECT_EQ(info->slotsByBattlePos.at(3)->instanceId, "mine-1");
    EXPECT_TRUE(info->slotsByBattlePos.at(3)->isThePlayer);
    EXPECT_TRUE(info->slotsByBattlePos.at(3)->canBeRemoved) << "the player holds two slots";
    EXPECT_EQ(info->totalPower,
              info->slotsByBattlePos.at(3)->stats->power + info->slotsByBattlePos.at(1)->stats->power);
    EXPECT_EQ(info->maxMembers, 5);
    EXPECT_TRUE(log.Has("stands on battle position 3, which slot 0 holds already"));
}

TEST_F(KinfoldViewModelTest, WithoutItsServicesTheViewModelIsEmpty) {
    EXPECT_TRUE(KinfoldScreenController::GetKinfoldInfo(service, nullptr)->slotsByBattlePos.empty());
    EXPECT_TRUE(KinfoldScreenController::GetKinfoldInfo(nullptr, player.stats)->slotsByBattlePos.empty());
}

TEST(KinfoldNames, AreMeasuredInUtf16UnitsFromThreeToTwentyFive) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"ab", false},
        {"abc", true},
        {"   ", true},
        {std::string(25, 'x'), true},
        {std::string(26, 'x'), false},
        {"Род", true},
        {"\U0001F600", false},  // one character, two units
        {"a\U0001F600", true},  // three units
        {std::string(24, 'x') + "\U0001F600", false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(CreateKinfoldScreen::IsNameLenghtCorrect(each.name), each.accepted) << each.name;
    }
}

TEST(KinfoldJoins, OnlyTheMinusOneOfAFailedJoinCountsAsFailed) {
    EXPECT_TRUE(IsFailedJoin(foundation::MessageData(-1)));
    EXPECT_FALSE(IsFailedJoin(foundation::MessageData()));
    EXPECT_FALSE(IsFailedJoin(foundation::MessageData(std::string("k2"))));
    EXPECT_FALSE(IsFailedJoin(foundation::MessageData(7)));
}

}  // namespace
}  // namespace kinfolds::ui
