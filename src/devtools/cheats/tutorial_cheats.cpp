/*
 * Drives the tutorial page of the cheats menu. Setup fetches the services once, hooks up the
 * buttons and fills the two dropdowns. From then on the text selected in a dropdown is the only
 * record of which sequence or survey a button acts on. RefreshProgress turns the selected sequence
 * into two pairs of bars, passing a running one through ShowRunning to ShowStep. Restarting the
 * tutorial and resetting a sequence wait for the shared confirm dialog, while launching acts at
 * once. Services may be null, so handlers test the ones they hold before use.
 */
#include "devtools/cheats/tutorial_cheats.h"

#include "app/application/cheats_service.h"
#include "base/format.h"
#include "base/text.h"
#include "content/tutorial/tutorial_action_definitions.h"
#include "device/prefs/player_prefs.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/text.h"
#include "foundation/application/application_service.h"
#include "foundation/kernel/logging/log_channels.h"
#include "foundation/persistence/persistence_service.h"
#include "state/records/persistence_data_tutorial.h"
#include "state/survey/in_game_survey_service.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/tutorial_action.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_service.h"
#include "tutorial/tutorial_step.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/survey/in_game_survey_popup.h"

namespace kinfolds::devtools {

using engine::Fields;
using foundation::LogChannels;
using foundation::ServiceLocator;
using SequenceState = tutorial::TutorialSequence::State;

namespace {

// Null, without a log line, for a service that this start-up did not register.
template <class T>
std::shared_ptr<T> Lookup() {
    // Registration is tested before Get, so callers can treat an absent service as an ordinary
    // null.
    const ServiceLocator& locator = ServiceLocator::Instance();
    return locator.IsRegistered<T>() ? locator.Get<T>() : nullptr;
}

// Both numbers are cast before dividing, since integer division would turn 2 of 5 into 0 instead
// of 0.4. An empty whole gives 0 rather than a division by zero.
float Share(int part, int whole) {
    return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) : 0.0f;
}

// A running action's debug id without its step's sku and without slashes: "tap_2 ("shop_button")".
std::string ActionLabel(const std::string& debugId, const std::string& stepSku) {
    // With debug id "intro/tap_2" and sku "intro", the loop leaves "/tap_2" and the slash removal
    // leaves "tap_2".
    std::string label = debugId;
    // An empty sku must not reach the loop: find would match it at position 0 every time, erase
    // would remove nothing, and the loop would never end.
    if (!stepSku.empty()) {
        // The search starts from the front again after each removal, so a match formed by the two
        // joined halves is removed too.
        for (std::size_t at = label.find(stepSku); at != std::string::npos; at = label.find(stepSku)) {
            label.erase(at, stepSku.size());
        }
    }
    std::erase(label, '/');
    return label;
}

}  // namespace

// All three are required because Set dereferences them without a null test.
void ProgressGroup::Describe(Fields<ProgressGroup>& fields) {
    fields.Required("currentBar", &ProgressGroup::currentBar);
    fields.Required("completedBar", &ProgressGroup::completedBar);
    fields.Required("text", &ProgressGroup::text);
}

// Replaces both bars and the line together, so a caller passes an empty line to clear old text.
// The bars take the quiet setter because this is display only, not input from the user.
void ProgressGroup::Set(float current, float completed, const std::string& line) const {
    currentBar->SetValueWithoutNotify(current);
    completedBar->SetValueWithoutNotify(completed);
    text->SetText(line);
}

// The strings are the names under which the references are filled in, so renaming a member means
// changing its string and the data that uses it. The widgets are required since SetUpSection and
// the handlers use them unchecked.
void CheatsSectionTutorial::Describe(Fields<CheatsSectionTutorial>& fields) {
    fields.Base<CheatsUISection>();
    fields.Required("m_sequenceFilterDropdown", &CheatsSectionTutorial::m_sequenceFilterDropdown);
    fields.Required("m_surveyIdDropdown", &CheatsSectionTutorial::m_surveyIdDropdown);
    fields.Required("m_sequenceProgress", &CheatsSectionTutorial::m_sequenceProgress);
    fields.Required("m_stepProgress", &CheatsSectionTutorial::m_stepProgress);
    fields.Required("m_skipAllButton", &CheatsSectionTutorial::m_skipAllButton);
    fields.Required("m_skipMainButton", &CheatsSectionTutorial::m_skipMainButton);
    fields.Required("m_restartButton", &CheatsSectionTutorial::m_restartButton);
    fields.Required("m_resetSequenceButton", &CheatsSectionTutorial::m_resetSequenceButton);
    fields.Required("m_skipSequenceButton", &CheatsSectionTutorial::m_skipSequenceButton);
    fields.Required("m_launchSequenceButton", &CheatsSectionTutorial::m_launchSequenceButton);
    fields.Required("m_openSurveyButton", &CheatsSectionTutorial::m_openSurveyButton);
    fields.Required("m_resetSurveyStateButton", &CheatsSectionTutorial::m_resetSurveyStateButton);
    fields.Required("m_alwaysShowIntroCinematicToggle", &CheatsSectionTutorial::m_alwaysShowIntroCinematicToggle);
    fields.Required("m_confirmDialog", &CheatsSectionTutorial::m_confirmDialog);
}

