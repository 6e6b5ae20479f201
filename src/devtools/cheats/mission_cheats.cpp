/*
 * Drives a debug panel for missions: three filters narrow the mission table to a list of skus, and
 * the chosen sku and context feed the labels and the cheat buttons. SetUpSection fetches the
 * tables and services, fills the filters and builds the first list; after that, work starts from
 * UI callbacks or from the refresh that repeats between open and close. Mission and context are
 * separate selections: the state label and completion follow the mission dropdown, while the
 * timers and the fast forward follow the context filter.
 */
#include "devtools/cheats/mission_cheats.h"

#include <algorithm>

#include "base/numbers.h"
#include "content/catalog/consumer_content_catalog.h"
#include "content/tables/mission.h"
#include "content/tables/mission_context.h"
#include "content/tables/mission_objective.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/routines/coroutine_manager.h"
#include "foundation/time/time_utils.h"
#include "missions/contexts/mission_context_service.h"
#include "missions/mission_service.h"
#include "state/content/content_service.h"

namespace kinfolds::devtools {

using engine::Fields;
using foundation::ServiceLocator;

namespace {

std::string ShortDuration(double seconds) {
    return foundation::TimeUtils::FormatTime(seconds, foundation::EFormat::Abbreviations, 4);
}

// A value outside the three cases falls out of the switch and gives "-", the same text the label
// shows when no mission is selected.
const char* StateName(missions::MissionState state) {
    switch (state) {
        case missions::MissionState::InProgress: return "InProgress";
        case missions::MissionState::CanClaimReward: return "CanClaimReward";
        case missions::MissionState::RewardAlreadyClaimed: return "RewardAlreadyClaimed";
    }
    return "-";
}

}  // namespace

// The strings are independent of the member names, so renaming a member here does not rename the
// field it is registered under.
void CheatsSectionMissions::Describe(Fields<CheatsSectionMissions>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_activeStateTimer", &CheatsSectionMissions::m_activeStateTimer);
    fields.Required("m_collectExtraTimeTimer", &CheatsSectionMissions::m_collectExtraTimeTimer);
    fields.Required("m_minutesToFastForwardField", &CheatsSectionMissions::m_minutesToFastForwardField);
    fields.Required("m_fastForwardButton", &CheatsSectionMissions::m_fastForwardButton);
    fields.Required("m_24HoursButton", &CheatsSectionMissions::m_24HoursButton);
    fields.Required("m_7DaysHoursButton", &CheatsSectionMissions::m_7DaysHoursButton);
    fields.Required("m_selectedSkuDropdown", &CheatsSectionMissions::m_selectedSkuDropdown);
    fields.Required("m_missionStateLabel", &CheatsSectionMissions::m_missionStateLabel);
    fields.Optional("m_currentProgressLabel", &CheatsSectionMissions::m_currentProgressLabel);
    fields.Optional("m_targetValueProgressLabel", &CheatsSectionMissions::m_targetValueProgressLabel);
    fields.Required("m_completeMissionButton", &CheatsSectionMissions::m_completeMissionButton);
    fields.Required("m_objectiveFilterDropdown", &CheatsSectionMissions::m_objectiveFilterDropdown);
    fields.Required("m_dayFilterDropdown", &CheatsSectionMissions::m_dayFilterDropdown);
    fields.Required("m_contextFilterDropdown", &CheatsSectionMissions::m_contextFilterDropdown);
}

void CheatsSectionMissions::SetUpSection() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    if (const auto content = locator.Get<state::IContentService>()) m_catalog = content->catalog();
    m_missionTable = m_catalog->MissionTable();
    m_contextTable = m_catalog->MissionContextTable();
    m_objectiveTable = m_catalog->MissionObjectiveTable();
    m_missionContext = locator.Get<missions::IMissionContextService>();
    m_missionService = locator.Get<missions::IMissionService>();
    m_fastForwardButton->onClick.Add(this, &CheatsSectionMissions::OnFastForward);
    // 24 * 60 = 1440 minutes, and 7 * 1440 = 10080 for the button below. Both just fill in the
    // field; time moves when the fast forward button is pressed.
    m_24HoursButton->onClick.Add(this, [this] { m_minutesToFastForwardField->SetText("1440"); });
    m_7DaysHoursButton->onClick.Add(this, [this] { m_minutesToFastForwardField->SetText("10080"); });
    m_completeMissionButton->onClick.Add(this, &CheatsSectionMissions::OnComplete);

    // One handler serves all three filters. It ignores the index it is given, because
    // BuildMissionList reads the current text of every filter again.
    const auto onFilter = Bind(this, [this](int) { BuildMissionList(); });
    std::vector<std::string> objectives{AnyValueStr};
    for (const std::string& sku : m_objectiveTable->GetDefinitionSkus())
        objectives.push_back(sku);
    std::vector<std::string> days{AnyValueStr};
    // Offers each day once, in the order the table first mentions it: missions on days 1, 1 and 3
    // give Any, 1, 3.
    for (const auto* mission : m_missionTable->GetDefinitions()) {
        const std::string day = std::to_string(mission->Day());
        if (std::ranges::find(days, day) == days.end()) days.push_back(day);
    }
    // Unlike the other two lists this one gets no Any entry, since the timers and the fast forward
    // need a selection that resolves to one context id.
    const std::vector<std::string> contexts = m_contextTable->GetDefinitionSkus();
    m_objectiveFilterDropdown->SetUpDropdown(&objectives, onFilter);
    m_dayFilterDropdown->SetUpDropdown(&days, onFilter);
    m_contextFilterDropdown->SetUpDropdown(&contexts, onFilter);
    // Starts without values; BuildMissionList supplies them whenever a filter changes.
    m_selectedSkuDropdown->SetUpDropdown(nullptr, Bind(this, [this](int) {
                                             RefreshStateLabel();
                                             RefreshTimers();
                                         }));
    // Has to come after the filters are set up, because it reads their current text to decide
    // which missions to list.
    BuildMissionList();
}

