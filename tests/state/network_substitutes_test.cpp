/*
 * Tests two substitutes for the network service. The offline one answers routed actions after a
 * delay, from mock data and the current game state; the tutorial one answers authored actions
 * inside the call while their tutorial window is open and passes other requests to the real
 * facade. The shared fixture gathers replies, failure codes and broadcasts in one list, so a
 * single string comparison checks content, order and the absence of anything further.
 */
#include <gmock/gmock.h>

#include "base/format.h"
#include "base/json.h"
#include "base/resources.h"
#include "base/text.h"
#include "foundation/persistence/persistence_service.h"
#include "game/gameActions.pb.h"
#include "kinfolds/kinfoldsActions.pb.h"
#include "mainloop/mainLoopActions.pb.h"
#include "network/mirrors/reply_mirrors.h"
#include "platform/reachability.h"
#include "state/content/content_service.h"
#include "state/offline/network_service_mock.h"
#include "state/register_types.h"
#include "state/tutorial_override/network_service_tutorial.h"
#include "state/tutorial_override/server_action_mocks.h"
#include "support/base/log_capture.h"
#include "support/content/test_content.h"
#include "support/engine/test_engine.h"
#include "support/foundation/test_services.h"

namespace kinfolds::state {
namespace {

namespace names = NetworkActionsNames;
using testing::ElementsAre;
using testing::HasSubstr;
using StepState = PersistenceDataTutorialStep::State;

class NetworkSubstituteTest : public testing::Test, public foundation::IMessageListener {
protected:
    NetworkSubstituteTest() {
        for (const char* name : {"NetworkActionSuccess", "NetworkActionError", "ConnectionLost"})
            services.messenger->AddListener(name, this);
    }

    // Broadcasts join the same list as the callbacks, which makes their relative order visible:
    // the callback's entry comes before the event.
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) override {
        heard.push_back(eventName);
    }

    // The reply goes to `heard` as JSON, a failure as its code. Answers the request as the service left it.
    template <class TRequest, class TResponse>
    TRequest Send(protocol::ActionName<TRequest, TResponse> action, const std::string& json = "{}") {
        auto request = protocol::ParseJson<TRequest>(json);
        // The callbacks capture only this, because an offline reply arrives after Send has
        // returned and its locals are gone.
        network->SendGameAction(
            action, request, [this](const TResponse& reply) { heard.push_back(protocol::ToJsonText(reply)); },
            [this](const network::ResponseStatus& status) { heard.push_back(EnumName(status.StatusCode)); });
        return request;
    }

    // Empties the list as it reads it, so each check sees only what came since the previous one.
    std::string Heard() { return Join(std::exchange(heard, {}), " "); }

    // Declared first, so it is built before the services and the network and destroyed after them.
    test::TestEngine world;
    test::TestServices services;
    test::LogCapture log;
    std::shared_ptr<network::INetworkService> network;
    std::vector<std::string> heard;
};

class OfflineTest : public NetworkSubstituteTest {
protected:
    struct Game : GameActionMocks::IOfflineGame {
        std::optional<MainLoopProgress> GetMainLoopProgress() const override { return progress; }
        rpc::dtos::kinfolds::KinfoldDTO ReadKinfold(const std::string& recordText) override {
            rpc::dtos::kinfolds::KinfoldDTO kinfold;
            kinfold.mutable_publicinfo()->set_name(ParseJson(recordText).at("kinfold").at("name").get<std::string>());
            return kinfold;
        }
        std::optional<MainLoopProgress> progress;
    };

    // game is a member and therefore exists before this body runs. The service shares it, so a
    // test can change progress after sending.
    OfflineTest() { network = services.Add<network::INetworkService>(std::make_shared<NetworkServiceMock>(game)); }

    std::string Answer() {
        // Nothing may arrive within 0.45 seconds, and everything due must be there after 5.15 in
        // total, which brackets the delay without fixing its length.
        world.Run(0.45);
        EXPECT_THAT(heard, ElementsAre());
        world.Run(4.7);
        return Heard();
    }

