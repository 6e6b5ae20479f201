#pragma once

#include <map>
#include <set>

#include "engine/assets/assets.h"
#include "foundation/services/service_locator.h"
#include "state/features/campaign_loop_stage_data.h"
#include "state/state_fwd.h"

namespace kinfolds::foundation {
class ILocalizationService;
}

namespace kinfolds::state {

struct FeatureServiceSettings;

// Says which optional parts of the game are switched on, and which parts the campaign has unlocked. What has been
// unlocked stays so for as long as the service lives.
class FeatureService : public virtual foundation::IService {
public:
    enum class Feature { MainLoop = 0, RegularLoops = 1, Shop = 2 };
    // The stage that a campaign loop is at; nothing when the player has no such campaign.
    using CampaignStageLookup = std::function<std::optional<CampaignLoopStageData>(int loopContentId)>;

    explicit FeatureService(std::shared_ptr<FeatureServiceSettings> featureSettings);
    // The two unlock queries need these.
    void InjectDependencies(CampaignStageLookup currentStage, std::shared_ptr<IContentService> contentService,
                            std::shared_ptr<foundation::ILocalizationService> localizationService);
    void Dispose() override { m_currentStage = nullptr; }

    bool blood() const;
    bool abilitiesEnabled() const;
    bool abilitiesDarkScreenEnabled() const;
    bool tutorialEnabled() const;
    bool inGameSurveyEnabled() const;
    bool victoryCutsceneEnabled() const;

    bool IsFeatureUnlocked(Feature feature);
    // What to tell a player who taps a locked feature.
    std::string GetUnlockConditionText(Feature feature) const;

    std::shared_ptr<FeatureServiceSettings> settings;

private:
    bool HasPassed(const CampaignLoopStageData& stage) const;

    std::set<Feature> m_unlocked;
    CampaignStageLookup m_currentStage;
    std::shared_ptr<IContentService> m_contentService;
    std::shared_ptr<foundation::ILocalizationService> m_localizationService;
};

struct FeatureServiceSettings : engine::Asset {
    static void Describe(engine::Fields<FeatureServiceSettings>& fields);

    bool abilities = true;
    bool abilitiesDarkScreen = true;
    bool blood = true;
    bool victoryCutscene = true;
    bool tutorial = true;
    bool inGameSurvey = true;
    std::map<FeatureService::Feature, CampaignLoopStageDataExtended> featuresUnlockedAfterCampaignLoopStage;
};

}  // namespace kinfolds::state
