#pragma once

#include "battle/rewards/reward_pack_result.h"
#include "content/tables/campaign_narrative.h"
#include "foundation/services/service_locator.h"
#include "loops/secondary/fwd.h"
#include "state/state_fwd.h"
#include "ui/view_models/fwd.h"

namespace kinfolds::ui {

// What the popups at the end of a campaign stage ask of the campaign. Callbacks may be empty; bind them.
class ICampaignLoopsEndStatePopupScreenControllerBase {
public:
    using ErrorCallback = std::function<void(const std::string& text)>;

    virtual ~ICampaignLoopsEndStatePopupScreenControllerBase() = default;

    virtual void ConfigureWithLoop(int loopContentId) = 0;
    virtual std::shared_ptr<UICampaignLoopDTO> GetLoopData() = 0;
    // Of the stage that has just ended.
    virtual int GetChapterIdx() const = 0;
    virtual int GetStageIdx() const = 0;
    virtual void ClearSecondaryLoopsView() = 0;
    virtual bool MustTriggerNarrative() const = 0;
    virtual void TriggerNarrative(Action onNarrativeFinished) = 0;
};

class ICampaignLoopsVictoryPopupScreenController : public virtual ICampaignLoopsEndStatePopupScreenControllerBase {
public:
    virtual battle::RewardPackResult GetFinalRewardsToCollect() const = 0;
    virtual void CollectReward(Action onRequestSent, Action onSuccess, ErrorCallback onError) = 0;
};

class ICampaignLoopsDefeatPopupScreenController : public virtual ICampaignLoopsEndStatePopupScreenControllerBase {
public:
    virtual void AcceptDefeat(Action onRequestSent, Action onSuccess, ErrorCallback onError) = 0;
    // Starts the stage again with the same heroes.
    virtual void TryAgain(Action onRequestSent, Action onResponseReceived, ErrorCallback onError) = 0;
};

class CampaignLoopsEndStatePopupScreenControllerBase : public virtual ICampaignLoopsEndStatePopupScreenControllerBase,
                                                       public virtual Owner {
public:
    using Narrative = content::ICampaignNarrativeDefinition;

    CampaignLoopsEndStatePopupScreenControllerBase();

    void ConfigureWithLoop(int loopContentId) override;
    std::shared_ptr<UICampaignLoopDTO> GetLoopData() override;
    void ClearSecondaryLoopsView() override;
    bool MustTriggerNarrative() const override;
    void TriggerNarrative(Action onNarrativeFinished) override;

    virtual Narrative::TriggerType narrativeTriggerType() const = 0;
    std::string GetLoopNameLocalized() const;
    // Null when this end of the stage tells no story.
    const Narrative* GetNarrativeDefinitionForCurrentLoop() const;
    // The sku of its sequence; empty too when the tutorial does not know it.
    std::string GetNarrativeSequenceForCurrentLoop() const;

protected:
    // The loop's record, which the server's list of campaigns may replace while the popup is open.
    const loops::CampaignLoopData& LoopData() const;
    void Collect(Action onRequestSent, Action onSuccess, ErrorCallback onError);

    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    int m_loopContentId = 0;

private:
    foundation::ServiceWrapper<state::IContentService> m_contentService;
    std::shared_ptr<UICampaignLoopDTO> m_loopUIData;
};

// A victory has already moved the campaign on, so the stage that was won is the one before the current one.
class CampaignLoopsVictoryPopupScreenController : public CampaignLoopsEndStatePopupScreenControllerBase,
                                                  public ICampaignLoopsVictoryPopupScreenController {
public:
    Narrative::TriggerType narrativeTriggerType() const override { return Narrative::TriggerType::Victory; }
    int GetChapterIdx() const override { return WonStage().first; }
    int GetStageIdx() const override { return WonStage().second; }
    battle::RewardPackResult GetFinalRewardsToCollect() const override;
    void CollectReward(Action onRequestSent, Action onSuccess, ErrorCallback onError) override {
        Collect(std::move(onRequestSent), std::move(onSuccess), std::move(onError));
    }

private:
    // Chapter and stage.
    std::pair<int, int> WonStage() const;
};

class CampaignLoopsDefeatPopupScreenController : public CampaignLoopsEndStatePopupScreenControllerBase,
                                                 public ICampaignLoopsDefeatPopupScreenController {
public:
    Narrative::TriggerType narrativeTriggerType() const override { return Narrative::TriggerType::Defeat; }
    int GetChapterIdx() const override;
    int GetStageIdx() const override;
    void AcceptDefeat(Action onRequestSent, Action onSuccess, ErrorCallback onError) override {
        Collect(std::move(onRequestSent), std::move(onSuccess), std::move(onError));
    }
    void TryAgain(Action onRequestSent, Action onResponseReceived, ErrorCallback onError) override;
};

}  // namespace kinfolds::ui