    std::shared_ptr<Game> game = std::make_shared<Game>();
};

TEST_F(OfflineTest, RoutedActionsAreAnsweredLaterFromTheStateOfThatMoment) {
    Send(names::Game::Bootstrap);
    EXPECT_THAT(Answer(), testing::AllOf(HasSubstr(R"("uid":"MockUUID","name":"%me%")"), HasSubstr(R"("160001":8425)"),
                                         testing::EndsWith("NetworkActionSuccess")));
    Send(names::MainLoop::Sync);
    // Set after the request went out, so finding 9 and 2 in the answer shows that progress is read
    // when answering, not when sending.
    game->progress = {{.killCount = 9, .waveCount = 2}};
    EXPECT_THAT(Answer(), HasSubstr(R"("killCount":"9","waveCount":"2")"));
    Send(names::Kinfolds::Matchmaking);
    EXPECT_THAT(Answer(), HasSubstr(R"("id":"2","name":"Lantern Keepers")"));
    Send(names::Kinfolds::Join, R"({"kinfoldId": "2"})");
    EXPECT_THAT(Answer(), testing::AllOf(HasSubstr("Lantern Keepers"), HasSubstr("ERROR_DO_NOT_EXISTS")));
}

TEST_F(OfflineTest, WhatCannotBeAnsweredFailsOnceAndDisposalDropsTheRest) {
    Send(names::Shops::GetAll);
    EXPECT_EQ(Answer(), "Unimplemented NetworkActionError");
    // Unlike the shop action above, this one is routed, but progress is still empty, so it fails
    // with a different code.
    Send(names::MainLoop::Sync);
    EXPECT_EQ(Answer(), "InternalError NetworkActionError");

    // A readable kinfold lies exactly where the id a/b would lead if it were simply appended to
    // the file name. The failure below thus comes from refusing the id, not from a missing file.
    WriteFileAtomically(world.folder / "r/GameActionsMockData/JoinMockData/kinfold_join_mock_data_a/b.json",
                        R"({"kinfold": {"name": "x"}})");
    const ResourceOverlay overlay(world.folder / "r");
    for (const std::string id : {"404", "a/b"}) {
        Send(names::Kinfolds::Join, JsonText({{"kinfoldId", id}}));
        EXPECT_EQ(Answer(), "InternalError NetworkActionError") << id;
    }
    Send(names::Game::Bootstrap);
    network->Dispose();
    EXPECT_EQ(Answer(), "");
}

// The service is never started, so what reaches the real facade fails at once with ServiceDown.
class TutorialOverrideTest : public NetworkSubstituteTest {
protected:
    static constexpr char kSentOn[] = "ServiceDown NetworkActionError";

    struct Steps : ITutorialSteps {
        std::optional<StepState> GetStepState(const std::string& stepSku) const override {
            return states.contains(stepSku) ? std::optional(states.at(stepSku)) : std::nullopt;
        }
        std::map<std::string, StepState> states = {{"a", StepState::Standby},
                                                   {"lt_mvp_tutorial_finish", StepState::Standby}};
    };

    void Create(const std::string& entries, const std::string& reply = "{}") {
        // Types must be registered before the asset is loaded, since its entries name their mocks
        // by type.
        RegisterStateTypes();
        WriteFileAtomically(world.folder / "r/Reply.json", reply);
        const auto settings = engine::Assets::Load<NetworkServiceTutorialSettings>(
            world.AddAsset("Overrides.asset", "type: NetworkServiceTutorialSettings\nm_actionMocks: " + entries));
        network = std::make_shared<NetworkServiceTutorial>("1.0", network::Environment(), settings, steps, nullptr,
                                                           services.messenger);
    }

