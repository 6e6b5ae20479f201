#pragma once

#include "base/collections.h"
#include "engine/assets/assets.h"
#include "foundation/triggers/conditional_trigger.h"
#include "state/features/campaign_loop_stage_data.h"

namespace kinfolds::analytics {
class IAnalyticsService;
}
namespace kinfolds::device {
class IQsPlayerPrefs;
}

namespace kinfolds::state {

// Which hero the popup shows.
enum class SurveyPopupLayout { Guide = 0, Brute = 1 };

struct InGameSurveyTriggerConfig : foundation::ConditionalTriggerConfig {
    static void Describe(engine::Fields<InGameSurveyTriggerConfig>& fields);

    std::string surveyUrl;
    SurveyPopupLayout popupLayout = SurveyPopupLayout::Guide;
};

struct InGameSurveyServiceSettings : engine::Asset {
    static constexpr const char* kAddress = "Assets/Settings/InGameSurveyServiceSettings.asset";

    static void Describe(engine::Fields<InGameSurveyServiceSettings>& fields);

    // In the order in which they are checked.
    std::vector<InGameSurveyTriggerConfig> surveyTriggers;
    // Left from when there was one survey; nothing reads these two.
    std::string surveyUrl;
    CampaignLoopStageDataExtended triggerAfterCampaignLoopStage;
};

// One survey on the web, and what the player has said to it so far.
class InGameSurvey {
public:
    enum class SurveyState { Pending = 0, Declined = 1, Completed = 2 };

    struct PrefsKeys {
        std::string state;
    };

    InGameSurvey(InGameSurveyTriggerConfig surveyConfig, std::shared_ptr<device::IQsPlayerPrefs> prefs,
                 std::shared_ptr<analytics::IAnalyticsService> analytics);

    // Completes it and opens its page, with the player's tracking id where there is one.
    void Open();
    void Decline() { SetState(SurveyState::Declined); }
    SurveyState state() const;
    // Throws: only its trigger can tell.
    bool CanTrigger() const;

    const InGameSurveyTriggerConfig config;
    const PrefsKeys prefsKeys;

private:
    void SetState(SurveyState state);
    std::string BuildUrl() const;

    std::shared_ptr<device::IQsPlayerPrefs> m_prefs;
    std::shared_ptr<analytics::IAnalyticsService> m_analytics;
};

using SurveyPtr = std::shared_ptr<InGameSurvey>;

// Holds while its survey is pending and its conditions hold. It is only asked, and does nothing by itself.
class InGameSurveyTrigger : public foundation::ConfiguredConditionalTrigger<InGameSurveyTriggerConfig> {
public:
    explicit InGameSurveyTrigger(SurveyPtr survey)
        : ConfiguredConditionalTrigger(survey->config), m_survey(std::move(survey)) {}

    const SurveyPtr& survey() const { return m_survey; }

private:
    void OnInitialize() override {}
    bool PerformAdditionalChecks() override { return m_survey->state() == InGameSurvey::SurveyState::Pending; }
    void TriggerAction() override {}

    SurveyPtr m_survey;
};

// The configured surveys, and which of them is to be offered now.
class IInGameSurveyService : public virtual foundation::IService {
public:
    // The first pending survey whose conditions hold, or null.
    virtual SurveyPtr CheckSurveys() = 0;
    virtual SurveyPtr GetSurvey(const std::string& id) const = 0;
    virtual std::vector<SurveyPtr> GetAllSurveys() const = 0;
};

class InGameSurveyService : public IInGameSurveyService {
public:
    // Throws when two surveys have one id.
    InGameSurveyService(std::shared_ptr<InGameSurveyServiceSettings> settings,
                        const std::shared_ptr<device::IQsPlayerPrefs>& playerProfilePrefs,
                        const std::shared_ptr<analytics::IAnalyticsService>& analytics);
    void Dispose() override;

    SurveyPtr CheckSurveys() override;
    SurveyPtr GetSurvey(const std::string& id) const override { return ValueOr(m_surveysById, id); }
    std::vector<SurveyPtr> GetAllSurveys() const override;

private:
    std::shared_ptr<InGameSurveyServiceSettings> m_settings;
    OrderedMap<std::string, SurveyPtr> m_surveysById;
    std::vector<std::shared_ptr<InGameSurveyTrigger>> m_triggers;
};

class InGameSurveyService_FeatureDisabled : public IInGameSurveyService {
public:
    SurveyPtr CheckSurveys() override { return nullptr; }
    SurveyPtr GetSurvey(const std::string&) const override { return nullptr; }
    std::vector<SurveyPtr> GetAllSurveys() const override { return {}; }
    void Dispose() override {}
};

}  // namespace kinfolds::state
