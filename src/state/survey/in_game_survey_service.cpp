/*
 * Makes one survey and one trigger for each configured entry, picks the survey to offer and opens
 * its web page. The player's answer is kept in the player prefs and not in the objects, so a
 * change made by Open or Decline counts at the next check. CheckSurveys asks the triggers in turn,
 * and each of them asks its survey for that stored state. The id map and the triggers share the
 * same survey objects.
 */
#include "state/survey/in_game_survey_service.h"

#include "analytics/analytics_service.h"
#include "base/text.h"
#include "device/prefs/player_prefs.h"
#include "foundation/kernel/logging/log_channels.h"
#include "platform/desktop.h"
#include "platform/http_client.h"

namespace kinfolds::state {

using foundation::LogChannels;

void InGameSurveyTriggerConfig::Describe(engine::Fields<InGameSurveyTriggerConfig>& fields) {
    fields.Base<foundation::ConditionalTriggerConfig>();
    fields.Required("surveyUrl", &InGameSurveyTriggerConfig::surveyUrl);
    // When left out, the layout stays Guide, the default of the member.
    fields.Optional("popupLayout", &InGameSurveyTriggerConfig::popupLayout);
}

void InGameSurveyServiceSettings::Describe(engine::Fields<InGameSurveyServiceSettings>& fields) {
    fields.Optional("surveyTriggers", &InGameSurveyServiceSettings::surveyTriggers);
    fields.Optional("surveyUrl", &InGameSurveyServiceSettings::surveyUrl);
    fields.Optional("triggerAfterCampaignLoopStage", &InGameSurveyServiceSettings::triggerAfterCampaignLoopStage);
}

// The config is declared before prefsKeys and so is initialised first, which lets the key be built
// from config.id. The id "spring" gives the key "InGameSurvey.spring.state"; renaming an id makes
// its survey pending again.
InGameSurvey::InGameSurvey(InGameSurveyTriggerConfig surveyConfig, std::shared_ptr<device::IQsPlayerPrefs> prefs,
                           std::shared_ptr<analytics::IAnalyticsService> analytics)
    : config(std::move(surveyConfig)),
      prefsKeys{Format("InGameSurvey.{0}.state", config.id)},
      m_prefs(NotNull(std::move(prefs), "prefs")),
      m_analytics(NotNull(std::move(analytics), "analytics")) {}

void InGameSurvey::Open() {
    // The state is saved before the page is opened, and the result of opening is not waited for.
    SetState(SurveyState::Completed);
    const std::string url = BuildUrl();
    LogChannels::Network().LogInformationFormat("Opening survey URL: {0}", url);
    platform::Desktop::OpenLink(url).Forget();
}

InGameSurvey::SurveyState InGameSurvey::state() const {
    // A survey with nothing stored yet counts as pending.
    return static_cast<SurveyState>(m_prefs->GetInt(prefsKeys.state, static_cast<int>(SurveyState::Pending)));
}

bool InGameSurvey::CanTrigger() const {
    throw InvalidOperationException("The method or operation is not implemented.");
}

void InGameSurvey::SetState(SurveyState state) {
    m_prefs->SetInt(prefsKeys.state, static_cast<int>(state));
}

std::string InGameSurvey::BuildUrl() const {
    const std::string trackingId = m_analytics->GetQVRTrackingId();
    // An empty id and the literal "unavailable_id" both mean that there is none; the plain url is
    // then used, so the page can still be opened.
    if (trackingId.empty() || trackingId == "unavailable_id") {
        LogChannels::Network().LogWarningFormat("Could not add qvr tracking id to survey url. Tracking id: {0} ",
                                                trackingId);
        return config.surveyUrl;
    }
    // A url ending in "form?lang=en" becomes "form?lang=en&UID=abc", and one ending in "form"
    // becomes "form?UID=abc". Encoding keeps characters such as & in the id from starting another
    // parameter.
    return config.surveyUrl + (ContainsText(config.surveyUrl, "?") ? "&UID=" : "?UID=") +
           platform::PercentEncode(trackingId);
}

InGameSurveyService::InGameSurveyService(std::shared_ptr<InGameSurveyServiceSettings> settings,
                                         const std::shared_ptr<device::IQsPlayerPrefs>& playerProfilePrefs,
                                         const std::shared_ptr<analytics::IAnalyticsService>& analytics)
    : m_settings(NotNull(std::move(settings), "settings")) {
    for (const InGameSurveyTriggerConfig& config : m_settings->surveyTriggers) {
        const auto survey = std::make_shared<InGameSurvey>(config, playerProfilePrefs, analytics);
        // emplace keeps the entry that is already there and reports false, so a duplicate is
        // caught before it gets a trigger. Two such surveys would also share one prefs key.
        if (!m_surveysById.emplace(config.id, survey).second) {
            throw ArgumentException(Format("Two surveys have the id '{0}'.", config.id));
        }
        m_triggers.push_back(std::make_shared<InGameSurveyTrigger>(survey));
        m_triggers.back()->Initialize();
    }
}

void InGameSurveyService::Dispose() {
    m_settings.reset();
    // The member is emptied before the first Clear runs, so a CheckSurveys called meanwhile finds
    // no triggers.
    for (const auto& trigger : std::exchange(m_triggers, {})) {
        trigger->Clear();
    }
    m_surveysById.clear();
}

SurveyPtr InGameSurveyService::CheckSurveys() {
    for (const auto& trigger : m_triggers) {
        // The first hit ends the loop, so later triggers are not checked in this call.
        if (trigger->Check()) return trigger->survey();
    }
    return nullptr;
}

std::vector<SurveyPtr> InGameSurveyService::GetAllSurveys() const {
    std::vector<SurveyPtr> surveys;
    for (const auto& entry : m_surveysById) {
        // The result shares the surveys with the service, so opening or declining one acts on the
        // same stored state.
        surveys.push_back(entry.second);
    }
    return surveys;
}

}  // namespace kinfolds::state