// Runs before the handlers can be of use: it fills the service pointers they test and the
// dropdowns they read. Listeners are added without removing earlier ones, so a second run would
// make one click act twice.
void CheatsSectionTutorial::SetUpSection() {
    m_tutorialService = Lookup<tutorial::ITutorialService>();
    m_uiService = Lookup<ui::IUIService>();
    m_persistenceService = Lookup<foundation::IPersistenceService>();
    // No start-up stage registers one, so the menu stays open where this would close it.
    m_cheatsService = Lookup<app::ICheatsService>();
    m_surveyService = Lookup<state::IInGameSurveyService>();
    m_cheatsPlayerPrefs = cheatsPlayerPrefs();

    // Three buttons share one handler, which receives nothing that tells them apart.
    m_skipAllButton->onClick.Add(this, &CheatsSectionTutorial::OnSkip);
    m_skipMainButton->onClick.Add(this, &CheatsSectionTutorial::OnSkip);
    m_skipSequenceButton->onClick.Add(this, &CheatsSectionTutorial::OnSkip);
    m_restartButton->onClick.Add(this, &CheatsSectionTutorial::OnRestart);
    m_resetSequenceButton->onClick.Add(this, &CheatsSectionTutorial::OnResetSequence);
    m_launchSequenceButton->onClick.Add(this, &CheatsSectionTutorial::OnLaunchSequence);
    m_openSurveyButton->onClick.Add(this, &CheatsSectionTutorial::OnOpenSurvey);
    m_resetSurveyStateButton->onClick.Add(this, &CheatsSectionTutorial::OnResetSurveyState);

    // Without a tutorial service the list stays empty, and the dropdown is still set up with no
    // entries.
    std::vector<std::string> sequences;
    if (m_tutorialService) {
        for (const auto& [sku, sequence] : m_tutorialService->sequencesBySku())
            sequences.push_back(sku);
    }
    // The callback ignores the index it is given, because RefreshProgress reads the selected text
    // itself.
    m_sequenceFilterDropdown->SetUpDropdown(&sequences, Bind(this, [this](int) { RefreshProgress(); }));
    std::vector<std::string> surveys;
    if (m_surveyService) {
        for (const auto& survey : m_surveyService->GetAllSurveys())
            surveys.push_back(survey->config.id);
    }
    // No callback is needed: the survey id is read only when the open button is pressed.
    m_surveyIdDropdown->SetUpDropdown(&surveys, nullptr);
    // The choice is stored as soon as the toggle changes. Without preferences the toggle still
    // moves, but nothing is kept.
    m_alwaysShowIntroCinematicToggle->onValueChanged.Add(this, [this](bool on) {
        if (m_cheatsPlayerPrefs) m_cheatsPlayerPrefs->SetBool(Prefs::AlwaysShowIntroCinematic, on);
    });
}

// The base class opens first, then the toggle and the bars are brought up to date, since both may
// have changed while the section was closed.
void CheatsSectionTutorial::OnSectionOpen() {
    CheatsUISection::OnSectionOpen();
    // The quiet setter keeps the listener from SetUpSection from writing back the value just read.
    // The toggle shows off when there are no preferences or no stored value.
    m_alwaysShowIntroCinematicToggle->SetIsOnWithoutNotify(
        m_cheatsPlayerPrefs && m_cheatsPlayerPrefs->GetBool(Prefs::AlwaysShowIntroCinematic, false));
    RefreshProgress();
}

