/*
 * Runs the developer overlay of the battle simulator: pausing and speed, picking a hero, drawing
 * debug shapes around it, and acting on it. Most of it hangs on TogglePause, which freezes time,
 * makes the hero figures pickable and brings in a pause camera; Update then lets a click or the P
 * key through. A selection lands in m_currentHero, which the information panel, the boxes, the
 * path, the blackboard and the hero actions all read. The debug objects belong to this class and
 * have to be destroyed before new ones are drawn. Hero actions run at once, or go to the sequence
 * component while sequence mode is on.
 */
#include "devtools/simulator/battle_simulator_ui.h"

#include <algorithm>

#include "base/date_time.h"
#include "base/format.h"
#include "base/frame_time.h"
#include "base/text.h"
#include "battle/abilities/ability.h"
#include "battle/grid/navigation_tile.h"
#include "battle/status_effects/status_effect.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "devtools/simulator/battle_simulator_controller.h"
#include "devtools/simulator/battle_simulator_loader.h"
#include "engine/animation/tween.h"
#include "engine/audio/audio_controller.h"
#include "engine/audio/audio_mixer.h"
#include "engine/input/input.h"
#include "engine/render/camera/camera.h"
#include "engine/render/camera/frame.h"
#include "engine/render/effects/lines.h"
#include "engine/render/material.h"
#include "engine/render/model/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/rig/camera_brain.h"
#include "engine/render/rig/virtual_camera.h"
#include "engine/render/sprite.h"
#include "engine/scene/names.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/pointer/pointer_router.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text/text.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/kernel/item_instances.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/kernel/type_name.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/hero/pathfinder.h"
#include "platform/folders.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/effects/hero_projectile.h"
#include "presentation/hero/hero_battle_instance_view.h"

