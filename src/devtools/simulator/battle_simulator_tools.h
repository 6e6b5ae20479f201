#pragma once

#include <map>

#include "base/collections.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "loops/fwd.h"

namespace kinfolds::engine {
class Button;
class Graphic;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::devtools {

class BattleSimulatorLoader;
class BattleSimulatorUI;

// One entry of the cheats panel.
class BattleSimulatorCheatButton : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorCheatButton>& fields);

    void SetText(const std::string& text);
    const engine::Ref<engine::Button>& GetButton() const { return m_button; }

private:
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Text> m_text;
};

// One stuck hero in the diagnostics panel: the message, with the state it was in as hint.
class BattleSimulatorDiagnosticButton : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorDiagnosticButton>& fields);

    void SetText(const std::string& message);
    void SetHint(const std::string& hint);
    const engine::Ref<engine::Button>& GetButton() const { return m_button; }

private:
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Text> m_message;
    engine::Ref<engine::Text> m_hint;
};

// One field of a hero's blackboard.
class BattleSimulatorBlackboardItem : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorBlackboardItem>& fields);

    void SetText(const std::string& text);
    void SetValue(const std::string& value);
    void SetValueColor(engine::Color color);

private:
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Text> m_value;
};

// The simulator's cheats by title, in the order they were added. The first registration of a title wins.
class BattleSimulatorCheats {
public:
    using Cheats = OrderedMap<std::string, Action>;

    BattleSimulatorCheats(engine::Ref<BattleSimulatorLoader> loader, engine::Ref<BattleSimulatorUI> ui)
        : m_battleLoader(std::move(loader)), m_battleSimulatorUI(std::move(ui)) {}

    void Add(const std::string& title, Action action);
    const Cheats& GetCheats() const { return m_cheats; }

    void KillAllies();
    void KillEnemies();
    void ResetCooldown();
    void SwitchAFKCamera();
    void DisableAFKCamera();
    void StopAndSaveSnapshot();
    // Catches the paused battle up by the time it stood still, as the offline run would. Nothing without a snapshot.
    void RunBBAndResume();
    // Reading battles from files is not part of the simulator yet.
    void LoadBattleFromJsons() {}

private:
    loops::LoopClientControllerBase* Controller() const;
    static void KillAll(const battle::HeroList& heroes);

    engine::Ref<BattleSimulatorLoader> m_battleLoader;
    engine::Ref<BattleSimulatorUI> m_battleSimulatorUI;
    Cheats m_cheats;
};

// Watches every hero of the battle for a stay in one state that has gone on too long, and reports it once per stay.
class BattleSimulatorDiagnostics : public engine::Component {
public:
    struct Diagnostics {
        void SwitchState(std::string newState) {
            state = std::move(newState);
            time = 0;
            errorFound = false;
            errorMessage.clear();
        }

        std::string state;
        float time = 0;
        bool errorFound = false;
        std::string errorMessage;
        std::weak_ptr<loops::HeroBattleInstanceClient> hero;
    };

    static void Describe(engine::Fields<BattleSimulatorDiagnostics>& fields);

    // The name of the battle state a hero is in.
    using StateOf = std::function<std::string(const loops::HeroBattleInstanceClient&)>;

    // One look at the heroes, `scaledDeltaTime` after the last.
    void Check(const battle::HeroList& heroes, float scaledDeltaTime, const StateOf& stateOf);
    void AddDiagnostic(Diagnostics& record, const std::string& text);
    const std::map<const battle::HeroBattleInstance*, Diagnostics>& diagnostics() const { return m_diagnostics; }

private:
    void Update() override;
    void CheckRules(Diagnostics& record, loops::HeroBattleInstanceClient& hero);

    engine::Ref<BattleSimulatorLoader> m_battleSimulatorLoader;
    engine::Ref<BattleSimulatorUI> m_battleSimulatorUI;
    std::map<const battle::HeroBattleInstance*, Diagnostics> m_diagnostics;
};

// A list of actions on the selected hero, recorded while sequence mode is on and played one second apart.
class BattleSimulatorSequence : public engine::Component {
public:
    struct Step {
        std::string name;
        Action action;
    };

    static constexpr float DelayBetweenSequences = 1.0f;

    static void Describe(engine::Fields<BattleSimulatorSequence>& fields);

    bool isSequenceModeEnabled() const { return m_sequenceModeEnabled; }
    const std::vector<Step>& sequence() const { return m_sequence; }

    void ToggleSequence();
    void PrepareSequence();
    void AddSequence(std::string name, Action action);
    void RunSequence();
    void HideSequencePanel();
    void DestroySequenceButtons();

private:
    engine::Routine PlaySequence(std::vector<Step> steps);

    engine::Ref<BattleSimulatorUI> m_battleSimulatorUI;
    engine::Ref<BattleSimulatorCheatButton> m_sequenceButtonTemplate;
    engine::Ref<engine::Transform> m_sequenceButtonParent;
    bool m_sequenceModeEnabled = false;
    std::vector<engine::Ref<BattleSimulatorCheatButton>> m_sequenceButtons;
    std::vector<Step> m_sequence;
};

// Whether the developer has asked for a recording. Nothing is recorded: the flag drives the overlay's indicator.
class BattleSimulatorRecorder : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorRecorder>& fields);

    bool isRecording() const { return m_isRecording; }
    void ToggleRecording() { m_isRecording = !m_isRecording; }
    void StartRecording() { m_isRecording = true; }
    void StopRecording(bool /*openFolder*/ = false) { m_isRecording = false; }

private:
    void OnDestroy() override { m_isRecording = false; }

    bool m_isRecording = false;
};

}  // namespace kinfolds::devtools