void CheatsSectionMissions::OnSectionOpen() {
    CheatsUISection::OnSectionOpen();
    // Stopping first keeps a second open without a close from leaving two refresh routines
    // running, as the handle can track just one.
    m_refresh.Stop();
    m_refresh = foundation::CoroutineManager::InvokeRepeating(this, [this] { RefreshTimers(); }, 0, 1);
}

void CheatsSectionMissions::OnSectionClose() {
    CheatsUISection::OnSectionClose();
    m_refresh.Stop();
}

// A mission is listed when it passes all three filters; Any lets everything through. The list is
// rebuilt from the whole table each time, so no earlier filter result lingers.
void CheatsSectionMissions::BuildMissionList() {
    const std::string day = m_dayFilterDropdown->GetCurrentTextValue();
    const std::string objective = m_objectiveFilterDropdown->GetCurrentTextValue();
    const std::string context = m_contextFilterDropdown->GetCurrentTextValue();
    // Any does not parse as a number and leaves this empty, which is harmless because the
    // comparison with Any is made first. The text "3" becomes 3 and matches missions whose Day()
    // is 3.
    const std::optional<int> dayNumber = TryParse<std::int32_t>(day);
    std::vector<std::string> skus;
    for (const auto* mission : m_missionTable->GetDefinitions()) {
        const bool dayMatches = day == AnyValueStr || (dayNumber && *dayNumber == mission->Day());
        const bool objectiveMatches = objective == AnyValueStr || objective == mission->ObjectiveSku();
        const bool contextMatches = context == AnyValueStr || context == mission->MissionContextSku();
        if (dayMatches && objectiveMatches && contextMatches) skus.push_back(mission->Sku());
    }
    // With no match the dropdown still gets one blank entry, so it shows that instead of a sku
    // left from the previous filter.
    if (skus.empty()) skus.emplace_back();
    m_selectedSkuDropdown->UpdateDropdownValues(skus);
    RefreshTimers();
}

// Callers treat a negative id as no context and must check for it before using the id.
int CheatsSectionMissions::SelectedContextId() const {
    return m_contextTable->GetIdFromSku(m_contextFilterDropdown->GetCurrentTextValue());
}

void CheatsSectionMissions::RefreshStateLabel() {
    const int mission = m_missionTable->GetIdFromSku(m_selectedSkuDropdown->GetCurrentTextValue());
    m_missionStateLabel->SetText(mission < 0 ? "-" : StateName(m_missionService->GetMissionState(mission)));
}

// Runs from the repeating routine as well as from callbacks, so it tolerates a missing context
// service and blanks both timers when no context resolves.
void CheatsSectionMissions::RefreshTimers() {
    if (!m_missionContext) return;
    const int context = SelectedContextId();
    if (context < 0) {
        m_activeStateTimer->SetText("");
        m_collectExtraTimeTimer->SetText("");
        return;
    }
    // Taken once so that both durations are measured from the same instant.
    const DateTime now = m_missionContext->GetCurrentDateTimeUTC();
    m_activeStateTimer->SetText(ShortDuration(m_missionContext->GetSecondsLeftOfProgressState(context, now)));
    m_collectExtraTimeTimer->SetText(
        ShortDuration(m_missionContext->GetSecondsLeftOfCollectExtraTimeState(context, now)));
}

// Simulates elapsed time by moving the start of the context into the past; the clock itself is
// untouched. Entering 1440 makes a context that began today at noon count as begun yesterday at
// noon. Repeated presses add up, because each one works from the start time currently held by the
// service.
void CheatsSectionMissions::OnFastForward() {
    const std::optional<int> minutes = ReadNumber(m_minutesToFastForwardField);
    const int context = SelectedContextId();
    if (!minutes || context < 0) return;
    m_missionContext->CHEAT_SetContextStartTime(context,
                                                m_missionContext->GetContextStartTime(context).AddMinutes(-*minutes));
    // Both labels are refreshed at once, as the repeating refresh covers the timers but not the
    // state.
    RefreshTimers();
    RefreshStateLabel();
}

void CheatsSectionMissions::OnComplete() {
    const int mission = m_missionTable->GetIdFromSku(m_selectedSkuDropdown->GetCurrentTextValue());
    if (mission < 0) return;
    // Stops at claimable and not at claimed, so the claiming step itself can still be tried out.
    m_missionService->CHEAT_SetMissionState(mission, missions::MissionState::CanClaimReward);
    RefreshStateLabel();
}

}  // namespace kinfolds::devtools
