/*
 * Backs the tools used during a simulated battle: cheats that change the running fight, a per-hero
 * watchdog for stalled states, and a recorder of actions to replay in order. Cheats and watchdog
 * both reach the fight through the loader's controller and do nothing to heroes while there is
 * none. Each frame the watchdog feeds elapsed time into one record per hero, and a broken rule
 * becomes a message in the UI, which may pause the battle. Sequence steps are collected while
 * sequence mode is on, then handed to a routine that plays them with a delay after each.
 */
#include "devtools/simulator/battle_simulator_tools.h"

#include "base/frame_time.h"
#include "battle/heroes/hero_battle_instance.h"
#include "battle/loops/loop_model.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "devtools/simulator/battle_simulator_controller.h"
#include "devtools/simulator/battle_simulator_loader.h"
#include "devtools/simulator/battle_simulator_ui.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/text/text.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/main_loop/main_loop_snapshots_module.h"
#include "network/network_service.h"
#include "presentation/camera/battle_camera_selector.h"
#include "presentation/effects/vfx_view.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::devtools {

namespace {

// Measured in the time summed by Check, and shared by the movement, target search and group revive
// rules.
constexpr float kStuckSeconds = 4;
// Longer than kStuckSeconds, so a hero five seconds into an ability is not reported, while one
// five seconds into a target search is.
constexpr float kStuckInAbilitySeconds = 7;
// Passed to the ability queue as elapsed time, so cooldowns run down by being advanced rather than
// by being overwritten.
constexpr float kCooldownSkipSeconds = 1000;

}  // namespace

void BattleSimulatorCheatButton::Describe(engine::Fields<BattleSimulatorCheatButton>& fields) {
    fields.Required("m_button", &BattleSimulatorCheatButton::m_button);
    fields.Required("m_text", &BattleSimulatorCheatButton::m_text);
}

void BattleSimulatorCheatButton::SetText(const std::string& text) {
    m_text->SetText(text);
}

void BattleSimulatorDiagnosticButton::Describe(engine::Fields<BattleSimulatorDiagnosticButton>& fields) {
    fields.Required("m_button", &BattleSimulatorDiagnosticButton::m_button);
    fields.Required("m_message", &BattleSimulatorDiagnosticButton::m_message);
    fields.Required("m_hint", &BattleSimulatorDiagnosticButton::m_hint);
}

void BattleSimulatorDiagnosticButton::SetText(const std::string& message) {
    m_message->SetText(message);
}

void BattleSimulatorDiagnosticButton::SetHint(const std::string& hint) {
    m_hint->SetText(hint);
}

void BattleSimulatorBlackboardItem::Describe(engine::Fields<BattleSimulatorBlackboardItem>& fields) {
    fields.Required("m_text", &BattleSimulatorBlackboardItem::m_text);
    fields.Required("m_value", &BattleSimulatorBlackboardItem::m_value);
}

void BattleSimulatorBlackboardItem::SetText(const std::string& text) {
    m_text->SetText(text);
}

void BattleSimulatorBlackboardItem::SetValue(const std::string& value) {
    m_value->SetText(value);
}

void BattleSimulatorBlackboardItem::SetValueColor(engine::Color color) {
    m_value->SetColor(color);
}

// The first action added under a title stays: try_emplace leaves an existing entry untouched, so a
// second Add with that title has no effect.
void BattleSimulatorCheats::Add(const std::string& title, Action action) {
    m_cheats.try_emplace(title, std::move(action));
}

// Null without a loader or before the loader has a controller, so callers test the result. The
// pointer is not owning and should be fetched again for each use, not stored.
loops::LoopClientControllerBase* BattleSimulatorCheats::Controller() const {
    return m_battleLoader ? m_battleLoader->GetController().get() : nullptr;
}

// Sets hp and nothing else; what follows from a hero having no health is left to the battle loop.
void BattleSimulatorCheats::KillAll(const battle::HeroList& heroes) {
    for (auto hero = heroes.rbegin(); hero != heroes.rend(); ++hero) {
        (*hero)->hp = 0;
    }
}

void BattleSimulatorCheats::KillAllies() {
    if (const auto* controller = Controller()) KillAll(controller->GetAlliedHeroes());
}

void BattleSimulatorCheats::KillEnemies() {
    if (const auto* controller = Controller()) KillAll(controller->GetEnemiesHeroes());
}

void BattleSimulatorCheats::ResetCooldown() {
    const auto* controller = Controller();
    if (!controller) return;
    const battle::HeroList& allies = controller->GetAlliedHeroes();
    for (auto ally = allies.rbegin(); ally != allies.rend(); ++ally) {
        // Heroes that are not client instances have no queue to advance here and are passed over.
        if (const auto client = loops::AsClient(*ally)) client->UpdateAbilityQueue(kCooldownSkipSeconds);
    }
}

