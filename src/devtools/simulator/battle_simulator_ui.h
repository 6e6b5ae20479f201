/*
 * Keeps the pause, speed and selection state of the battle overlay, together with references to
 * the scene objects that display it. The ability, kill, stun and stagger operations have private
 * counterparts whose signature fits the member pointer ActOnSelectedHero takes, so one method can
 * decide between recording and acting. The selection is held as a shared battle instance, while
 * views are engine references that can be looked up by battle id. The panel texts and blackboard
 * rows come from static functions that need only the hero's data and no live overlay.
 */
#pragma once

#include "devtools/simulator/battle_simulator_tools.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "loops/fwd.h"

namespace kinfolds::engine {
// Forward declarations are enough because this header uses these types only as arguments of Ref or
// shared_ptr. Code that calls into one of them must include its own header.
class CameraBrain;
class Graphic;
class Image;
class Material;
class RectTransform;
class Sprite;
class TargetGroup;
class Text;
class VirtualCamera;
}  // namespace kinfolds::engine

namespace kinfolds::devtools {

class BattleSimulatorLoader;

// The debug overlay of a simulated battle. Pause and speed work on the engine's time scale, so everything that runs on
// scaled time stops or speeds up together. While paused, a tap on a hero selects it: its battle data, its target and
// its path are shown, and actions can be applied to it or recorded into a sequence.
class BattleSimulatorUI : public engine::Component {
public:
    static constexpr const char* PauseRaycastMask = "OverlayUI";
    // Also the second entry of m_objectsToDestroy, so changing this name changes which object that
    // list names.
    static constexpr const char* kGameUIRoot = "PF_UIRoot";

    static void Describe(engine::Fields<BattleSimulatorUI>& fields);

    bool paused() const { return m_paused; }
    // Returns the stored speed without looking at m_paused. A caller that wants to know whether
    // the battle is moving must ask paused() as well.
    float currentSpeed() const { return m_currentSpeed; }
    bool useDebugCamera() const;
    const engine::Ref<engine::SceneObject>& sequencePanel() const { return m_sequencePanel; }
    // Dereferences m_cheats, which starts out null, so this must not be called before the cheats
    // have been created.
    const BattleSimulatorCheats& cheats() const { return *m_cheats; }
    // Null until a hero has been selected. The result refers to the member itself and changes with
    // the selection, so copy the pointer to hold on to one hero.
    const std::shared_ptr<loops::HeroBattleInstanceClient>& selectedHero() const { return m_currentHero; }

    void TogglePause();
    void NextStep();
    void ToggleSpeedPanel();
    void SetSpeed(float speed);
    void ToggleCheatPanel();
    void ToggleDiagnosticsPanel();
    void ToggleRecording();
    void TakeScreenshot();
    void ToggleBlackboard();
    void NextHero();
    void PlayAbility();
    void KillSelectedHero();
    void ApplyStun();
    void ApplyStagger();
    void ToggleSequence();
    void RunSequence();
    void BackButton();
    void ToggleUI();
    void ShowUI(bool show);
    void HideScreenshot();
    void UpdateState(const std::string& text);
    bool IsBlackboardPanelActive() const;
    void AddDiagnostic(BattleSimulatorDiagnostics::Diagnostics& record);
    void AddCheat(const std::string& title, Action action);
    // Clears the debug objects and toggles the pause.
    void HidePanels();
    // Selects a hero's view as a tap would, without moving the next-hero index.
    void SelectHeroView(const engine::Ref<presentation::HeroBattleInstanceView>& view);

    // The body of the debug panel for a hero.
    static std::string HeroInformation(const loops::HeroBattleInstanceClient& hero);
    // The title of the debug panel: the sku without "hero_", with a capital.
    static std::string HeroTitle(const std::string& sku);
    // Name and value are finished text owned by the row, so rows can be shown without knowing the
    // field's type and stay valid after the blackboard changes.
    struct BlackboardRow {
        std::string name;
        std::string value;
        engine::Color color;
    };
    // The blackboard's fields, sorted by name.
    static std::vector<BlackboardRow> BlackboardRows(const loops::HeroBlackboard& blackboard);

private:
    // The engine reaches these overrides through Component's virtual functions. Being private,
    // they cannot be called directly on this type from outside.
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void RegisterCheats();
    void SelectUnderPointer();
    void ShowPath();
    void SelectHero(const engine::Ref<presentation::HeroBattleInstanceView>& view);
    void FrameSelection(const engine::Ref<presentation::HeroBattleInstanceView>& view);
    void ResetPauseCamera();
    void ShowHeroInformation();
    void DrawBoxes();
    engine::Ref<engine::SceneObject> MakeBox(const presentation::HeroBattleInstanceView& view, engine::Color color);
    void ClearDebugDisplay();
    void DestroyDebugObjects();
    void AddColliders();
    void RemoveColliders();
    void BuildBlackboard();
    void DestroyBlackboard();
    // In sequence mode the action is recorded; otherwise it acts on the selected hero, and a paused battle resumes.
    void ActOnSelectedHero(const char* name, void (BattleSimulatorUI::*action)());
    // The Do methods take nothing and return nothing, because ActOnSelectedHero accepts only that
    // shape. An action that needs a parameter cannot be passed through it as it is.
    void DoPlayAbility();
    void DoKill();
    void DoStun();
    void DoStagger();
    // Builds a new vector for each call, so a caller can walk its copy while views come and go.
    std::vector<engine::Ref<presentation::HeroBattleInstanceView>> HeroViews() const;
    engine::Ref<presentation::HeroBattleInstanceView> ViewOf(int battleId) const;
    engine::Routine StepOneFrame();
    // The path is taken by value, so the routine has its own copy and does not depend on the
    // caller's staying alive.
    engine::Routine ShowScreenshot(Path file);
    void PlayClick() const;