namespace kinfolds::devtools {

using engine::Color;
using engine::Ref;
using engine::SceneObject;
using loops::HeroBattleInstanceClient;
using presentation::HeroBattleInstanceView;

namespace {

constexpr const char* kSetUpScene = "SC_Simulator_Main";
constexpr const char* kColliderName = "Collider";
constexpr const char* kDebugConsole = "DebugConsole";
// In the order of m_speedButtons: SetSpeed matches a button to its speed by index. The values have
// exact binary forms, so comparing them with == works for a speed given by the same literal.
constexpr std::array kSpeeds{0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
// The largest 32-bit signed integer, so no int priority can rank above a pause camera that holds
// it.
constexpr int kTopPriority = 2147483647;
constexpr float kRowHeight = 100;
const Color kPathColor{255 / 255.0f, 235 / 255.0f, 4 / 255.0f, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};
const Color kRed{1, 0, 0, 1};

// The switch has no default, which lets compilers warn when an enumerator is added without a name
// here. A value outside the list falls through to its number.
std::string ImmunityName(battle::ImmunityMode mode) {
    using enum battle::ImmunityMode;
    switch (mode) {
        case None: return "None";
        case Targeting: return "Targeting";
        case Damage: return "Damage";
        case Camera: return "Camera";
        case Stun: return "Stun";
        case Everything: return "Everything";
    }
    return std::to_string(static_cast<int>(mode));
}

std::string EffectName(const battle::StatusEffect& effect) {
    std::string name = foundation::SimpleTypeName(typeid(effect));
    // 12 is the length of "StatusEffect": a type name of "SleepStatusEffect" becomes "Sleep". A
    // name without that part stays whole.
    if (const auto at = name.find("StatusEffect"); at != std::string::npos) name.erase(at, 12);
    return name;
}

std::string Text(bool value) {
    return value ? "True" : "False";
}

std::string FloatText(float value) {
    return Format("{0}", value);
}

// The Row overloads pick text and colour by the type of the value, so the type of a blackboard
// field decides how it looks. Plain text is white.
BattleSimulatorUI::BlackboardRow Row(std::string name, std::string value) {
    return {std::move(name), std::move(value), Color::White()};
}

// Green for true, red for false. A string literal passed as value would land here, because pointer
// to bool is a standard conversion and beats the one to std::string; wrap literals in std::string,
// or the row reads "True".
BattleSimulatorUI::BlackboardRow Row(std::string name, bool value) {
    return {std::move(name), Text(value), value ? kGreen : kRed};
}

// Blue marks a value above zero; zero and negative values stay white, so 0.5 is blue and -1 is
// white. The int overload follows the same rule.
BattleSimulatorUI::BlackboardRow Row(std::string name, float value) {
    return {std::move(name), FloatText(value), value > 0 ? kBlue : Color::White()};
}

BattleSimulatorUI::BlackboardRow Row(std::string name, int value) {
    return {std::move(name), std::to_string(value), value > 0 ? kBlue : Color::White()};
}

// Shows "null" for a hero that was not set or no longer exists. A living hero goes by the name of
// its view's scene object, or by its sku while it has no view.
BattleSimulatorUI::BlackboardRow Row(std::string name, const std::weak_ptr<HeroBattleInstanceClient>& hero) {
    const auto held = hero.lock();
    if (!held) return {std::move(name), "null", Color::White()};
    return {std::move(name), held->heroView ? held->heroView->GetSceneObject().Name() : held->model()->sku,
            Color::White()};
}

}  // namespace

// Ties members to the names they are registered under. The names are separate strings, so renaming
// a member leaves its entry as it was. The Optional fields are tested before use: without
// m_cameraBrain the active brain is taken, without m_cameraDummy BackButton skips that step, and
// an empty m_clickSFX plays nothing.
void BattleSimulatorUI::Describe(engine::Fields<BattleSimulatorUI>& fields) {
    using UI = BattleSimulatorUI;
    fields.Required("m_uiRoot", &UI::m_uiRoot);
    fields.Required("m_battleLoader", &UI::m_battleLoader);
    fields.Required("m_cheatButtonTemplate", &UI::m_cheatButtonTemplate);
    fields.Required("m_diagnosticTemplate", &UI::m_diagnosticTemplate);
    fields.Required("m_recorder", &UI::m_recorder);
    fields.Required("m_sequence", &UI::m_sequence);
    fields.Required("m_blackboardItemTemplate", &UI::m_blackboardItemTemplate);
    fields.Required("m_blackboardPanel", &UI::m_blackboardPanel);
    fields.Required("m_blackboardContent", &UI::m_blackboardContent);
    fields.Required("m_recorderImage", &UI::m_recorderImage);
    fields.Required("m_recordingIndicator", &UI::m_recordingIndicator);
    fields.Required("m_speedPanel", &UI::m_speedPanel);
    fields.Required("m_currentSpeedText", &UI::m_currentSpeedText);
    fields.Required("m_speedButtonImage", &UI::m_speedButtonImage);
    fields.Required("m_speedButtons", &UI::m_speedButtons);
    fields.Required("m_cheatButtonBackground", &UI::m_cheatButtonBackground);
    fields.Required("m_cheatAnchor", &UI::m_cheatAnchor);
    fields.Required("m_cheatPanel", &UI::m_cheatPanel);
    fields.Required("m_pauseButtonBackground", &UI::m_pauseButtonBackground);
    fields.Required("m_pauseButtonImage", &UI::m_pauseButtonImage);
    fields.Required("m_pauseButtonPause", &UI::m_pauseButtonPause);
    fields.Required("m_pauseButtonResume", &UI::m_pauseButtonResume);
    fields.Required("m_state", &UI::m_state);
    fields.Required("m_screenshotPanel", &UI::m_screenshotPanel);
    fields.Required("m_screenshotImage", &UI::m_screenshotImage);
    fields.Required("m_loadingIndicator", &UI::m_loadingIndicator);
    fields.Optional("m_cameraDummy", &UI::m_cameraDummy);
    fields.Optional("m_cameraBrain", &UI::m_cameraBrain);
    fields.Required("m_pauseCamera", &UI::m_pauseCamera);
    fields.Required("m_pauseTargetGroup", &UI::m_pauseTargetGroup);
    fields.Required("m_debugPanel", &UI::m_debugPanel);
    fields.Required("m_heroNameText", &UI::m_heroNameText);
    fields.Required("m_debugBodyText", &UI::m_debugBodyText);
    fields.Required("m_material", &UI::m_material);
    fields.Required("m_boxTemplate", &UI::m_boxTemplate);
    fields.Required("m_pathMarkerTemplate", &UI::m_pathMarkerTemplate);
    fields.Required("m_nextHeroButton", &UI::m_nextHeroButton);
    fields.Required("m_playAbilityButton", &UI::m_playAbilityButton);
    fields.Optional("m_clickSFX", &UI::m_clickSFX);
    fields.Required("m_diagnosticButton", &UI::m_diagnosticButton);
    fields.Required("m_diagnosticPanel", &UI::m_diagnosticPanel);
    fields.Required("m_diagnosticAnchor", &UI::m_diagnosticAnchor);
    fields.Required("m_sequencePanel", &UI::m_sequencePanel);
    fields.Operation("TogglePause", &UI::TogglePause);
    fields.Operation("NextStep", &UI::NextStep);
    fields.Operation("ToggleSpeedPanel", &UI::ToggleSpeedPanel);
    fields.Operation("SetSpeed", &UI::SetSpeed);
    fields.Operation("ToggleCheatPanel", &UI::ToggleCheatPanel);
    fields.Operation("ToggleDiagnosticsPanel", &UI::ToggleDiagnosticsPanel);
    fields.Operation("ToggleRecording", &UI::ToggleRecording);
    fields.Operation("TakeScreenshot", &UI::TakeScreenshot);
    fields.Operation("ToggleBlackboard", &UI::ToggleBlackboard);
    fields.Operation("NextHero", &UI::NextHero);
    fields.Operation("PlayAbility", &UI::PlayAbility);
    fields.Operation("KillSelectedHero", &UI::KillSelectedHero);
    fields.Operation("ApplyStun", &UI::ApplyStun);
    fields.Operation("ApplyStagger", &UI::ApplyStagger);
    fields.Operation("ToggleSequence", &UI::ToggleSequence);
    fields.Operation("RunSequence", &UI::RunSequence);
    fields.Operation("BackButton", &UI::BackButton);
    fields.Operation("ToggleUI", &UI::ToggleUI);
    fields.Operation("HideScreenshot", &UI::HideScreenshot);
}

// False while there is no loader or no config. FrameSelection then still aims the pause camera but
// leaves its priority alone.
bool BattleSimulatorUI::useDebugCamera() const {
    return m_battleLoader && m_battleLoader->GetConfig() && m_battleLoader->GetConfig()->useDebugCamera();
}

void BattleSimulatorUI::Awake() {
    m_currentSpeed = 1;
    // Has to exist before RegisterCheats, which dereferences it.
    m_cheats = std::make_unique<BattleSimulatorCheats>(m_battleLoader, Ref<BattleSimulatorUI>(this));
    m_cheatPanel->SetActive(false);
    if (const auto console = SceneObject::Find(kDebugConsole)) console->SetActive(false);
    ShowUI(true);
    RegisterCheats();
    m_pauseCamera->GetSceneObject().SetActive(false);
}

// Fills the cheat list, then makes one button per entry of the list. Buttons come from the list
// and not from the AddCheat calls, so a title added twice still gets one button.
void BattleSimulatorUI::RegisterCheats() {
    // The lambdas below hold this reference, so the object in m_cheats must not be replaced once
    // they are registered.
    BattleSimulatorCheats& cheats = *m_cheats;
    AddCheat("Kill allies (A)", [&cheats] { cheats.KillAllies(); });
    AddCheat("Kill enemies (E)", [&cheats] { cheats.KillEnemies(); });
    AddCheat("Reset cooldown (C)", [&cheats] { cheats.ResetCooldown(); });
    AddCheat("Toggle UI (U)", Bind(this, [this] { ToggleUI(); }));
    AddCheat("Switch AFK cam.", [&cheats] { cheats.SwitchAFKCamera(); });
    AddCheat("Disable AFK cam.", [&cheats] { cheats.DisableAFKCamera(); });
    for (const auto& [title, action] : m_cheats->GetCheats()) {
        const auto button = engine::Instantiate(m_cheatButtonTemplate, m_cheatAnchor.get());
        button->GetSceneObject().SetActive(true);
        button->SetText(title);
        // The action is captured by value, so the button does not depend on the map entry. The
        // panel is flipped shut before the cheat runs.
        button->GetButton()->onClick.Add(this, [this, action] {
            ToggleCheatPanel();
            action();
        });
    }
}

void BattleSimulatorUI::AddCheat(const std::string& title, Action action) {
    m_cheats->Add(title, std::move(action));
}

void BattleSimulatorUI::ShowUI(bool show) {
    m_uiRoot->SetActive(show);
    // While the lookup finds nothing, the next call tries again; once found, the object is kept,
    // so later calls can switch it back on without another search.
    if (!m_gameUIRoot) m_gameUIRoot = SceneObject::Find(kGameUIRoot);
    if (m_gameUIRoot) m_gameUIRoot->SetActive(show);
}

void BattleSimulatorUI::ToggleUI() {
    ShowUI(!m_uiRoot->ActiveSelf());
}

void BattleSimulatorUI::UpdateState(const std::string& text) {
    m_state->SetText(text);
}

bool BattleSimulatorUI::IsBlackboardPanelActive() const {
    return m_blackboardPanel->ActiveSelf();
}

void BattleSimulatorUI::Update() {
    using engine::Input;
    using engine::Key;
    // These keys work whether or not the battle is paused. Space comes before the pause test
    // below, so that test already sees the new state.
    if (Input::KeyPressed(Key::U)) ToggleUI();
    if (Input::KeyPressed(Key::Space)) TogglePause();
    if (Input::KeyPressed(Key::C)) m_cheats->ResetCooldown();

    // A running battle, or one in sequence mode, shows the name of its state and stops here. Path
    // drawing and picking therefore need a paused battle with sequence mode off. Without a
    // controller the state text is empty.
    if (!m_paused || m_sequence->isSequenceModeEnabled()) {
        const auto& controller = m_battleLoader->GetController();
        UpdateState(controller ? controller->CurrentStateName() : std::string());
        return;
    }
    if (Input::KeyPressed(Key::P)) ShowPath();
    // Clicks on the overlay's own controls must not pick a hero behind them, or pressing a hero
    // button would change the selection first.
    if (Input::PointerPressed() && !engine::PointerRouter::IsPointerOverInterface()) SelectUnderPointer();
}

// Flips between running and paused, and every other method that pauses or resumes goes through
// here. Resuming goes back to m_currentSpeed, not to 1. It clears the display but keeps
// m_currentHero, so later steps of a sequence still have a hero to act on after the first step has
// resumed the battle.
void BattleSimulatorUI::TogglePause() {
    m_paused = !m_paused;
    Time::SetTimeScale(m_paused ? 0 : m_currentSpeed);
    m_pauseButtonImage->SetSprite(m_paused ? m_pauseButtonResume : m_pauseButtonPause);
    m_pauseButtonBackground->SetColor(m_paused ? m_activeColor : m_disabledColor);
    if (m_paused) {
        // Makes the next NextHero call start at the first view.
        m_currentSelectedHero = -1;
        const auto brain = m_cameraBrain ? m_cameraBrain : engine::CameraBrain::Active();
        const auto active = brain ? brain->ActiveVirtualCamera() : nullptr;
        // Remembers what the battle camera was following, for ResetPauseCamera. It has to be read
        // before the pause camera is switched on at the end of this method, so that the pause
        // camera is not taken for the battle's own.
        m_pauseTarget = active ? active->follow : nullptr;
        // With the time scale at 0 the brain would otherwise stand still too, and the view could
        // not move to a selected hero.
        if (brain) brain->ignoreTimeScale = true;
        AddColliders();
    } else {
        RemoveColliders();
        // Undoes the top priority that FrameSelection may have given, so that the next pause does
        // not start on the old selection.
        m_pauseCamera->priority = -1;
        const auto brain = m_cameraBrain ? m_cameraBrain : engine::CameraBrain::Active();
        if (brain) brain->ignoreTimeScale = false;
        ClearDebugDisplay();
    }
    m_pauseCamera->GetSceneObject().SetActive(m_paused);
}

// Gives each figure a box that SelectUnderPointer can hit. The box is made on the first pause and
// only switched on again later. Child 0 of the figure's transform is taken to be that box, here
// and in RemoveColliders, so no other object may be put first under it.
void BattleSimulatorUI::AddColliders() {
    const int layer = engine::NameToLayer(PauseRaycastMask);
    for (const auto& view : HeroViews()) {
        const auto& mesh = view->heroRenderer;
        // A view without a figure cannot be picked.
        if (!mesh) continue;
        engine::Transform& holder = mesh->GetTransform();
        if (holder.ChildCount() > 0) {
            holder.GetChild(0).GetSceneObject().SetActive(true);
            continue;
        }
        const auto collider = SceneObject::Create(kColliderName, &holder);
        // SelectUnderPointer casts against this layer alone; on another one the box would not be
        // hit.
        collider->SetLayer(layer);
        const auto box = collider->AddComponent<engine::BoxCollider>();
        const engine::Bounds bounds = mesh->WorldBounds();
        const engine::Transform& local = collider->GetTransform();
        // The bounds are in world space, but the collider's centre and size are in its own, so
        // both are converted.
        box->center = local.InverseTransformPoint(bounds.Center());
        // Turning the size into local space can flip signs: under a half turn about y, (1, 2, 1)
        // becomes (-1, 2, -1). The absolute value restores a usable size.
        box->size = glm::abs(local.InverseTransformVector(bounds.Size()));
    }
}

// Switches the boxes off instead of destroying them, so that AddColliders finds them again on the
// next pause.
void BattleSimulatorUI::RemoveColliders() {
    for (const auto& view : HeroViews()) {
        const auto& mesh = view->heroRenderer;
        if (mesh && mesh->GetTransform().ChildCount() > 0)
            mesh->GetTransform().GetChild(0).GetSceneObject().SetActive(false);
    }
}

void BattleSimulatorUI::NextStep() {
    StartRoutine(StepOneFrame());
}

// Lets a single frame pass at the current speed and ends paused. A running battle is paused first,
// so both cases go on from the same state: resume, wait a frame, pause. The resume clears the
// debug display and the pause restarts the NextHero order.
engine::Routine BattleSimulatorUI::StepOneFrame() {
    if (!m_paused) TogglePause();
    TogglePause();
    co_await NextFrame();
    TogglePause();
}

void BattleSimulatorUI::SetSpeed(float speed) {
    m_currentSpeed = speed;
    for (std::size_t i = 0; i < m_speedButtons.size(); ++i) {
        // The index check comes first, since there may be more buttons than speeds; a button
        // beyond the list is shown as not chosen.
        const bool chosen = i < kSpeeds.size() && kSpeeds[i] == speed;
        m_speedButtons[i]->SetColor(chosen ? m_activeColor : m_disabledColor);
    }
    // While paused the speed is only stored, as setting it would start the battle again;
    // TogglePause applies it on resuming.
    if (!m_paused) Time::SetTimeScale(m_currentSpeed);
    // Comes after m_currentSpeed is stored, because ToggleSpeedPanel also writes the speed label:
    // choosing 0.5 gives "0.5x".
    ToggleSpeedPanel();
}

void BattleSimulatorUI::ToggleSpeedPanel() {
    m_speedPanel->SetActive(!m_speedPanel->ActiveSelf());
    m_speedButtonImage->SetColor(m_speedPanel->ActiveSelf() ? m_disabledColor : m_activeColor);
    m_currentSpeedText->SetText(Format("{0}x", m_currentSpeed));
}

void BattleSimulatorUI::ToggleCheatPanel() {
    m_cheatPanel->SetActive(!m_cheatPanel->ActiveSelf());
    m_cheatButtonBackground->SetColor(m_cheatPanel->ActiveSelf() ? m_disabledColor : m_activeColor);
}

void BattleSimulatorUI::ToggleDiagnosticsPanel() {
    m_diagnosticPanel->SetActive(!m_diagnosticPanel->ActiveSelf());
}

void BattleSimulatorUI::ToggleRecording() {
    // The flag flips first, as the image and the indicator below are set from it.
    m_recorder->ToggleRecording();
    m_recorderImage->SetColor(m_recorder->isRecording() ? m_activeColor : m_disabledColor);
    m_recordingIndicator->SetActive(m_recorder->isRecording());
}

// Closes the cheat panel so that it is not in the picture, and pauses so that the battle stays at
// the moment shown. The battle is left paused afterwards.
void BattleSimulatorUI::TakeScreenshot() {
    if (m_cheatPanel->ActiveSelf()) ToggleCheatPanel();
    if (!m_paused) TogglePause();
    const std::string name = "BattleSimulator_" + DateTime::Now().ToString("yyyyMMddHHmmss") + ".png";
    StartRoutine(ShowScreenshot(platform::Folders::PersistentData() / name));
}

// Saves the picture, waits for the file and then shows it. The path is taken by value because a
// coroutine keeps its parameters in its frame, while a reference could dangle after the first
// co_await.
engine::Routine BattleSimulatorUI::ShowScreenshot(Path file) {
    co_await WaitForEndOfFrame();
    // Carries the error out of the catch block, where co_await is not allowed, to the wait and the
    // log below.
    std::string failure;
    try {
        engine::SaveScreenshot(file);
    } catch (const std::exception& error) {
        failure = error.what();
    }
    m_loadingIndicator->SetActive(true);
    // Capturing by reference works because both variables live in the coroutine's frame, which
    // outlasts the wait.
    co_await WaitUntil([&file, &failure] { return !failure.empty() || std::filesystem::exists(file); });
    m_loadingIndicator->SetActive(false);
    // A picture that could not be written never comes: say so, rather than wait for it.
    if (!failure.empty()) {
        foundation::QsLogger::Instance().LogError("The screenshot could not be saved: " + failure);
        co_return;
    }
    const auto picture = std::dynamic_pointer_cast<engine::Sprite>(engine::Sprite::LoadPicture(file.string(), file));
    m_screenshotImage->SetSprite(picture);
    m_screenshotPanel->SetActive(true);
}

void BattleSimulatorUI::HideScreenshot() {
    m_screenshotPanel->SetActive(false);
}

void BattleSimulatorUI::ToggleSequence() {
    m_sequence->ToggleSequence();
}

void BattleSimulatorUI::RunSequence() {
    m_sequence->RunSequence();
}

// TogglePause flips the state, so this resumes a paused battle but would pause a running one.
void BattleSimulatorUI::HidePanels() {
    DestroyDebugObjects();
    TogglePause();
}

// Searches the scene on every call, so the result follows heroes that come and go. Don't keep an
// index into it without checking it against the new size, as NextHero does.
std::vector<Ref<HeroBattleInstanceView>> BattleSimulatorUI::HeroViews() const {
    return engine::FindObjectsOfType<HeroBattleInstanceView>();
}

// Null when no view shows the hero with this id. Views that have no client yet are passed over.
Ref<HeroBattleInstanceView> BattleSimulatorUI::ViewOf(int battleId) const {
    for (const auto& view : HeroViews()) {
        if (view->GetInstanceClient() && view->GetInstanceClient()->battleId == battleId) return view;
    }
    return nullptr;
}

// Casts a ray from the pointer at the colliders made by AddColliders and selects the hero it
// meets. A click that meets no hero still closes the old display and hands the camera back to the
// target it had before the pause.
void BattleSimulatorUI::SelectUnderPointer() {
    ClearDebugDisplay();
    // Has to follow ClearDebugDisplay, which hides this button.
    m_nextHeroButton->SetActive(true);
    const auto references = engine::FindObjectOfType<foundation::CameraReferences>();
    const auto camera = references ? references->sceneCamera() : nullptr;
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(engine::Input::PointerPosition());
    const auto hit = engine::PickCollider(ray, engine::LayerMaskOf(PauseRaycastMask));
    if (!hit) return ResetPauseCamera();
    // The box sits below the figure, so the view is looked for up the hierarchy from the object
    // that was hit.
    const auto view = hit->GetComponentInParent<HeroBattleInstanceView>();
    if (!view) return ResetPauseCamera();
    SelectHero(view);
    // A view can be picked before it has a client; SelectHero then leaves m_currentHero null and
    // there is nothing to show.
    if (m_currentHero) {
        ShowHeroInformation();
        PlayClick();
    }
}

// Drops the close-up: the pause camera gives up its priority and aims at what the battle camera
// followed when the pause began. That target may be null if no virtual camera was active.
void BattleSimulatorUI::ResetPauseCamera() {
    m_pauseCamera->priority = -1;
    m_pauseCamera->follow = m_pauseTarget;
    m_pauseCamera->lookAt = m_pauseTarget;
}

void BattleSimulatorUI::SelectHero(const Ref<HeroBattleInstanceView>& view) {
    m_currentHero = view->GetInstanceClient();
    FrameSelection(view);
}

// Aims the pause camera at a group made of the hero and, where there is one, its current target.
// If the target has an invalid id or no view, the hero is framed alone.
void BattleSimulatorUI::FrameSelection(const Ref<HeroBattleInstanceView>& view) {
    // The group is shared by all selections, so the members of the last one have to go first.
    m_pauseTargetGroup->members.clear();
    m_pauseTargetGroup->members.push_back({&view->GetTransform(), 2});
    const auto target = m_currentHero ? m_currentHero->GetCurrentTarget() : nullptr;
    if (target && target->battleId != battle::HeroBattleInstance::InvalidHeroBattleId) {
        if (const auto targetView = ViewOf(target->battleId))
            m_pauseTargetGroup->members.push_back({&targetView->GetTransform(), 2});
    }
    m_pauseCamera->follow = &m_pauseTargetGroup->GetTransform();
    m_pauseCamera->lookAt = &m_pauseTargetGroup->GetTransform();
    if (useDebugCamera()) m_pauseCamera->priority = kTopPriority;
}

// Selects a hero from code, as a diagnostic entry does. The old debug objects go first because
// DrawBoxes overwrites the references to them, which would leave the old boxes in the scene.
void BattleSimulatorUI::SelectHeroView(const Ref<HeroBattleInstanceView>& view) {
    if (!view || !view->GetInstanceClient()) return;
    DestroyDebugObjects();
    SelectHero(view);
    ShowHeroInformation();
}

void BattleSimulatorUI::NextHero() {
    DestroyDebugObjects();
    const auto views = HeroViews();
    if (views.empty()) return;
    // Wraps round at the end: with 3 views, index 2 becomes -1 and then 0. The cast matters, as
    // comparing -1 with an unsigned size would turn it into a huge number. Using >= also covers a
    // list that has shrunk since the last call.
    if (m_currentSelectedHero >= static_cast<int>(views.size()) - 1) m_currentSelectedHero = -1;
    ++m_currentSelectedHero;
    const auto& view = views[m_currentSelectedHero];
    if (!view->GetInstanceClient()) return;
    SelectHero(view);
    ShowHeroInformation();
    // The open panel still holds the rows of the previous hero, so they are replaced by those of
    // the new one.
    if (IsBlackboardPanelActive()) {
        DestroyBlackboard();
        BuildBlackboard();
    }
}

// Turns a sku into a heading: "hero_knight" gives "Knight" and "hero_ice_mage" gives "Ice_mage".
// Other skus keep their whole text with a capital first letter.
std::string BattleSimulatorUI::HeroTitle(const std::string& sku) {
    std::string title = sku.starts_with("hero_") ? sku.substr(5) : sku;
    // A bare "hero_" leaves an empty title, hence the check. The cast to unsigned char is needed
    // because std::toupper is undefined for negative char values.
    if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

// Builds the panel's text, one fact per line, without touching the interface. A missing ability or
// tile gets a line saying so, while the target is mentioned only when it is missing.
std::string BattleSimulatorUI::HeroInformation(const HeroBattleInstanceClient& hero) {
    std::string text;
    const auto line = [&text](const std::string& content) { text += content + "\n"; };
    line(hero.ability ? "Ability: " + hero.ability->sku : "Ability is NULL");
    line(Format("AttackTargetBattleId: {0}", hero.GetAttackTargetBattleId()));
    line(Format("HP: {0} / {1}", hero.hp, hero.stats.hp));
    line("Is dead? " + Text(hero.isDead));
    line("In flying? " + Text(hero.blackboard.isFlying));
    line("ImmunityMode: " + ImmunityName(hero.immunityMode()));
    if (const auto& tile = hero.navigationSystem.tile()) {
        line(Format("Tile: [{0},{1},{2}]", tile->index.x, tile->index.y, tile->index.z));
    } else {
        line("Tile is NULL");
    }
    std::vector<std::string> effects;
    for (const auto& effect : hero.statusEffects()) {
        effects.push_back(EffectName(*effect));
    }
    line("Status effects: " + (effects.empty() ? std::string("None") : Join(effects, ", ")));
    if (!hero.GetCurrentTarget()) line("Target is NULL!");
    return text;
}

// Fills the panel for m_currentHero and draws its boxes. Call DestroyDebugObjects or
// ClearDebugDisplay first, since the new boxes replace the stored references. The ability button
// is shown only for a hero that has an ability.
void BattleSimulatorUI::ShowHeroInformation() {
    if (!m_currentHero) return;
    m_heroNameText->SetText(HeroTitle(m_currentHero->model()->sku));
    m_debugText = HeroInformation(*m_currentHero);
    m_playAbilityButton->SetActive(static_cast<bool>(m_currentHero->ability));
    DrawBoxes();
    m_debugBodyText->SetText(m_debugText);
    m_debugPanel->SetActive(true);
}

// Makes a translucent box around the figure's world bounds, or returns null for a view without a
// figure. The scale is set to the size of the bounds, so the box fits if the template's mesh is
// one unit wide; DrawBoxes later reads that scale as the figure's height.
Ref<SceneObject> BattleSimulatorUI::MakeBox(const HeroBattleInstanceView& view, Color color) {
    if (!view.heroRenderer) return nullptr;
    const engine::Bounds bounds = view.heroRenderer->WorldBounds();
    const auto box = engine::Instantiate(m_boxTemplate);
    box->SetActive(true);
    box->GetTransform().SetPosition(bounds.Center());
    box->GetTransform().SetLocalScale(bounds.Size());
    const auto renderer = box->GetComponent<engine::MeshRenderer>();
    const auto material = m_material->Copy();
    renderer->SetMaterial(material);
    renderer->color = color.WithAlpha(0.4f);
    return box;
}

void BattleSimulatorUI::DrawBoxes() {
    const auto heroView = m_currentHero->heroView;
    if (!heroView) return;
    const auto target = m_currentHero->GetCurrentTarget();
    // The hero's box is green when it has a target and white when it has none.
    m_heroObject = MakeBox(*heroView, target ? kGreen : Color::White());
    const auto targetView = target ? target->heroView : nullptr;
    if (targetView) m_targetObject = MakeBox(*targetView, kRed);
    // Relies on both members having been null on entry. A target box left from an earlier hero
    // would pass this test while targetView is null, and the line below dereferences targetView.
    if (!m_heroObject || !m_targetObject) return;
    m_line = SceneObject::Create("TargetLine");
    const auto line = m_line->AddComponent<engine::LineRenderer>();
    const auto midHeight = [](const HeroBattleInstanceView& view, const SceneObject& box) {
        // Lifts the end of the line by half the box height: a view at height 0 with a box 2 high
        // gets its end at 1.
        return view.GetTransform().Position() + engine::Vector3(0, box.GetTransform().LocalScale().y / 2, 0);
    };
    line->positions = {midHeight(*heroView, *m_heroObject), midHeight(*targetView, *m_targetObject)};
    line->startWidth = 0.6f;
    line->endWidth = 0.2f;
    line->startColor = kGreen;
    line->endColor = kRed;
    // Ribbon ends are hard; the line is drawn unlit, as effects are.
    line->shape = engine::EffectShape::Ribbon;
}

// Marks the tiles of the route from the selected hero to its target. Without a hero or a target it
// returns early and leaves earlier markers as they are. The boxes and the information panel stay
// in either case.
void BattleSimulatorUI::ShowPath() {
    if (!m_currentHero) return;
    const auto target = m_currentHero->GetCurrentTarget();
    if (!target) return;
    // Filled in by CalculatePath; starting as invalid gives the log a defined value.
    loops::Pathfinder::PathStatus status = loops::Pathfinder::PathStatus::PathInvalid;
    const battle::TileList path =
        loops::Pathfinder::CalculatePath(m_currentHero->navigationSystem.graph, m_currentHero->navigationSystem.tile(),
                                         target->navigationSystem.tile(), status, m_currentHero->IsFlyingAllowed());
    foundation::QsLogger::Instance().LogWarning(
        std::string("Path status: ") +
        (status == loops::Pathfinder::PathStatus::PathComplete ? "PathComplete" : "PathInvalid"));
    // Pressing P again computes a new route, so the markers of the last one are removed rather
    // than added to.
    for (const auto& marker : m_debugTile) {
        engine::Destroy(marker);
    }
    m_debugTile.clear();
    for (const auto& tile : path) {
        const auto marker = engine::Instantiate(m_pathMarkerTemplate);
        marker->SetActive(true);
        marker->GetTransform().SetPosition(loops::PositionOf(*tile));
        marker->GetTransform().SetLocalScale(engine::Vector3(0.5f));
        if (const auto renderer = marker->GetComponent<engine::MeshRenderer>()) renderer->color = kPathColor;
        m_debugTile.push_back(marker);
    }
    ResetPauseCamera();
}

// Removes the boxes, the line and the path markers. Setting the references to null is part of the
// job: DrawBoxes takes a reference that is not null as an object it has just made.
void BattleSimulatorUI::DestroyDebugObjects() {
    for (auto* object : {&m_heroObject, &m_targetObject, &m_line}) {
        engine::Destroy(*object);
        *object = nullptr;
    }
    for (const auto& marker : m_debugTile) {
        engine::Destroy(marker);
    }
    m_debugTile.clear();
}

void BattleSimulatorUI::ClearDebugDisplay() {
    m_debugPanel->SetActive(false);
    DestroyDebugObjects();
    m_nextHeroButton->SetActive(false);
    m_sequencePanel->SetActive(false);
    // ToggleBlackboard would open a closed panel, so it is called only for an open one.
    if (IsBlackboardPanelActive()) ToggleBlackboard();
}

// Runs an action at once, or records it as a step while sequence mode is on. The step holds the
// Do... method and not the public one, so playing it cannot record it again. It acts on whichever
// hero is selected when it is played, not on the one selected when it was recorded.
void BattleSimulatorUI::ActOnSelectedHero(const char* name, void (BattleSimulatorUI::*action)()) {
    if (m_sequence->isSequenceModeEnabled()) {
        return m_sequence->AddSequence(name, Bind(this, [this, action] { (this->*action)(); }));
    }
    (this->*action)();
}

void BattleSimulatorUI::PlayAbility() {
    ActOnSelectedHero("PlayAbility", &BattleSimulatorUI::DoPlayAbility);
}

void BattleSimulatorUI::KillSelectedHero() {
    ActOnSelectedHero("KillSelectedHero", &BattleSimulatorUI::DoKill);
}

void BattleSimulatorUI::ApplyStun() {
    ActOnSelectedHero("ApplyStun", &BattleSimulatorUI::DoStun);
}

void BattleSimulatorUI::ApplyStagger() {
    ActOnSelectedHero("ApplyStagger", &BattleSimulatorUI::DoStagger);
}

void BattleSimulatorUI::DoPlayAbility() {
    // With no hero selected there is nothing to act on.
    if (!m_currentHero) return;
    // TogglePause clears these objects too, but it is not called when the battle is already
    // running.
    DestroyDebugObjects();
    m_currentHero->abilityPendantToPerform = true;
    // The flag set above is left for the battle to act on, which needs time to run again.
    if (m_paused) TogglePause();
}

void BattleSimulatorUI::DoKill() {
    if (!m_currentHero) return;
    DestroyDebugObjects();
    // Only the hit points are written; isDead is not touched here.
    m_currentHero->hp = 0;
    if (m_paused) TogglePause();
}

void BattleSimulatorUI::DoStun() {
    if (!m_currentHero) return;
    DestroyDebugObjects();
    const HeroBattleInstanceClient& hero = *m_currentHero;
    // The stun is a SleepStatusEffect, so HeroInformation lists it under that class's name. It is
    // stamped with the loop's current time and carries the ids of the selected hero itself, as no
    // other hero takes part.
    m_currentHero->AddStatusEffect(std::make_shared<battle::SleepStatusEffect>(
        6.0f, 0.25f, hero.loopModel()->currentTimeStamp, hero.battleId, hero.model()->sku, hero.model()->contentId));
    if (m_paused) TogglePause();
}

void BattleSimulatorUI::DoStagger() {
    if (!m_currentHero) return;
    DestroyDebugObjects();
    m_currentHero->blackboard.isStagger = true;
    if (m_paused) TogglePause();
}

std::vector<BattleSimulatorUI::BlackboardRow> BattleSimulatorUI::BlackboardRows(const loops::HeroBlackboard& board) {
    // Enum fields are cast to int to reach the matching Row overload. A new field can be added at
    // any place, because the rows are sorted below.
    std::vector<BlackboardRow> rows = {
        Row("abilityCustomAnimation", board.abilityCustomAnimation),
        Row("abilitySequenceStep", board.abilitySequenceStep),
        Row("attackId", board.attackId),
        Row("causeOfDeath", static_cast<int>(board.causeOfDeath)),
        Row("fallingStartTime", board.fallingStartTime),
        Row("flightDown", board.flightDown),
        Row("flightUp", board.flightUp),
        Row("isAttackAllowed", board.isAttackAllowed),
        Row("isAttacking", board.isAttacking),
        Row("isBeingTargetedByPunchDownUser", board.isBeingTargetedByPunchDownUser),
        Row("isDead", board.isDead()),
        Row("isDeadByInstaKill", board.isDeadByInstaKill),
        Row("isFalling", board.isFalling),
        Row("isFlying", board.isFlying),
        Row("isGrounded", board.isGrounded),
        Row("isLanding", board.isLanding),
        Row("isPerformingAbility", board.isPerformingAbility),
        Row("isRegroupAnimation", board.isRegroupAnimation),
        Row("isRegrouping", board.isRegrouping),
        Row("isStagger", board.isStagger),
        Row("isStunStagger", board.isStunStagger),
        Row("isStunStaggerTrigger", board.isStunStaggerTrigger),
        Row("pointOfInterest", board.pointOfInterest
                                   ? Format("[{0},{1},{2}]", board.pointOfInterest->index.x,
                                            board.pointOfInterest->index.y, board.pointOfInterest->index.z)
                                   : std::string("null")),
        Row("punchDownUserTargetedBy", board.punchDownUserTargetedBy),
        Row("punchdownSequenceId", board.punchdownSequenceId),
        Row("punchdownTarget", board.punchdownTarget),
        Row("shouldRevive", board.shouldRevive),
        Row("standby", board.standby),
        Row("stunStaggerElapsedTime", board.stunStaggerElapsedTime),
        Row("targetFlyingState", static_cast<int>(board.targetFlyingState)),
        Row("timeSinceLastStaggerMoveBack", board.timeSinceLastStaggerMoveBack),
        Row("velocity", board.velocity),
    };
    // Compares bytes, so capitals come before small letters: "punchDownUserTargetedBy" stands
    // before "punchdownSequenceId".
    std::ranges::stable_sort(rows, {}, &BlackboardRow::name);
    return rows;
}

// Opens or closes the panel. The rows are built before it is shown and destroyed before it is
// hidden. Closing works without a selected hero, which ClearDebugDisplay relies on.
void BattleSimulatorUI::ToggleBlackboard() {
    // With no hero selected there is no blackboard to show.
    if (!IsBlackboardPanelActive() && !m_currentHero) return;
    if (IsBlackboardPanelActive()) {
        DestroyBlackboard();
    } else {
        BuildBlackboard();
    }
    m_blackboardPanel->SetActive(!IsBlackboardPanelActive());
}

// Adds one row for each entry of the selected hero's blackboard. The values are those of this
// moment and don't follow the battle. Rows are appended, so call DestroyBlackboard first if some
// are there, or the old ones stay above the new.
void BattleSimulatorUI::BuildBlackboard() {
    if (!m_currentHero) return;
    for (const BlackboardRow& row : BlackboardRows(m_currentHero->blackboard)) {
        const auto item = engine::Instantiate(m_blackboardItemTemplate, &m_blackboardContent->GetTransform());
        item->GetSceneObject().SetActive(true);
        item->SetText(row.name);
        item->SetValue(row.value);
        item->SetValueColor(row.color);
        m_blackboardObjects.push_back(item);
    }
    const engine::Vector2 size = m_blackboardContent->SizeDelta();
    // The width is kept and the height follows the number of rows: 32 rows make 3200.
    m_blackboardContent->SetSizeDelta({size.x, kRowHeight * static_cast<float>(m_blackboardObjects.size())});
}

void BattleSimulatorUI::DestroyBlackboard() {
    for (auto row = m_blackboardObjects.rbegin(); row != m_blackboardObjects.rend(); ++row) {
        // Destroyed at once, because NextHero builds the new rows directly afterwards. A row whose
        // object is already gone is skipped.
        if (*row) engine::DestroyImmediate((*row)->GetSceneObject());
    }
    m_blackboardObjects.clear();
}

// Adds an entry for a stuck hero and shows the button that opens the panel. Text and hint are set
// now, not on the click, because SwitchState clears the message and changes the state when the
// hero moves on.
void BattleSimulatorUI::AddDiagnostic(BattleSimulatorDiagnostics::Diagnostics& record) {
    m_diagnosticButton->SetActive(true);
    const auto entry = engine::Instantiate(m_diagnosticTemplate, m_diagnosticAnchor.get());
    entry->GetSceneObject().SetActive(true);
    entry->SetText(record.errorMessage);
    entry->SetHint(record.state);
    ++m_diagnosticsCount;
    // A weak pointer, so an entry left unread doesn't keep its hero alive.
    const std::weak_ptr<HeroBattleInstanceClient> hero = record.hero;
    entry->GetButton()->onClick.Add(this, [this, hero, entry] {
        PlayClick();
        ToggleDiagnosticsPanel();
        // Pausing comes before the selection, so that the camera target to return to is recorded
        // before SelectHeroView moves the camera.
        if (!m_paused) TogglePause();
        // If the hero or its view is gone nothing is selected, but the entry is still removed.
        if (const auto held = hero.lock(); held && held->heroView) SelectHeroView(held->heroView);
        engine::Destroy(entry->GetSceneObject());
        // The button goes away with the last entry: of two entries, the first click leaves 1 and
        // the second reaches 0.
        if (--m_diagnosticsCount == 0) m_diagnosticButton->SetActive(false);
    });
}

void BattleSimulatorUI::PlayClick() const {
    if (!m_clickSFX.empty()) engine::AudioMixer::Instance().Play(m_clickSFX);
}

// Leaves the battle for the set-up scene. Running tweens and sounds are stopped and leftover
// objects cleared before the battle scene is unloaded.
void BattleSimulatorUI::BackButton() {
    engine::Tweens::KillAll();
    if (m_cameraDummy) m_cameraDummy->SetActive(true);
    // The time scale is global, so a paused battle would otherwise hand a scale of 0 to the next
    // scene.
    Time::SetTimeScale(1);
    for (const std::string& name : m_objectsToDestroy) {
        if (const auto object = SceneObject::Find(name)) engine::Destroy(object);
    }
    for (const auto& audio : engine::FindObjectsOfType<engine::AudioController>(true)) {
        engine::Destroy(audio->GetSceneObject());
    }
    engine::AudioMixer::Instance().StopAll();
    for (const auto& projectile : engine::FindObjectsOfType<presentation::HeroProjectile>()) {
        projectile->GetSceneObject().SetActive(false);
    }
    // The set-up scene is loaded from the callback given to UnloadScene, not straight after the
    // call.
    m_battleLoader->UnloadScene(
        Bind(this, [] { engine::SceneManager::LoadSceneAsync(kSetUpScene, engine::LoadSceneMode::Single); }));
}

void BattleSimulatorUI::OnDisable() {
    // A pause must not outlive this component, since nothing else here would start time again.
    if (m_paused) Time::SetTimeScale(1);
    if (m_battleLoader) m_battleLoader->Dispose();
}

}  // namespace kinfolds::devtools