    ResourceOverlay overlay{world.folder / "r"};
    std::shared_ptr<Steps> steps = std::make_shared<Steps>();
};

TEST_F(TutorialOverrideTest, AnswersInsideTheCallWhileItsWindowIsOpen) {
    Create(
        "[null, {}, {m_startTutorialStepSku: typo, m_serverActionMock: {type: Shops_GetAll, m_responseJson: Missing}},"
        " {m_startTutorialStepSku: a, m_serverActionMock: {type: Shops_GetAll, m_responseJson: Reply}}]",
        R"({"shops": [{"nextRefreshTimestamp": "2030-01-01T00:00:00Z"}]})");
    // The authored 2030 time does not survive: both timestamps come back as year 1. No success
    // event follows a mocked reply either.
    const std::string mocked =
        R"({"shops":[{"nextRefreshTimestamp":"0001-01-01T00:00:00Z","nextFreeRefreshResetTimestamp":"0001-01-01T00:00:00Z"}]})";
    using enum StepState;
    // The first state belongs to the start step a, the second to lt_mvp_tutorial_finish, which
    // closes the window although the entry does not name it. The window is shut while a is in
    // Standby, open once a has moved on, and shut again when the finishing step reaches
    // ConsolidatingRewards; Running still leaves it open.
    const std::tuple<StepState, StepState, std::string> cases[] = {{Standby, Standby, kSentOn},
                                                                   {Finished, ConsolidatingRewards, kSentOn},
                                                                   {WaitingForScreenChange, Standby, mocked},
                                                                   {Finished, Running, mocked}};
    for (const auto& [start, end, expected] : cases) {
        steps->states = {{"a", start}, {"lt_mvp_tutorial_finish", end}};
        Send(names::Shops::GetAll);
        EXPECT_EQ(Heard(), expected);
    }
    EXPECT_TRUE(log.Has("object is null, skipping"));
    EXPECT_TRUE(log.Has("'typo'"));

    // The last case left the window open, yet without a connection only the broadcast is heard and
    // neither callback runs. Reachability is global, so it is restored before anything else can
    // depend on it.
    platform::Reachability::Set(platform::NetworkReachability::NotReachable);
    Send(names::Shops::GetAll);
    platform::Reachability::Set(platform::NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(Heard(), "ConnectionLost");

    // The service does not keep the steps alive, so a mocked action now throws. An action without
    // a mock never asks for them and is still sent on.
    steps = nullptr;
    EXPECT_THROW(Send(names::Shops::GetAll), InvalidOperationException);
    Send(names::Shops::Get);
    EXPECT_EQ(Heard(), kSentOn);
}

TEST_F(TutorialOverrideTest, ACollectionLosesItsRewardsInTheSendersOwnRequest) {
    Create("[{m_serverActionMock: {type: SecondaryLoops_CollectRewards}}]");
    // Send returns the request after the service has handled it, so the emptied rewards are
    // visible here. The waves remain, and the request still goes on to the facade.
    const auto sent = Send(names::SecondaryLoops::CollectRewards,
                           R"({"waves": 3, "rewards": {"fungible": {"1": 5}, "nonFungible": {"2": {}}}})");
    EXPECT_EQ(protocol::ToJsonText(sent), R"({"waves":3,"rewards":{}})");
    EXPECT_EQ(Heard(), kSentOn);
}

// These empty types give the template instances names that the settings below can refer to once
// they are registered.
struct WrittenRefresh : ServerActionMock_Json<names::Shops::Refresh> {};
struct MirroredLevelUp
    : ServerActionMock_SerializableGrpc<names::Heroes::LevelUp, network::serializable::LevelUpResponse> {};

TEST_F(TutorialOverrideTest, RepliesCanBeWrittenInTheSettingsThemselves) {
    engine::RegisterTypes<WrittenRefresh, MirroredLevelUp>();
    Create(R"([{m_serverActionMock: {type: WrittenRefresh, m_responseJson: '{"status": 1}'}},)"
           R"( {m_serverActionMock: {type: MirroredLevelUp, m_responseMock: '{"hero": {"level": 2}}'}}])");
    Send(names::Shops::Refresh);
    Send(names::Heroes::LevelUp);
    EXPECT_EQ(Heard(), R"({"status":"SUCCESS"} {"hero":{"level":2}})");
}

TEST_F(TutorialOverrideTest, RandomPurchasesFollowTheAuthoredOrderAndFailBeyondIt) {
    services.Add<IContentService>(std::make_shared<ContentService>(test::ShippedContent()));
    Create(
        "[{m_serverActionMock: {type: Shops_PurchaseRandomItem, m_responseJson: Reply, m_purchasedSlotsOrder: [2, "
        "0]}}]",
        R"({"shop": {"items": [{"contentId": 520001, "currencyContentId": 160001}, {"soldOut": true}, {"contentId": 520001, "currencyContentId": 160002}]}})");
    // Parsing works only because Heard holds a single reply here; a broadcast after it would break
    // the JSON.
    const auto purchase = [&] {
        Send(names::Shops::PurchaseRandomItem);
        const auto reply = protocol::ParseJson<rpc::shops::PurchaseRandomItemResponse>(Heard());
        std::string soldOut;
        for (const auto& item : reply.shop().items())
            soldOut += item.soldout() ? "x" : "-";
        return Format("{0} {1} {2}", reply.slot(), soldOut, protocol::ToJsonText(reply.rewards()));
    };
    // Slot 2 is bought first and pays one unit of its own currency id, 160002. Slot 1 shows as
    // available although the authored reply marks it sold out, so the flags reflect the purchases
    // made: --x, then x-x after slot 0.
    EXPECT_EQ(purchase(), R"(2 --x {"fungible":{"160002":"1"}})");
    EXPECT_EQ(purchase(), R"(0 x-x {"fungible":{"160001":"1"}})");
    // The authored order has two entries, so a third purchase fails, with no error broadcast.
    Send(names::Shops::PurchaseRandomItem);
    EXPECT_EQ(Heard(), "InternalError");
}

}  // namespace
}  // namespace kinfolds::state