    engine::Ref<engine::SceneObject> m_uiRoot;
    engine::Ref<BattleSimulatorLoader> m_battleLoader;
    engine::Ref<BattleSimulatorCheatButton> m_cheatButtonTemplate;
    engine::Ref<BattleSimulatorDiagnosticButton> m_diagnosticTemplate;
    engine::Ref<BattleSimulatorRecorder> m_recorder;
    engine::Ref<BattleSimulatorSequence> m_sequence;
    engine::Ref<BattleSimulatorBlackboardItem> m_blackboardItemTemplate;
    engine::Ref<engine::SceneObject> m_blackboardPanel;
    engine::Ref<engine::RectTransform> m_blackboardContent;
    engine::Ref<engine::Graphic> m_recorderImage;
    engine::Ref<engine::SceneObject> m_recordingIndicator;
    engine::Ref<engine::SceneObject> m_speedPanel;
    engine::Ref<engine::Text> m_currentSpeedText;
    engine::Ref<engine::Graphic> m_speedButtonImage;
    std::vector<engine::Ref<engine::Graphic>> m_speedButtons;
    engine::Ref<engine::Graphic> m_cheatButtonBackground;
    engine::Ref<engine::Transform> m_cheatAnchor;
    engine::Ref<engine::SceneObject> m_cheatPanel;
    engine::Ref<engine::Graphic> m_pauseButtonBackground;
    engine::Ref<engine::Image> m_pauseButtonImage;
    std::shared_ptr<engine::Sprite> m_pauseButtonPause;
    std::shared_ptr<engine::Sprite> m_pauseButtonResume;
    engine::Ref<engine::Text> m_state;
    engine::Ref<engine::SceneObject> m_screenshotPanel;
    engine::Ref<engine::Image> m_screenshotImage;
    engine::Ref<engine::SceneObject> m_loadingIndicator;
    engine::Ref<engine::SceneObject> m_cameraDummy;
    engine::Ref<engine::CameraBrain> m_cameraBrain;
    engine::Ref<engine::VirtualCamera> m_pauseCamera;
    engine::Ref<engine::TargetGroup> m_pauseTargetGroup;
    engine::Ref<engine::SceneObject> m_debugPanel;
    engine::Ref<engine::Text> m_heroNameText;
    engine::Ref<engine::Text> m_debugBodyText;
    std::shared_ptr<engine::Material> m_material;
    engine::Ref<engine::SceneObject> m_boxTemplate;
    engine::Ref<engine::SceneObject> m_pathMarkerTemplate;
    engine::Ref<engine::SceneObject> m_nextHeroButton;
    engine::Ref<engine::SceneObject> m_playAbilityButton;
    std::string m_clickSFX;
    engine::Ref<engine::SceneObject> m_diagnosticButton;
    engine::Ref<engine::SceneObject> m_diagnosticPanel;
    engine::Ref<engine::Transform> m_diagnosticAnchor;
    engine::Ref<engine::SceneObject> m_sequencePanel;

    float m_currentSpeed = 1;
    bool m_paused = false;
    // An index, not a battle id. It starts one before the first hero, so adding one gives 0.
    int m_currentSelectedHero = -1;
    // Shared ownership keeps the instance readable for as long as it is selected, even if the
    // battle lets go of it first.
    std::shared_ptr<loops::HeroBattleInstanceClient> m_currentHero;
    std::unique_ptr<BattleSimulatorCheats> m_cheats;
    std::string m_debugText;
    std::vector<engine::Ref<engine::SceneObject>> m_debugTile;
    std::vector<engine::Ref<BattleSimulatorBlackboardItem>> m_blackboardObjects;
    // Channels are written on a scale of 255 and divided down to 0..1, so 202 becomes about 0.79.
    // The f suffix matters: in whole numbers 202 / 255 would be 0 and the colour black.
    engine::Color m_activeColor{202 / 255.0f, 212 / 255.0f, 133 / 255.0f, 1};
    engine::Color m_disabledColor{159 / 255.0f, 177 / 255.0f, 188 / 255.0f, 1};
    engine::Ref<engine::Transform> m_pauseTarget;
    engine::Ref<engine::SceneObject> m_targetObject;
    engine::Ref<engine::SceneObject> m_heroObject;
    engine::Ref<engine::SceneObject> m_line;
    int m_diagnosticsCount = 0;
    // Names rather than references, so the objects need not exist yet when this component is made.
    std::vector<std::string> m_objectsToDestroy = {"Cameras", kGameUIRoot, "PoolServiceObjects"};
    engine::Ref<engine::SceneObject> m_gameUIRoot;
};

}  // namespace kinfolds::devtools