// Takes a snapshot rather than following the sequence. It runs when the section opens, when the
// filter changes and after a launch, so the bars can lag behind a sequence that moves on in
// between.
void CheatsSectionTutorial::RefreshProgress() {
    const std::string sku = m_sequenceFilterDropdown->GetCurrentTextValue();
    const tutorial::TutorialSequence* sequence =
        m_tutorialService && !sku.empty() ? m_tutorialService->GetSequence(sku) : nullptr;
    // The stand-in service knows no sequence: whatever is missing shows as nothing done.
    if (!sequence) {
        m_sequenceProgress.Set(0, 0, "");
        m_stepProgress.Set(0, 0, "");
        return;
    }
    // Each case sets both groups, directly or through ShowRunning, so nothing from a previously
    // selected sequence stays on screen.
    switch (sequence->state()) {
        case SequenceState::Standby:
            m_sequenceProgress.Set(0, 0, "STANDBY");
            m_stepProgress.Set(0, 0, "");
            break;
        case SequenceState::Finished:
            m_sequenceProgress.Set(1, 1, "FINISHED");
            m_stepProgress.Set(1, 1, "");
            break;
        case SequenceState::Running: ShowRunning(*sequence); break;
    }
}

// Finds the current step's place in execution order by comparing pointers, counting from 1 so that
// 0 can mean "not found".
void CheatsSectionTutorial::ShowRunning(const tutorial::TutorialSequence& sequence) {
    const std::vector<tutorial::TutorialStep*>& steps = sequence.stepsByExecutionOrder();
    const tutorial::TutorialStep* current = sequence.GetCurrentStep();
    const int count = static_cast<int>(steps.size());
    int position = 0;
    // A null current step skips the loop and leaves the position at 0.
    for (int i = 0; current && i < count; ++i) {
        if (steps[i] == current) position = i + 1;
    }
    if (position == 0) {
        m_sequenceProgress.Set(0, 0, "");
    } else {
        // The current bar includes the step under way and the completed bar stops just before it.
        // On step 3 of 5 they show 0.6 and 0.4, with "(3/5)" in the text.
        m_sequenceProgress.Set(Share(position, count), Share(std::max(position - 1, 0), count),
                               Format("Step: {0} ({1}/{2})", current->sku(), position, count));
    }
    // A step that is missing from the list is passed on as null, so the action bars are cleared
    // along with the step bars.
    ShowStep(position == 0 ? nullptr : current);
}

// Scans the step's actions once for the running one and the number done. With four actions, two of
// them done and the third running, the bars show 0.75 and 0.5 and the text ends in "(3/4)".
void CheatsSectionTutorial::ShowStep(const tutorial::TutorialStep* step) {
    if (!step) {
        m_stepProgress.Set(0, 0, "");
        return;
    }
    const auto& actions = step->actions();
    const int count = static_cast<int>(actions.size());
    int running = 0;
    int done = 0;
    // Borrowed from the step's own list and used only within this call.
    const tutorial::TutorialAction* runningAction = nullptr;
    for (int i = 0; i < count; ++i) {
        const auto state = actions[i]->state();
        // If several actions run at once, the last in the list gives both the number and the
        // label.
        if (state == tutorial::TutorialAction::State::Running) {
            running = i + 1;
            runningAction = actions[i].get();
        }
        // Finalized counts as done as well as Completed, or the completed bar would drop back when
        // an action moved from one to the other.
        if (state == tutorial::TutorialAction::State::Completed || state == tutorial::TutorialAction::State::Finalized)
            ++done;
    }
    // The question marks stand in when no action is running or the running one has no definition.
    // In the first case the number is 0, as in "(0/4)".
    const std::string label = runningAction && runningAction->definition()
                                  ? ActionLabel(runningAction->definition()->DebugId, step->sku())
                                  : "????";
    m_stepProgress.Set(Share(running, count), Share(done, count),
                       Format("Action: {0} ({1}/{2})", label, running, count));
}

// Neither the pressed button nor the selected sequence is read here. Without a UI service or an
// overlay the click does nothing.
void CheatsSectionTutorial::OnSkip() {
    if (!m_uiService) return;
    if (const auto overlay = m_uiService->tutorialUI()) overlay->HideAll();
}

void CheatsSectionTutorial::OnRestart() {
    // Nothing is erased until the first callback runs; the second only closes the dialog.
    m_confirmDialog->Setup("RESTART ENTIRE TUTORIAL", "Will erase progress for all sequences.\n\nThe app will restart.",
                           Bind(this,
                                [this] {
                                    if (m_persistenceService) {
                                        // The record is reset, then saved, then the app restarts.
                                        // Restarting before the save could bring the old progress
                                        // back.
                                        m_persistenceService->ResetPersistence<state::PersistenceDataTutorial>();
                                        m_persistenceService->SaveAllPersistence();
                                    }
                                    // Fetched on confirmation and without the registration test
                                    // Lookup makes, so this relies on an application service being
                                    // registered.
                                    ServiceLocator::Instance().Get<foundation::IApplicationService>()->RestartApp();
                                }),
                           Bind(this, [this] { m_confirmDialog->Close(); }));
    // The dialog is shared with OnResetSequence, so Setup has to replace its texts and callbacks
    // before it opens.
    m_confirmDialog->Open();
}

