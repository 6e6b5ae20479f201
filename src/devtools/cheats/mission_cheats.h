/*
 * Declares the mission section of the cheats panel: its bound widgets, the content tables and
 * services it reads, and the handle of its periodic refresh. The button handlers are public, while
 * building the list and refreshing the labels stay private.
 */
#pragma once

#include "devtools/cheats/currency_cheats.h"

namespace kinfolds::content {
// Just pointers to these types appear below, so declarations are enough and their headers stay out
// of this one.
class IMissionContextTable;
class IMissionObjectiveTable;
class IMissionTable;
}  // namespace kinfolds::content
namespace kinfolds::missions {
class IMissionContextService;
class IMissionService;
}  // namespace kinfolds::missions

namespace kinfolds::devtools {

// Filters the missions, shows one's state and how long its context has left, moves a context's start back and makes a
// mission claimable. All of it is local.
class CheatsSectionMissions : public CheatsUISection {
public:
    // Serves both as the text of the dropdown entry and as the value BuildMissionList compares
    // with, so the two cannot drift apart.
    static constexpr const char* AnyValueStr = "Any";

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionMissions)
    static void Describe(engine::Fields<CheatsSectionMissions>& fields);

    void OnSectionOpen() override;
    void OnSectionClose() override;
    void OnFastForward();
    void OnComplete();

protected:
    void SetUpSection() override;

private:
    void BuildMissionList();
    void RefreshStateLabel();
    void RefreshTimers();
    int SelectedContextId() const;

    engine::Ref<engine::Text> m_activeStateTimer;
    engine::Ref<engine::Text> m_collectExtraTimeTimer;
    engine::Ref<engine::InputField> m_minutesToFastForwardField;
    engine::Ref<engine::Button> m_fastForwardButton;
    engine::Ref<engine::Button> m_24HoursButton;
    engine::Ref<engine::Button> m_7DaysHoursButton;
    engine::Ref<CheatsUIDropdown> m_selectedSkuDropdown;
    engine::Ref<engine::Text> m_missionStateLabel;
    engine::Ref<engine::Text> m_currentProgressLabel;
    engine::Ref<engine::Text> m_targetValueProgressLabel;
    engine::Ref<engine::Button> m_completeMissionButton;
    engine::Ref<CheatsUIDropdown> m_objectiveFilterDropdown;
    engine::Ref<CheatsUIDropdown> m_dayFilterDropdown;
    engine::Ref<CheatsUIDropdown> m_contextFilterDropdown;
    // The three raw table pointers below are obtained from this catalog and own nothing; holding
    // it keeps the catalog alive as long as the section.
    std::shared_ptr<content::IConsumerContentCatalog> m_catalog;
    const content::IMissionTable* m_missionTable = nullptr;
    const content::IMissionContextTable* m_contextTable = nullptr;
    const content::IMissionObjectiveTable* m_objectiveTable = nullptr;
    std::shared_ptr<missions::IMissionContextService> m_missionContext;
    std::shared_ptr<missions::IMissionService> m_missionService;
    // Set when the section opens and stopped when it closes.
    engine::RoutineHandle m_refresh;
};

}  // namespace kinfolds::devtools
