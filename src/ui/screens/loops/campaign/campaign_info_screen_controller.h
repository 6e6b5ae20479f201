#pragma once

#include "engine/assets/assets.h"
#include "foundation/services/service_locator.h"
#include "loops/secondary/fwd.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::loops {
class IAFKLoopsService;
}
namespace kinfolds::presentation {
class LoopView;
}
namespace kinfolds::state {
class IAFKRewardService;
class IInGameSurveyService;
}  // namespace kinfolds::state

namespace kinfolds::ui {

// What the campaign's briefing asks of the game.
class ICampaignInfoScreenController {
public:
    using CampaignPtr = std::shared_ptr<UICampaignLoopDTO>;

    virtual ~ICampaignInfoScreenController() = default;

    // Null, with an error line, for a player without a campaign. -1 is the current stage.
    virtual CampaignPtr GetCampaignLoopData(int stageLevel = -1) = 0;
    // Returned by value, and empty for a player without a campaign.
    virtual UIRewardList GetPotentialRewards(int stageLevel) = 0;
    virtual uint32_t GetSecondsSinceLastCollect(int campaignContentId) = 0;
    // The map uses this as its number of cells, since stages count from 1: a result of 20 gives
    // stages 1 to 20.
    virtual int GetMaxStage(int loopContentId, int chapter) = 0;
    // The icon is meaningful when the result is true; the implementation backed by services
    // empties it otherwise.
    virtual bool IsRewardStage(int loopContentId, int chapter, int stage, engine::AssetReference& icon) = 0;
    virtual bool IsBossStage(int loopContentId, int chapter, int stage) = 0;
    // Decided by the service's own rule for special reward stages, while IsRewardStage goes by the
    // icon in the stage's content row. Don't swap one for the other.
    virtual bool IsSpecialLevelStage(int loopContentId, int chapter, int stage) = 0;
    virtual bool StageContainsNarrative(int loopContentId, int chapter, int stage) = 0;
    virtual engine::Ref<presentation::LoopView> GetAfkLoopView() = 0;
    virtual void SetAFKLoopAsLive() = 0;
    virtual void ClearAFKLoop() = 0;
    // True once for each chapter reached.
    virtual bool ConsumeUnlockedAnimationPending(int loopContentId) = 0;
    // Empty when none is on offer.
    virtual std::string GetNextAvailableSurvey() = 0;
};

// Keeps no state beyond its service handles, so one instance can serve the screen and the map at
// the same time.
class CampaignInfoScreenController : public ICampaignInfoScreenController {
public:
    CampaignPtr GetCampaignLoopData(int stageLevel = -1) override;
    UIRewardList GetPotentialRewards(int stageLevel) override;
    uint32_t GetSecondsSinceLastCollect(int campaignContentId) override;
    int GetMaxStage(int loopContentId, int chapter) override;
    bool IsRewardStage(int loopContentId, int chapter, int stage, engine::AssetReference& icon) override;
    bool IsBossStage(int loopContentId, int chapter, int stage) override;
    bool IsSpecialLevelStage(int loopContentId, int chapter, int stage) override;
    bool StageContainsNarrative(int loopContentId, int chapter, int stage) override;
    engine::Ref<presentation::LoopView> GetAfkLoopView() override;
    void SetAFKLoopAsLive() override;
    void ClearAFKLoop() override;
    bool ConsumeUnlockedAnimationPending(int loopContentId) override;
    std::string GetNextAvailableSurvey() override;

private:
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<loops::IAFKLoopsService> m_afkLoopsService;
    foundation::ServiceWrapper<presentation::GameVisualsService> m_gameVisualsService;
    foundation::ServiceWrapper<state::IAFKRewardService> m_afkRewardService;
    foundation::ServiceWrapper<state::IInGameSurveyService> m_surveyService;
};

// Lets the screen open without a game. It has an empty campaign, and throws when asked for anything about it.
class CampaignInfoScreenControllerMock : public engine::Asset, public ICampaignInfoScreenController {
public:
    // The one query that gives an answer here; the others throw.
    CampaignPtr GetCampaignLoopData(int stageLevel = -1) override;
    UIRewardList GetPotentialRewards(int) override { Refuse(); }
    uint32_t GetSecondsSinceLastCollect(int) override { Refuse(); }
    int GetMaxStage(int, int) override { Refuse(); }
    bool IsRewardStage(int, int, int, engine::AssetReference&) override { Refuse(); }
    bool IsBossStage(int, int, int) override { Refuse(); }
    bool IsSpecialLevelStage(int, int, int) override { Refuse(); }
    bool StageContainsNarrative(int, int, int) override { Refuse(); }
    engine::Ref<presentation::LoopView> GetAfkLoopView() override { Refuse(); }
    // This and ClearAFKLoop do nothing instead of throwing, so code that switches the idle battle
    // on and off runs without a game.
    void SetAFKLoopAsLive() override {}
    void ClearAFKLoop() override {}
    bool ConsumeUnlockedAnimationPending(int) override { Refuse(); }
    std::string GetNextAvailableSurvey() override { Refuse(); }

private:
    // Being marked as not returning lets the overrides with a result consist of this call alone,
    // with no return statement.
    [[noreturn]] static void Refuse() { throw InvalidOperationException("The operation is not implemented."); }
};

}  // namespace kinfolds::ui
