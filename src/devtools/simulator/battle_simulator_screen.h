#pragma once

#include "base/event.h"
#include "device/prefs/player_prefs.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace kinfolds::engine {
class Button;
class Dropdown;
class Graphic;
class Image;
class InputField;
class Sprite;
class RectTransform;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::presentation {
class HeroVisualsCollection;
class HeroVisualsConfig;
}  // namespace kinfolds::presentation

namespace kinfolds::devtools {

class BattleSimulatorConfig;
class BattleSimulatorHeroPill;
class BattleSimulatorScreen;

// The four preference keys of one slot: "sim_ally_" or "sim_enemy_", the field, and the slot's index on its side.
struct SlotPrefsKeys {
    explicit SlotPrefsKeys(const BattleSimulatorHeroPill& pill);

    std::string sku;
    std::string level;
    std::string rank;
    std::string alive;
};

// The name that the set-up screen shows and stores for a hero sku: the text after its first "_", or nothing for a sku
// without one.
std::optional<std::string> SimulatorHeroName(const std::string& sku);

// One slot of a side. "None" marks an empty slot.
class BattleSimulatorHeroPill : public engine::Component {
public:
    static constexpr const char* kNone = "None";

    static void Describe(engine::Fields<BattleSimulatorHeroPill>& fields);

    // "None" for an empty name.
    const std::string& GetName() const;
    void SetName(const std::string& name);
    int GetLevel() const { return m_level; }
    int GetRank() const { return m_rank; }
    bool IsAlive() const { return m_isAlive; }
    bool AllowDead() const { return m_allowDead; }
    // Below 1 is 1.
    void SetLevel(int level);
    void SetRank(int rank);
    void SetAlive(bool alive);
    void SetPortrait(std::shared_ptr<engine::Sprite> sprite);
    bool IsNone() const;

    void OnRemoveButtonClick() { onRemove.Invoke(*this); }
    void OnPromptButtonClick() { onPrompt.Invoke(*this); }

    int id = 0;
    bool isAlly = true;
    Event<BattleSimulatorHeroPill&> onRemove;
    Event<BattleSimulatorHeroPill&> onPrompt;

private:
    void Refresh();

    bool m_allowDead = true;
    std::string m_name;
    int m_level = 1;
    int m_rank = 1;
    bool m_isAlive = true;
    engine::Ref<engine::Text> m_nameLabel;
    engine::Ref<engine::Text> m_levelLabel;
    engine::Ref<engine::Text> m_rankLabel;
    engine::Ref<engine::Image> m_portrait;
    engine::Ref<engine::SceneObject> m_panel;
    engine::Ref<engine::SceneObject> m_removeButton;
    engine::Ref<engine::Graphic> m_levelImage;
};

// One hero to choose in the prompt.
class BattleSimulatorPopupPill : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorPopupPill>& fields);

    void InitWithHero(const std::string& name, const std::shared_ptr<presentation::HeroVisualsConfig>& visuals);
    void Select();
    void Deselect();
    const std::string& GetHeroName() const { return m_heroName; }
    const engine::Ref<engine::Button>& GetButton() const { return m_button; }

private:
    engine::Ref<engine::Image> m_image;
    engine::Ref<engine::Button> m_button;
    engine::Ref<engine::Text> m_label;
    std::string m_heroName;
};

// The environment choice.
class BattleSimulatorPill : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorPill>& fields);

    void SetIconColor(engine::Color color);
    void SetLabel(const std::string& text);
    // Selects the index only when it is one of the options.
    void SetDropdown(const std::vector<std::string>& texts, int index);
    std::string GetDropdownSelection() const;
    // Of the first option with the selected text; 0 when none has it.
    int GetDropdownIndex() const;
    const engine::Ref<engine::Dropdown>& dropdown() const { return m_dropdown; }

private:
    engine::Ref<engine::Graphic> m_icon;
    engine::Ref<engine::Text> m_label;
    engine::Ref<engine::Dropdown> m_dropdown;
};

// An on/off switch whose knob slides across.
class BattleSimulatorSwitch : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorSwitch>& fields);

    bool isOn() const { return m_on; }
    void Set(bool on, bool instantly, engine::Color active, engine::Color inactive);

private:
    engine::Ref<engine::RectTransform> m_knob;
    engine::Ref<engine::Graphic> m_track;
    bool m_on = false;
};

// The hero prompt of a slot, and, as a second instance, the settings prompt of the battle.
class BattleSimulatorPrompt : public engine::Component {
public:
    static void Describe(engine::Fields<BattleSimulatorPrompt>& fields);

    void Init(std::shared_ptr<BattleSimulatorConfig> config, BattleSimulatorScreen& screen);
    void SetHeroes(const std::vector<std::string>& names,
                   const std::function<std::shared_ptr<presentation::HeroVisualsConfig>(const std::string&)>& visuals);
    // Puts the config's options on the switches.
    void InitSettings();
    void Show(bool show);

    // Hero prompt.
    void PreselectHero(const std::string& name);
    void SelectPill(int index);
    int selectedPill() const { return m_pillSelected; }
    std::string SelectedHeroName() const;
    void SetLevelAndRank(int level, int rank);
    // Nothing when a field does not hold a whole number.
    std::optional<int> Level() const;
    std::optional<int> Rank() const;
    void ShowAliveRow(bool show);
    void SetAlive(bool alive, bool instantly);
    bool isAlive() const { return m_isAlive; }
    void IncreaseLevel() { Step(m_levelField, 1); }
    void DecreaseLevel() { Step(m_levelField, -1); }
    void IncreaseRank() { Step(m_rankField, 1); }
    void DecreaseRank() { Step(m_rankField, -1); }
    void ToggleIsAlive() { SetAlive(!m_isAlive, false); }