void BattleSimulatorCheats::SwitchAFKCamera() {
    if (m_battleLoader && m_battleLoader->battleCameraSelector())
        m_battleLoader->battleCameraSelector()->ChangeCameraTo(presentation::BattleCameraTypes::Afk, Controller());
}

void BattleSimulatorCheats::DisableAFKCamera() {
    if (m_battleLoader && m_battleLoader->battleCameraSelector())
        m_battleLoader->battleCameraSelector()->ChangeCameraTo(presentation::BattleCameraTypes::Blend, Controller());
}

void BattleSimulatorCheats::StopAndSaveSnapshot() {
    const auto* controller = Controller();
    if (!controller) return;
    // The snapshot is taken before the pause is toggled, so it holds the state at the moment of
    // the click.
    m_battleLoader->mainLoopSnapshotsModule()->SaveSnapshot(*controller);
    m_battleSimulatorUI->TogglePause();
}

// Replays the time since the last snapshot and puts the result into the live battle. Without a
// controller or a snapshot it returns before touching the pause state.
void BattleSimulatorCheats::RunBBAndResume() {
    auto* controller = Controller();
    auto* snapshots = m_battleLoader ? m_battleLoader->mainLoopSnapshotsModule() : nullptr;
    if (!controller || !snapshots || !snapshots->HasASnapshot()) return;
    m_battleSimulatorUI->TogglePause();
    // The elapsed time and the visuals are both read before RunBlackbox, so the replay works from
    // one fixed duration.
    const auto seconds = static_cast<float>(snapshots->GetSecondsSinceLastSnapshot());
    const auto visuals = snapshots->battleVisualSnapshot;
    const battle::LoopRawState state = snapshots->RunBlackbox(seconds);
    controller->GenerateLoopStateFromData(state, false);
    // Queued after the loop state has been rebuilt, so the visual data is meant for the new state
    // and not the one it replaced.
    controller->QueueVisualRestoreData(visuals);
}

void BattleSimulatorDiagnostics::Describe(engine::Fields<BattleSimulatorDiagnostics>& fields) {
    fields.Required("m_battleSimulatorLoader", &BattleSimulatorDiagnostics::m_battleSimulatorLoader);
    fields.Required("m_battleSimulatorUI", &BattleSimulatorDiagnostics::m_battleSimulatorUI);
}

void BattleSimulatorDiagnostics::Update() {
    if (!m_battleSimulatorLoader) return;
    const auto& controller = m_battleSimulatorLoader->GetController();
    if (!controller) return;
    // The client heroes do not name the battle state they are in, so every record settles on the empty name.
    Check(controller->GetAllHeroesInLoop(false), Time::DeltaTime(),
          [](const loops::HeroBattleInstanceClient&) { return std::string(); });
}

// Keeps one record per hero, keyed by the hero's address. A frame does one thing for a hero:
// registers it, notes a state change, or adds time and tests the rules.
void BattleSimulatorDiagnostics::Check(const battle::HeroList& heroes, float scaledDeltaTime, const StateOf& stateOf) {
    for (const battle::HeroPtr& hero : heroes) {
        const auto client = loops::AsClient(hero);
        if (!client) continue;
        const auto [entry, added] = m_diagnostics.try_emplace(hero.get());
        Diagnostics& record = entry->second;
        if (added) {
            record.hero = client;
            // The frame that first meets a hero adds no time; counting can begin with the next
            // one.
            continue;
        }
        const std::string state = stateOf(*client);
        if (state != record.state) {
            record.SwitchState(state);
            // The frame of a change is not counted towards the new state, and no rule is tested in
            // it.
            continue;
        }
        record.time += scaledDeltaTime;
        // Time keeps adding up after an error, but the rules are not tested again while the flag
        // is set.
        if (record.errorFound) continue;
        CheckRules(record, *client);
    }
}

// Tests the record's state name against the time spent in it. With 3.9 seconds in a target search,
// a frame of 0.2 brings 4.1, which passes the limit of 4 and is reported.
void BattleSimulatorDiagnostics::CheckRules(Diagnostics& record, loops::HeroBattleInstanceClient& hero) {
    const std::string& sku = hero.model()->sku;
    if ((record.state == "HeroBattleGetInRangeToAttackState" || record.state == "HeroBattleSearchTargetState") &&
        record.time >= kStuckSeconds) {
        return AddDiagnostic(record, sku + " is stuck");
    }
    if (record.state == "HeroBattlePerformAbilityState" && record.time >= kStuckInAbilitySeconds) {
        return AddDiagnostic(record, sku + " is stuck");
    }
    // Applies to a dead hero that still has a view, since the effects are looked up among the
    // view's children.
    if (record.state == "HeroBattleWaitForGroupReviveState" && hero.isDead && record.time >= kStuckSeconds &&
        hero.heroView) {
        for (const auto& effect : hero.heroView->GetComponentsInChildren<presentation::VFXView>()) {
            // Returns on the first effect found, so one leftover is named even if there are
            // several; with no effects nothing is reported.
            return AddDiagnostic(record, effect->GetSceneObject().Name() + " is still active");
        }
    }
}