void CheatsSectionTutorial::OnResetSequence() {
    const std::string sku = m_sequenceFilterDropdown->GetCurrentTextValue();
    if (sku.empty()) return;
    // The sku is copied into the callback, so confirming acts on the sequence named in the text
    // even if the dropdown has changed since.
    m_confirmDialog->Setup("RESET SEQUENCE",
                           "Will erase all progress for the selected sequence (" + sku +
                               ").\n\nBe aware that the rewards obtained and other persisted data (timers, loops run, "
                               "etc) won't be reset, "
                               "so use with caution.\n\nThe app will close and you must manually restart it.",
                           Bind(this,
                                [this, sku] {
                                    // A missing service, record or sequence entry only skips the
                                    // reset; the restart follows in every case.
                                    const auto record =
                                        m_persistenceService
                                            ? m_persistenceService->GetPersistence<state::PersistenceDataTutorial>()
                                            : nullptr;
                                    if (const auto data = record ? record->GetSequenceData(sku) : nullptr)
                                        data->Reset();
                                    ServiceLocator::Instance().Get<foundation::IApplicationService>()->RestartApp();
                                }),
                           Bind(this, [this] { m_confirmDialog->Close(); }));
    m_confirmDialog->Open();
}

// Starts the selected sequence over without a confirmation or an app restart, working on the live
// sequence when the service has one.
void CheatsSectionTutorial::OnLaunchSequence() {
    const std::string sku = m_sequenceFilterDropdown->GetCurrentTextValue();
    if (sku.empty()) return;
    tutorial::TutorialSequence* sequence = m_tutorialService ? m_tutorialService->GetSequence(sku) : nullptr;
    if (!sequence) {
        // With no live sequence, the stored entry is still reset if there is one. The error is
        // logged and the menu stays open.
        const auto record =
            m_persistenceService ? m_persistenceService->GetPersistence<state::PersistenceDataTutorial>() : nullptr;
        if (const auto data = record ? record->GetSequenceData(sku) : nullptr) data->Reset();
        LogChannels::Cheats().LogErrorFormat("Could not launch tutorial with sku {0}", sku);
        return;
    }
    // Through the sequence itself, so that its steps forget their old states together with the record.
    sequence->Reset();
    // Has to follow the reset, or the sequence would start from the progress it had before.
    sequence->StartFromLastCheckpoint();
    CloseMenu();
    // Read again after the start, so the bars show the new state rather than the one before the
    // launch.
    RefreshProgress();
}

// Without a selected id or a UI service it returns early and leaves the menu open.
void CheatsSectionTutorial::OnOpenSurvey() {
    const std::string id = m_surveyIdDropdown->GetCurrentTextValue();
    if (id.empty() || !m_uiService) return;
    m_uiService->OpenPopup<ui::InGameSurveyPopup>(std::make_shared<ui::InGameSurveyPopup::Params>(id));
    CloseMenu();
}

void CheatsSectionTutorial::OnResetSurveyState() {
    if (m_uiService) m_uiService->ShowTextNotification("Cheats are disabled!");
}

// The one place that copes with a missing cheats service, so callers need no test of their own.
void CheatsSectionTutorial::CloseMenu() const {
    if (m_cheatsService) m_cheatsService->CloseCheatsMenu();
}

// The reset and skip buttons are required because Awake hooks them up without a null test.
void CheatsTutorialStepPill::Describe(Fields<CheatsTutorialStepPill>& fields) {
    fields.Required("stepNameText", &CheatsTutorialStepPill::stepNameText);
    fields.Required("resetButton", &CheatsTutorialStepPill::resetButton);
    fields.Required("skipButton", &CheatsTutorialStepPill::skipButton);
    fields.Optional("advanceButton", &CheatsTutorialStepPill::advanceButton);
}

// The callbacks read step at the moment of the click, not when they are hooked up. A reused pill
// can therefore be given another step without adding listeners again.
void CheatsTutorialStepPill::Awake() {
    resetButton->onClick.Add(this, [this] { onReset.Invoke(step); });
    skipButton->onClick.Add(this, [this] { onSkip.Invoke(step); });
}

}  // namespace kinfolds::devtools