    // Settings prompt.
    void SetSeedText(const std::string& text);
    std::optional<int> Seed() const;
    void RandomSeed();
    void ToggleMainLoop();
    void ToggleIdleBattle();
    void TogglePauseOnError();
    void TogglePauseOnStart();
    void ToggleShowGridOnStart();
    void ToggleShowBlood();
    void OnFormationValueChanged(int index);

    void ApplyPrompt();
    void ClosePrompt();
    void SaveSettings();

    // "Normal", then each formation's name without its prefix and with spaces for "_".
    static std::vector<std::string> FormationNames(const BattleSimulatorConfig& config);

private:
    static std::optional<int> WholeNumber(const engine::Ref<engine::InputField>& field);
    void Step(const engine::Ref<engine::InputField>& field, int by);
    void Flip(bool& flag, const engine::Ref<BattleSimulatorSwitch>& toggle);

    engine::Ref<engine::Text> m_heroText;
    engine::Ref<engine::Transform> m_heroListContent;
    engine::Ref<BattleSimulatorPopupPill> m_heroPillTemplate;
    engine::Ref<engine::InputField> m_levelField;
    engine::Ref<engine::InputField> m_rankField;
    engine::Ref<engine::InputField> m_seedField;
    engine::Ref<engine::SceneObject> m_aliveRow;
    engine::Ref<BattleSimulatorSwitch> m_aliveSwitch;
    engine::Ref<BattleSimulatorSwitch> m_mainLoopSwitch;
    engine::Ref<BattleSimulatorSwitch> m_idleBattleSwitch;
    engine::Ref<BattleSimulatorSwitch> m_pauseOnErrorSwitch;
    engine::Ref<BattleSimulatorSwitch> m_pauseOnStartSwitch;
    engine::Ref<BattleSimulatorSwitch> m_showGridOnStartSwitch;
    engine::Ref<BattleSimulatorSwitch> m_showBloodSwitch;
    engine::Ref<engine::Dropdown> m_formationDropdown;
    engine::Color m_activeColor{0.45f, 0.85f, 0.4f, 1};
    engine::Color m_inactiveColor{0.35f, 0.37f, 0.5f, 1};

    std::vector<engine::Ref<BattleSimulatorPopupPill>> m_pills;
    int m_pillSelected = 0;
    std::shared_ptr<BattleSimulatorConfig> m_config;
    BattleSimulatorScreen* m_battleSimulatorScreen = nullptr;
    bool m_isAlive = true;
};

// The first screen of the simulator: heroes for both sides, the environment, the formation, the seed and the options.
// Every choice is kept in the simulator's own preference channel; the hero lists reach the battle through the config.
// It registers the two services it needs, and takes them away again when it closes.
class BattleSimulatorScreen : public engine::Component {
public:
    static constexpr const char* kBattleScene = "SC_Simulator_Game";
    static constexpr const char* kPrefsChannel = "playerprefs_battle_simulator_local";

    static void Describe(engine::Fields<BattleSimulatorScreen>& fields);

    void ShowPrompt(BattleSimulatorHeroPill& pill);
    void SetSlotToNone(BattleSimulatorHeroPill& pill);
    void ApplyPrompt();
    void ClosePrompt();
    void ShowSettings();
    void SaveSettings();
    void OnSceneValueChanged(int index);
    void ClearAllies();
    void ClearEnemies();
    void StartBattle();
    void SaveAllPrefs();

    const std::vector<engine::Ref<BattleSimulatorHeroPill>>& allHeroPills() const { return m_allHeroPills; }
    const std::vector<std::string>& heroes() const { return m_heroes; }
    const std::shared_ptr<BattleSimulatorConfig>& config() const { return m_config; }

private:
    void Start() override;
    void OnDisable() override;

    void RegisterServices();
    void BuildPills();
    void LoadPrefs();
    void SavePill(const BattleSimulatorHeroPill& pill);
    void LoadPortrait(BattleSimulatorHeroPill& pill);
    std::shared_ptr<presentation::HeroVisualsConfig> VisualsOf(const std::string& name) const;
    void FillScenePill();

    std::shared_ptr<BattleSimulatorConfig> m_config;
    std::shared_ptr<presentation::HeroVisualsCollection> m_heroVisuals;
    engine::Ref<BattleSimulatorPill> m_scenePill;
    engine::Ref<engine::SceneObject> m_loadingOverlay;
    std::vector<engine::Ref<BattleSimulatorHeroPill>> m_allyPills;
    std::vector<engine::Ref<BattleSimulatorHeroPill>> m_enemyPills;
    engine::Ref<BattleSimulatorPrompt> m_prompt;
    engine::Ref<BattleSimulatorPrompt> m_settings;

    device::IPlayerPrefsService::ChannelPtr m_localPlayerPrefs;
    std::vector<engine::Ref<BattleSimulatorHeroPill>> m_allHeroPills;
    std::vector<std::string> m_heroes;
    engine::Ref<BattleSimulatorHeroPill> m_promptedPill;
    bool m_registeredAssets = false;
    bool m_registeredPrefs = false;
};

}  // namespace kinfolds::devtools