void BattleSimulatorDiagnostics::AddDiagnostic(Diagnostics& record, const std::string& text) {
    // Keeps the first message: later ones are dropped while the flag is set. The flag is set even
    // without a UI to show the message.
    if (record.errorFound) return;
    record.errorMessage = text;
    record.errorFound = true;
    if (!m_battleSimulatorUI) return;
    m_battleSimulatorUI->AddDiagnostic(record);
    const auto& config = m_battleSimulatorLoader ? m_battleSimulatorLoader->GetConfig() : nullptr;
    // TogglePause flips the state, so it is called just when the battle is running; a second
    // hero's error would otherwise resume a battle paused by the first.
    if (config && config->isPauseOnError && !m_battleSimulatorUI->paused()) m_battleSimulatorUI->TogglePause();
}

void BattleSimulatorSequence::Describe(engine::Fields<BattleSimulatorSequence>& fields) {
    fields.Required("m_battleSimulatorUI", &BattleSimulatorSequence::m_battleSimulatorUI);
    fields.Required("m_sequenceButtonTemplate", &BattleSimulatorSequence::m_sequenceButtonTemplate);
    fields.Required("m_sequenceButtonParent", &BattleSimulatorSequence::m_sequenceButtonParent);
}

void BattleSimulatorSequence::ToggleSequence() {
    m_sequenceModeEnabled = !m_sequenceModeEnabled;
    if (m_battleSimulatorUI && m_battleSimulatorUI->sequencePanel())
        m_battleSimulatorUI->sequencePanel()->SetActive(m_sequenceModeEnabled);
    // Buttons go in both directions of the switch, but the recorded steps are cleared only on
    // entering the mode, through PrepareSequence.
    DestroySequenceButtons();
    if (m_sequenceModeEnabled) PrepareSequence();
}

void BattleSimulatorSequence::PrepareSequence() {
    m_sequence.clear();
    m_sequenceModeEnabled = true;
}

// Adds a button and a step together, so both lists keep the same order while recording.
void BattleSimulatorSequence::AddSequence(std::string name, Action action) {
    const auto button = engine::Instantiate(m_sequenceButtonTemplate, m_sequenceButtonParent.get());
    // The copy is activated explicitly, so it shows even when the template itself is kept
    // inactive.
    button->GetSceneObject().SetActive(true);
    button->SetText(name);
    m_sequenceButtons.push_back(button);
    // The name is moved here, so this has to come after SetText has used it.
    m_sequence.push_back({std::move(name), std::move(action)});
}

void BattleSimulatorSequence::RunSequence() {
    DestroySequenceButtons();
    HideSequencePanel();
    m_battleSimulatorUI->TogglePause();
    // With the mode off, the next ToggleSequence switches it on and starts from an empty list.
    m_sequenceModeEnabled = false;
    StartRoutine(PlaySequence(m_sequence));
}

// Takes the steps by value, so the routine owns its copy across every wait. Recording a new
// sequence clears m_sequence without disturbing one that is still playing.
engine::Routine BattleSimulatorSequence::PlaySequence(std::vector<Step> steps) {
    m_battleSimulatorUI->HidePanels();
    for (const Step& step : steps) {
        step.action();
        // The wait follows the last step too: with three steps and a delay d, the actions run at
        // about 0, d and 2d, and the routine ends at about 3d.
        co_await WaitForSeconds(DelayBetweenSequences);
    }
}

void BattleSimulatorSequence::HideSequencePanel() {
    if (m_battleSimulatorUI && m_battleSimulatorUI->sequencePanel())
        m_battleSimulatorUI->sequencePanel()->SetActive(false);
}

void BattleSimulatorSequence::DestroySequenceButtons() {
    for (const auto& button : m_sequenceButtons) {
        // A reference that no longer holds a button is skipped; the list is emptied afterwards, so
        // a repeated call is harmless.
        if (button) engine::Destroy(button->GetSceneObject());
    }
    m_sequenceButtons.clear();
}

void BattleSimulatorRecorder::Describe(engine::Fields<BattleSimulatorRecorder>&) {}

}  // namespace kinfolds::devtools
