/*
 * Reads the on/off switches straight from the settings and works out whether the campaign has got
 * far enough to unlock a feature. IsFeatureUnlocked looks up the feature's stage and asks
 * HasPassed, which calls the injected lookup for the player's current place. A positive answer is
 * kept in m_unlocked; a negative one is worked out afresh each time. GetUnlockConditionText words
 * the condition for the player.
 */
#include "state/features/feature_service.h"

#include "base/collections.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/campaign_loop.h"
#include "engine/assets/fields.h"
#include "foundation/localization/localization_service.h"
#include "foundation/text/string_utils.h"
#include "state/content/content_service.h"
#include "state/rules/content_rows.h"

namespace kinfolds::state {

void CampaignLoopStageDataExtended::Describe(engine::Fields<CampaignLoopStageDataExtended>& fields) {
    using Self = CampaignLoopStageDataExtended;
    // Only the two indices are required, since the unlock comparison uses nothing else; the unlock
    // text also reads campaignLoopContentId.
    fields.Required("chapterIdx", &Self::chapterIdx);
    fields.Required("stageIdx", &Self::stageIdx);
    fields.Optional("stageSku", &Self::stageSku);
    fields.Optional("stageContentId", &Self::stageContentId);
    fields.Optional("chapterSku", &Self::chapterSku);
    fields.Optional("chapterContentId", &Self::chapterContentId);
    fields.Optional("campaignLoopSku", &Self::campaignLoopSku);
    fields.Optional("campaignLoopContentId", &Self::campaignLoopContentId);
}

void FeatureServiceSettings::Describe(engine::Fields<FeatureServiceSettings>& fields) {
    fields.Optional("abilities", &FeatureServiceSettings::abilities);
    fields.Optional("abilitiesDarkScreen", &FeatureServiceSettings::abilitiesDarkScreen);
    fields.Optional("blood", &FeatureServiceSettings::blood);
    fields.Optional("victoryCutscene", &FeatureServiceSettings::victoryCutscene);
    fields.Optional("tutorial", &FeatureServiceSettings::tutorial);
    fields.Optional("inGameSurvey", &FeatureServiceSettings::inGameSurvey);
    fields.Optional("featuresUnlockedAfterCampaignLoopStage",
                    &FeatureServiceSettings::featuresUnlockedAfterCampaignLoopStage);
}

FeatureService::FeatureService(std::shared_ptr<FeatureServiceSettings> featureSettings)
    : settings(NotNull(std::move(featureSettings), "settings")) {}

// Until this has run, HasPassed answers false, so a feature with a stage stays locked.
void FeatureService::InjectDependencies(CampaignStageLookup currentStage,
                                        std::shared_ptr<IContentService> contentService,
                                        std::shared_ptr<foundation::ILocalizationService> localizationService) {
    m_currentStage = std::move(currentStage);
    m_contentService = std::move(contentService);
    m_localizationService = std::move(localizationService);
}

bool FeatureService::blood() const {
    return settings->blood;
}
bool FeatureService::abilitiesEnabled() const {
    return settings->abilities;
}
bool FeatureService::abilitiesDarkScreenEnabled() const {
    return settings->abilitiesDarkScreen;
}
bool FeatureService::tutorialEnabled() const {
    return settings->tutorial;
}
bool FeatureService::inGameSurveyEnabled() const {
    return settings->inGameSurvey;
}
bool FeatureService::victoryCutsceneEnabled() const {
    return settings->victoryCutscene;
}

bool FeatureService::IsFeatureUnlocked(Feature feature) {
    // Remembered features answer true without the lookup, so they stay unlocked after Dispose has
    // cleared it.
    if (m_unlocked.contains(feature)) return true;
    const auto* stage = FindValue(settings->featuresUnlockedAfterCampaignLoopStage, feature);
    // A feature with no entry in the settings counts as unlocked.
    if (stage && !HasPassed(*stage)) return false;
    m_unlocked.insert(feature);
    return true;
}

// The first campaign decides, whichever one the setting names.
bool FeatureService::HasPassed(const CampaignLoopStageData& stage) const {
    if (!m_currentStage) return false;
    // The campaign table must have at least one row, because at(0) throws on an empty list.
    const auto current = m_currentStage(m_contentService->catalog()->CampaignLoopTable()->GetDefinitionIds().at(0));
    // The current stage has to lie beyond the set one. With 2-5 set, a player at 2-5 is still
    // locked, while 2-6 and 3-1 unlock; a player without the campaign gets false.
    return current && *current > stage;
}

std::string FeatureService::GetUnlockConditionText(Feature feature) const {
    using foundation::StringUtils;
    const auto localiser = NotNull(m_localizationService, "localizationService")->localiser();
    const auto* stage = FindValue(settings->featuresUnlockedAfterCampaignLoopStage, feature);
    // Without a stage there is no place to name, so the player gets the general text.
    if (!stage) return localiser->Localise("TID_UI_FEATURE_LOCKED_FEEDBACK");
    // The campaign named in the text comes from the setting's own content id, which therefore has
    // to match a row.
    const auto& campaign = RequireRow(m_contentService->catalog()->CampaignLoopTable(), stage->campaignLoopContentId);
    return localiser->Localise("TID_UI_FEATURE_LOCKED_FEEDBACK_CL_STAGE",
                               {StringUtils::FormatNumber(stage->chapterIdx),
                                StringUtils::FormatNumber(stage->stageIdx), localiser->Localise(campaign.TidName())});
}

}  // namespace kinfolds::state
