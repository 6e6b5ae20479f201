/*
 * Declares the tutorial page of the cheats menu, the pair of bars it uses twice, and a pooled list
 * entry for a single step. The page holds its widgets as references and its services as shared
 * pointers, all set before the public handlers are of use. The list entry knows nothing of the
 * page: it reports clicks through events that carry its step.
 */
#pragma once

#include "devtools/cheats/currency_cheats.h"
#include "foundation/pools/pool_item.h"

namespace kinfolds::app {
// Forward declarations are enough in this header, because the classes are used only through
// pointers and references. The source file includes the full definitions.
class ICheatsService;
}
namespace kinfolds::engine {
class Slider;
class Toggle;
}  // namespace kinfolds::engine
namespace kinfolds::foundation {
class IApplicationService;
class IPersistenceService;
}  // namespace kinfolds::foundation
namespace kinfolds::state {
class IInGameSurveyService;
}
namespace kinfolds::tutorial {
class ITutorialService;
class TutorialSequence;
class TutorialStep;
}  // namespace kinfolds::tutorial
namespace kinfolds::ui {
class IUIService;
}

namespace kinfolds::devtools {

// Two bars, one for what is under way and one for what is done, with a line of text.
struct ProgressGroup {
    static void Describe(engine::Fields<ProgressGroup>& fields);

    // Both numbers are shares from 0 to 1, not counts. It can be const because it changes the
    // referenced widgets, not the references.
    void Set(float current, float completed, const std::string& line) const;

    engine::Ref<engine::Slider> currentBar;
    engine::Ref<engine::Slider> completedBar;
    engine::Ref<engine::Text> text;
};

// How far one tutorial sequence has come, and starting sequences or the whole tutorial over.
class CheatsSectionTutorial : public CheatsUISection {
public:
    struct Prefs {
        // The same key is used for reading and writing. Changing the text would leave values
        // already stored under the old key unread.
        static constexpr const char* AlwaysShowIntroCinematic = "AlwaysShowIntroCinematic";
    };

    KINFOLDS_CHEATS_SECTION_NAME(CheatsSectionTutorial)
    static void Describe(engine::Fields<CheatsSectionTutorial>& fields);

    void OnSectionOpen() override;
    // Can be called again at any time, since it rebuilds the display from the selected sequence
    // and keeps nothing between calls.
    void RefreshProgress();
    void OnSkip();
    void OnRestart();
    void OnResetSequence();
    void OnLaunchSequence();
    void OnOpenSurvey();
    void OnResetSurveyState();

protected:
    void SetUpSection() override;

private:
    // Meant for a sequence in the Running state; RefreshProgress deals with the others.
    void ShowRunning(const tutorial::TutorialSequence& sequence);
    // Null is allowed and clears the action bars.
    void ShowStep(const tutorial::TutorialStep* step);
    void CloseMenu() const;

    // Its entries are the skus themselves, so the selected text serves directly as the lookup key.
    // Empty text means there is nothing to act on.
    engine::Ref<CheatsUIDropdown> m_sequenceFilterDropdown;
    engine::Ref<CheatsUIDropdown> m_surveyIdDropdown;
    // Progress through the steps of the sequence; the group below shows progress through the
    // actions of the current step.
    ProgressGroup m_sequenceProgress;
    ProgressGroup m_stepProgress;
    engine::Ref<engine::Button> m_skipAllButton;
    engine::Ref<engine::Button> m_skipMainButton;
    engine::Ref<engine::Button> m_restartButton;
    engine::Ref<engine::Button> m_resetSequenceButton;
    engine::Ref<engine::Button> m_skipSequenceButton;
    engine::Ref<engine::Button> m_launchSequenceButton;
    engine::Ref<engine::Button> m_openSurveyButton;
    engine::Ref<engine::Button> m_resetSurveyStateButton;
    engine::Ref<engine::Toggle> m_alwaysShowIntroCinematicToggle;
    // One dialog serves both restart and reset, so its content is whatever the last Setup call
    // gave it.
    engine::Ref<CheatsUIDialog> m_confirmDialog;
    // This and the pointers below are filled in SetUpSection and may stay null.
    std::shared_ptr<tutorial::ITutorialService> m_tutorialService;
    std::shared_ptr<ui::IUIService> m_uiService;
    std::shared_ptr<foundation::IPersistenceService> m_persistenceService;
    std::shared_ptr<app::ICheatsService> m_cheatsService;
    std::shared_ptr<state::IInGameSurveyService> m_surveyService;
    std::shared_ptr<device::IQsPlayerPrefs> m_cheatsPlayerPrefs;
};

using TutorialStepEventDelegate = Event<tutorial::TutorialStep*>;

// One tutorial step in a list, with buttons to reset or skip it.
class CheatsTutorialStepPill : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<CheatsTutorialStepPill>& fields);

    engine::Ref<engine::Text> stepNameText;
    engine::Ref<engine::Button> resetButton;
    engine::Ref<engine::Button> skipButton;
    engine::Ref<engine::Button> advanceButton;
    // Not owned. It stays null until the pill is given a step, and a click before that passes null
    // to the listeners.
    tutorial::TutorialStep* step = nullptr;

    // Both events carry the step, so one listener can serve many pills.
    TutorialStepEventDelegate onReset;
    TutorialStepEventDelegate onSkip;

private:
    void Awake() override;
};

}  // namespace kinfolds::devtools
