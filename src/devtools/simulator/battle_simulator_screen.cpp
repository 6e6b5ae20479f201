/*
 * Runs the set-up screen of the battle simulator, where ally and enemy slots, an environment and
 * the battle options are chosen before the battle scene is loaded. The screen is the hub: slot
 * pills raise events, prompts call back into it, and it passes the outcome to
 * BattleSimulatorConfig and the player prefs. On start, the stored prefs fill the config and the
 * slots, and the prompts are then filled from those. Slot choices stay in the pills until
 * StartBattle copies them to the config, while option switches write to the config at once and
 * reach the prefs with the next full save. The asset and prefs services must be registered before
 * a portrait is loaded or a pref is read.
 */
#include "devtools/simulator/battle_simulator_screen.h"

#include <charconv>

#include "base/random.h"
#include "base/text.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/player_prefs_service.h"
#include "devtools/simulator/battle_simulator_config.h"
#include "engine/animation/tween.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text/text.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "foundation/services/service_locator.h"
#include "presentation/config/battle_visuals.h"
#include "presentation/config/currency_visuals.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/loop/grid_visuals.h"

namespace kinfolds::devtools {

using engine::Color;
using engine::Ref;
using foundation::ServiceLocator;

namespace {

// Hero names are held without this prefix on the screen. VisualsOf and StartBattle put it back to
// form the sku.
constexpr const char* kHeroPrefix = "hero_";
constexpr const char* kFormationPrefix = "Debug_NavigationData_";
// Distance of the knob from its anchor: +50 when on and -50 when off, so a full flip travels 100
// units.
constexpr float kKnobOffset = 50;
constexpr float kSwitchSeconds = 0.2f;
const Color kGrey{0.5f, 0.5f, 0.5f, 1};

namespace PrefsKey {
// These strings identify values that are already stored. Changing one makes LoadPrefs miss the
// saved value and fall back to its default, and LoadPrefs and SaveAllPrefs must keep using the
// same key for the same field.
constexpr const char* SceneId = "sim_scene_id";
constexpr const char* Seed = "sim_seed";
constexpr const char* MainLoop = "sim_mainloop";
constexpr const char* IdleBattle = "sim_idlebattle";
constexpr const char* PauseOnError = "sim_pauseonerror";
constexpr const char* PauseOnStart = "sim_pauseonstart";
constexpr const char* ShowGridOnStart = "sim_showgridonstart";
constexpr const char* ShowBlood = "sim_showblood";
constexpr const char* Formation = "sim_formation";
}  // namespace PrefsKey

// Ignores case, so "None" and "NONE" also mean an empty slot. The cast to unsigned char is needed
// because std::tolower is undefined for negative char values, which non-ASCII bytes can produce.
bool IsNoneName(std::string_view name) {
    return name.size() == 4 && std::equal(name.begin(), name.end(), "none", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Cuts at the first underscore only, so "hero_dark_knight" gives "dark_knight". Without any
// underscore there is no result, which callers use to skip the entry.
std::optional<std::string> SimulatorHeroName(const std::string& sku) {
    const auto underscore = sku.find('_');
    if (underscore == std::string::npos) return std::nullopt;
    return sku.substr(underscore + 1);
}

// ---- slot pill

void BattleSimulatorHeroPill::Describe(engine::Fields<BattleSimulatorHeroPill>& fields) {
    using Pill = BattleSimulatorHeroPill;
    fields.Optional("m_allowDead", &Pill::m_allowDead);
    fields.Optional("m_nameLabel", &Pill::m_nameLabel);
    fields.Required("m_levelLabel", &Pill::m_levelLabel);
    fields.Required("m_rankLabel", &Pill::m_rankLabel);
    fields.Required("m_portrait", &Pill::m_portrait);
    fields.Required("m_panel", &Pill::m_panel);
    fields.Required("m_removeButton", &Pill::m_removeButton);
    fields.Required("m_levelImage", &Pill::m_levelImage);
    fields.Operation("OnRemoveButtonClick", &Pill::OnRemoveButtonClick);
    fields.Operation("OnPromptButtonClick", &Pill::OnPromptButtonClick);
}

// Returns a reference, so the fallback has to be a static string: a temporary built from kNone
// would be gone before the caller could read it. An unset name and an explicit kNone therefore
// look the same to callers.
const std::string& BattleSimulatorHeroPill::GetName() const {
    static const std::string none = kNone;
    return m_name.empty() ? none : m_name;
}

bool BattleSimulatorHeroPill::IsNone() const {
    return IsNoneName(GetName());
}

// Clears the portrait for an empty slot but does not load one for a new hero. Callers follow up
// with LoadPortrait, which reads the name set here.
void BattleSimulatorHeroPill::SetName(const std::string& name) {
    m_name = name;
    if (IsNone()) m_portrait->SetSprite(nullptr);
    Refresh();
}

// Levels start at 1: a stored 0 or a negative number is raised to 1 before it is shown or saved
// again.
void BattleSimulatorHeroPill::SetLevel(int level) {
    m_level = std::max(level, 1);
    Refresh();
}

void BattleSimulatorHeroPill::SetRank(int rank) {
    m_rank = std::max(rank, 1);
    Refresh();
}

void BattleSimulatorHeroPill::SetAlive(bool alive) {
    m_isAlive = alive;
    Refresh();
}

// The sprite arrives from an asynchronous load, so visibility is decided again here from the name
// the slot has now.
void BattleSimulatorHeroPill::SetPortrait(std::shared_ptr<engine::Sprite> sprite) {
    m_portrait->SetSprite(std::move(sprite));
    m_portrait->GetSceneObject().SetActive(!IsNone());
}

// Each setter ends here, so what the slot displays follows from name, level, rank and alive state
// together. The texts are written even while hidden, which means they are already right when a
// hero is put back into the slot.
void BattleSimulatorHeroPill::Refresh() {
    const bool none = IsNone();
    m_removeButton->SetActive(!none);
    m_levelLabel->GetSceneObject().SetActive(!none);
    m_rankLabel->GetSceneObject().SetActive(!none);
    m_panel->SetActive(!none);
    m_portrait->GetSceneObject().SetActive(!none);
    if (m_nameLabel) m_nameLabel->SetText("");
    m_levelLabel->SetText(Format("Lv {0}", m_level));
    m_rankLabel->SetText(Format("R{0}", m_rank));
    // A dead hero's level shows in red.
    const float x = none || m_isAlive ? 1.0f : 0.0f;
    // With x at 0 the colour is (1, 0, 0); with 1 it is plain white. An empty slot counts as
    // living here, so emptying the slot of a dead hero also removes the red.
    m_levelImage->SetColor({1, x, x, 1});
}

// ---- hero choice

void BattleSimulatorPopupPill::Describe(engine::Fields<BattleSimulatorPopupPill>& fields) {
    fields.Required("m_image", &BattleSimulatorPopupPill::m_image);
    fields.Required("m_button", &BattleSimulatorPopupPill::m_button);
    fields.Optional("m_label", &BattleSimulatorPopupPill::m_label);
}

// The name is stored first because preselection and the final choice are both read back from it.
// An entry without visuals still works as a choice; it just gets no icon.
void BattleSimulatorPopupPill::InitWithHero(const std::string& name,
                                            const std::shared_ptr<presentation::HeroVisualsConfig>& visuals) {
    m_heroName = name;
    if (m_label) m_label->SetText(name);
    if (!visuals) return;
    const auto assets = ServiceLocator::Instance().Get<device::IAssetRefsService>();
    assets->LoadAssetAsync<engine::Sprite>(
        visuals->uiIconSmall,
        Bind(this, [this](const std::shared_ptr<engine::Sprite>& sprite) { m_image->SetSprite(sprite); }));
}

void BattleSimulatorPopupPill::Select() {
    m_image->SetColor(Color::White());
}

void BattleSimulatorPopupPill::Deselect() {
    m_image->SetColor(kGrey);
}

// ---- scene choice

void BattleSimulatorPill::Describe(engine::Fields<BattleSimulatorPill>& fields) {
    fields.Optional("m_icon", &BattleSimulatorPill::m_icon);
    fields.Optional("m_label", &BattleSimulatorPill::m_label);
    fields.Required("m_dropdown", &BattleSimulatorPill::m_dropdown);
}

void BattleSimulatorPill::SetIconColor(Color color) {
    if (m_icon) m_icon->SetColor(color);
}

void BattleSimulatorPill::SetLabel(const std::string& text) {
    if (m_label) m_label->SetText(text);
}

// Adds to the options already there instead of replacing them. An index outside the list, such as
// a stored scene position that no longer exists, leaves the dropdown's value alone. Setting it
// without notifying keeps the initial fill from being handled as a user's change.
void BattleSimulatorPill::SetDropdown(const std::vector<std::string>& texts, int index) {
    m_dropdown->AddOptions(texts);
    if (index >= 0 && index < static_cast<int>(m_dropdown->Options().size())) m_dropdown->SetValueWithoutNotify(index);
}

// An empty string means that the dropdown's value points at no option, for instance because the
// list is empty.
std::string BattleSimulatorPill::GetDropdownSelection() const {
    const auto& options = m_dropdown->Options();
    const int value = m_dropdown->Value();
    return value >= 0 && value < static_cast<int>(options.size()) ? options[value] : std::string();
}

// Looks the selection up by its text, so of two equal options the first one's position is
// returned. With no match it gives 0, which in the scene list is the kNone entry.
int BattleSimulatorPill::GetDropdownIndex() const {
    const auto& options = m_dropdown->Options();
    const auto found = std::ranges::find(options, GetDropdownSelection());
    return found == options.end() ? 0 : static_cast<int>(found - options.begin());
}

// ---- switch

void BattleSimulatorSwitch::Describe(engine::Fields<BattleSimulatorSwitch>& fields) {
    fields.Required("m_knob", &BattleSimulatorSwitch::m_knob);
    fields.Required("m_track", &BattleSimulatorSwitch::m_track);
}

void BattleSimulatorSwitch::Set(bool on, bool instantly, Color active, Color inactive) {
    m_on = on;
    const float x = on ? kKnobOffset : -kKnobOffset;
    const Color color = on ? active : inactive;
    // Tweens still running from an earlier flip must end first. Otherwise they would go on writing
    // the old position and colour over the new ones, even after an instant change.
    engine::Tweens::Kill(*this);
    if (instantly) {
        m_knob->SetAnchoredPosition({x, m_knob->AnchoredPosition().y});
        m_track->SetColor(color);
        return;
    }
    // The animation starts from wherever the knob is now, so a flip in mid-movement turns round
    // without a jump. Only x changes; y is carried through as it was.
    const engine::Vector2 from = m_knob->AnchoredPosition();
    engine::Tweens::Value(*this, from, engine::Vector2(x, from.y), kSwitchSeconds, [knob = m_knob](engine::Vector2 at) {
        knob->SetAnchoredPosition(at);
    }).Play();
    engine::Tweens::Value(*this, m_track->GetColor(), color, kSwitchSeconds, [track = m_track](Color at) {
        track->SetColor(at);
    }).Play();
}

// ---- prompt

void BattleSimulatorPrompt::Describe(engine::Fields<BattleSimulatorPrompt>& fields) {
    using Prompt = BattleSimulatorPrompt;
    // One class serves both the hero prompt and the settings panel. The first uses the hero list,
    // level, rank and alive row, the second the seed, option switches and formation, so every
    // field is optional and each panel has just its own part set.
    fields.Optional("m_heroText", &Prompt::m_heroText);
    fields.Optional("m_heroListContent", &Prompt::m_heroListContent);
    fields.Optional("m_heroPillTemplate", &Prompt::m_heroPillTemplate);
    fields.Optional("m_levelField", &Prompt::m_levelField);
    fields.Optional("m_rankField", &Prompt::m_rankField);
    fields.Optional("m_seedField", &Prompt::m_seedField);
    fields.Optional("m_aliveRow", &Prompt::m_aliveRow);
    fields.Optional("m_aliveSwitch", &Prompt::m_aliveSwitch);
    fields.Optional("m_mainLoopSwitch", &Prompt::m_mainLoopSwitch);
    fields.Optional("m_idleBattleSwitch", &Prompt::m_idleBattleSwitch);
    fields.Optional("m_pauseOnErrorSwitch", &Prompt::m_pauseOnErrorSwitch);
    fields.Optional("m_pauseOnStartSwitch", &Prompt::m_pauseOnStartSwitch);
    fields.Optional("m_showGridOnStartSwitch", &Prompt::m_showGridOnStartSwitch);
    fields.Optional("m_showBloodSwitch", &Prompt::m_showBloodSwitch);
    fields.Optional("m_formationDropdown", &Prompt::m_formationDropdown);
    fields.Optional("m_activeColor", &Prompt::m_activeColor);
    fields.Optional("m_inactiveColor", &Prompt::m_inactiveColor);
    fields.Operation("IncreaseLevel", &Prompt::IncreaseLevel);
    fields.Operation("DecreaseLevel", &Prompt::DecreaseLevel);
    fields.Operation("IncreaseRank", &Prompt::IncreaseRank);
    fields.Operation("DecreaseRank", &Prompt::DecreaseRank);
    fields.Operation("ToggleIsAlive", &Prompt::ToggleIsAlive);
    fields.Operation("ToggleMainLoop", &Prompt::ToggleMainLoop);
    fields.Operation("ToggleIdleBattle", &Prompt::ToggleIdleBattle);
    fields.Operation("TogglePauseOnError", &Prompt::TogglePauseOnError);
    fields.Operation("TogglePauseOnStart", &Prompt::TogglePauseOnStart);
    fields.Operation("ToggleShowGridOnStart", &Prompt::ToggleShowGridOnStart);
    fields.Operation("ToggleShowBlood", &Prompt::ToggleShowBlood);
    fields.Operation("OnFormationValueChanged", &Prompt::OnFormationValueChanged);
    fields.Operation("RandomSeed", &Prompt::RandomSeed);
    fields.Operation("ApplyPrompt", &Prompt::ApplyPrompt);
    fields.Operation("ClosePrompt", &Prompt::ClosePrompt);
    fields.Operation("SaveSettings", &Prompt::SaveSettings);
}

// Must run before InitSettings and before any option is toggled, as those use the config without
// checking it. The three forwarding calls at the end of this class do nothing until the screen is
// set.
void BattleSimulatorPrompt::Init(std::shared_ptr<BattleSimulatorConfig> config, BattleSimulatorScreen& screen) {
    m_config = std::move(config);
    m_battleSimulatorScreen = &screen;
}

void BattleSimulatorPrompt::Show(bool show) {
    GetSceneObject().SetActive(show);
}

// Adds one pill per name, in the order given, so a pill's position in m_pills is also its index
// for SelectPill. It does not remove earlier pills, so it is meant to be called once. A panel
// without a pill template has no hero list and returns at once.
void BattleSimulatorPrompt::SetHeroes(
    const std::vector<std::string>& names,
    const std::function<std::shared_ptr<presentation::HeroVisualsConfig>(const std::string&)>& visuals) {
    if (!m_heroPillTemplate) return;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto pill = engine::Instantiate(m_heroPillTemplate, m_heroListContent.get());
        pill->GetSceneObject().SetActive(true);
        pill->InitWithHero(names[i], visuals(names[i]));
        pill->Deselect();
        // The handler captures this copy by value, since it runs long after the loop variable is
        // gone.
        const int index = static_cast<int>(i);
        pill->GetButton()->onClick.Add(this, [this, index] { SelectPill(index); });
        m_pills.push_back(pill);
    }
}

// Finds the hero regardless of case. An empty slot or a name that is not in the list selects the
// first entry. The old selection is dropped before SelectPill, because choosing the index that is
// already selected would apply the prompt: opening it twice for the same hero would otherwise
// confirm it straight away.
void BattleSimulatorPrompt::PreselectHero(const std::string& name) {
    int index = 0;
    if (!IsNoneName(name)) {
        const auto found =
            std::ranges::find_if(m_pills, [&](const auto& pill) { return SameText(pill->GetHeroName(), name); });
        if (found != m_pills.end()) index = static_cast<int>(found - m_pills.begin());
    }
    // Moving the choice is not a confirmation.
    m_pillSelected = -1;
    SelectPill(index);
}

void BattleSimulatorPrompt::SelectPill(int index) {
    if (index < 0 || index >= static_cast<int>(m_pills.size())) return;
    // A second click on the chosen hero confirms the prompt, like a double click: the first click
    // on entry 3 selects it, the next one applies it.
    if (index == m_pillSelected) return ApplyPrompt();
    m_pillSelected = index;
    for (const auto& pill : m_pills) {
        pill->Deselect();
    }
    m_pills[index]->Select();
    if (m_heroText) m_heroText->SetText(m_pills[index]->GetHeroName());
}

// With no valid selection, for example when the hero list is empty, the slot becomes empty.
std::string BattleSimulatorPrompt::SelectedHeroName() const {
    if (m_pillSelected < 0 || m_pillSelected >= static_cast<int>(m_pills.size())) return BattleSimulatorHeroPill::kNone;
    return m_pills[m_pillSelected]->GetHeroName();
}

void BattleSimulatorPrompt::SetLevelAndRank(int level, int rank) {
    m_levelField->SetTextWithoutNotify(std::to_string(std::max(level, 1)));
    m_rankField->SetTextWithoutNotify(std::to_string(std::max(rank, 1)));
}

// Accepts a field only if the whole text is an integer that fits an int. Empty text counts as 1,
// "-3" gives -3, while "12a", " 5" and a number too large for int give no result. Level and Rank
// raise low values to 1 afterwards; Seed takes the number as it is, so a negative seed is allowed.
std::optional<int> BattleSimulatorPrompt::WholeNumber(const engine::Ref<engine::InputField>& field) {
    const std::string& text = field->GetText();
    if (text.empty()) return 1;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> BattleSimulatorPrompt::Level() const {
    const auto level = WholeNumber(m_levelField);
    return level ? std::optional(std::max(*level, 1)) : std::nullopt;
}

std::optional<int> BattleSimulatorPrompt::Rank() const {
    const auto rank = WholeNumber(m_rankField);
    return rank ? std::optional(std::max(*rank, 1)) : std::nullopt;
}

// Text that is not a number is left for the user to correct, not overwritten. The result stops at
// 1: stepping 1 down by 1 leaves 1, and stepping an empty field up by 1 gives 2.
void BattleSimulatorPrompt::Step(const engine::Ref<engine::InputField>& field, int by) {
    const auto value = WholeNumber(field);
    if (!value) return;
    field->SetText(std::to_string(std::max(*value + by, 1)));
}

void BattleSimulatorPrompt::ShowAliveRow(bool show) {
    if (m_aliveRow) m_aliveRow->SetActive(show);
}

// Keeps the state even when the panel has no switch, since ApplyPrompt on the screen reads it from
// here.
void BattleSimulatorPrompt::SetAlive(bool alive, bool instantly) {
    m_isAlive = alive;
    if (m_aliveSwitch) m_aliveSwitch->Set(alive, instantly, m_activeColor, m_inactiveColor);
}

void BattleSimulatorPrompt::SetSeedText(const std::string& text) {
    m_seedField->SetTextWithoutNotify(text);
}

std::optional<int> BattleSimulatorPrompt::Seed() const {
    return WholeNumber(m_seedField);
}

// Only fills in the field. The config takes the new seed when the settings are saved.
void BattleSimulatorPrompt::RandomSeed() {
    m_seedField->SetText(std::to_string(Random::Shared().Range(100000, 199999)));
}

// The flag is a reference to a config field, so the option changes at once, without waiting for
// SaveSettings. It is stored by whichever full save comes next, which may also be one caused by a
// hero or scene change. The switch is optional; the flag flips without it.
void BattleSimulatorPrompt::Flip(bool& flag, const Ref<BattleSimulatorSwitch>& toggle) {
    flag = !flag;
    if (toggle) toggle->Set(flag, false, m_activeColor, m_inactiveColor);
}

void BattleSimulatorPrompt::ToggleMainLoop() {
    Flip(m_config->isMainLoop, m_mainLoopSwitch);
}

void BattleSimulatorPrompt::ToggleIdleBattle() {
    Flip(m_config->isIdleBattle, m_idleBattleSwitch);
}

void BattleSimulatorPrompt::TogglePauseOnError() {
    Flip(m_config->isPauseOnError, m_pauseOnErrorSwitch);
}

void BattleSimulatorPrompt::TogglePauseOnStart() {
    Flip(m_config->isPauseOnStart, m_pauseOnStartSwitch);
}

void BattleSimulatorPrompt::ToggleShowGridOnStart() {
    Flip(m_config->isShowGridOnStart, m_showGridOnStartSwitch);
}

void BattleSimulatorPrompt::ToggleShowBlood() {
    Flip(m_config->showBlood, m_showBloodSwitch);
}

void BattleSimulatorPrompt::OnFormationValueChanged(int index) {
    m_config->formation = index;
}

// Entry 0 is the ordinary formation and entry n is formations()[n - 1], so the config's formation
// number is a position in this list. A null grid still gets an entry, with an empty name, because
// leaving it out would shift the numbers of all that follow.
std::vector<std::string> BattleSimulatorPrompt::FormationNames(const BattleSimulatorConfig& config) {
    std::vector<std::string> names{"Normal"};
    for (const auto& grid : config.formations()) {
        std::string name = grid ? grid->name : std::string();
        // The prefix goes before underscores become spaces, since it contains underscores itself
        // and would no longer match. "Debug_NavigationData_Two_Lines" ends up as "Two Lines".
        if (name.starts_with(kFormationPrefix)) name.erase(0, std::string_view(kFormationPrefix).size());
        std::ranges::replace(name, '_', ' ');
        names.push_back(std::move(name));
    }
    return names;
}

// Shows what LoadPrefs put into the config, so it has to come after that. The switches are set
// directly and not through the toggle methods, which would flip the stored options.
void BattleSimulatorPrompt::InitSettings() {
    const std::pair<bool, Ref<BattleSimulatorSwitch>> switches[] = {
        {m_config->isMainLoop, m_mainLoopSwitch},
        {m_config->isIdleBattle, m_idleBattleSwitch},
        {m_config->isPauseOnError, m_pauseOnErrorSwitch},
        {m_config->isPauseOnStart, m_pauseOnStartSwitch},
        {m_config->isShowGridOnStart, m_showGridOnStartSwitch},
        {m_config->showBlood, m_showBloodSwitch},
    };
    for (const auto& [on, toggle] : switches) {
        // Those that are off are as the template left them.
        if (on && toggle) toggle->Set(true, true, m_activeColor, m_inactiveColor);
    }
    if (!m_formationDropdown) return;
    // The template's own options have to go first, or they would come before the real names and
    // shift every formation number.
    m_formationDropdown->ClearOptions();
    const auto names = FormationNames(*m_config);
    m_formationDropdown->AddOptions(names);
    if (m_config->formation >= 0 && m_config->formation < static_cast<int>(names.size()))
        m_formationDropdown->SetValueWithoutNotify(m_config->formation);
}

void BattleSimulatorPrompt::ApplyPrompt() {
    if (m_battleSimulatorScreen) m_battleSimulatorScreen->ApplyPrompt();
}

void BattleSimulatorPrompt::ClosePrompt() {
    if (m_battleSimulatorScreen) m_battleSimulatorScreen->ClosePrompt();
}

void BattleSimulatorPrompt::SaveSettings() {
    if (m_battleSimulatorScreen) m_battleSimulatorScreen->SaveSettings();
}

// ---- screen

void BattleSimulatorScreen::Describe(engine::Fields<BattleSimulatorScreen>& fields) {
    using Screen = BattleSimulatorScreen;
    fields.Required("m_config", &Screen::m_config);
    fields.Required("m_heroVisuals", &Screen::m_heroVisuals);
    fields.Required("m_scenePill", &Screen::m_scenePill);
    fields.Optional("m_loadingOverlay", &Screen::m_loadingOverlay);
    fields.Required("m_allyPills", &Screen::m_allyPills);
    fields.Required("m_enemyPills", &Screen::m_enemyPills);
    fields.Required("m_prompt", &Screen::m_prompt);
    fields.Required("m_settings", &Screen::m_settings);
    fields.Operation("ShowSettings", &Screen::ShowSettings);
    fields.Operation("SaveSettings", &Screen::SaveSettings);
    fields.Operation("OnSceneValueChanged", &Screen::OnSceneValueChanged);
    fields.Operation("ClearAllies", &Screen::ClearAllies);
    fields.Operation("ClearEnemies", &Screen::ClearEnemies);
    fields.Operation("StartBattle", &Screen::StartBattle);
    fields.Operation("ApplyPrompt", &Screen::ApplyPrompt);
    fields.Operation("ClosePrompt", &Screen::ClosePrompt);
}

// The order matters. Services come first, as the prefs and the portraits are fetched through them.
// The pills need their ids and sides before LoadPrefs forms their keys, and the config must be
// loaded before the settings and the scene list are filled from it. The overlay is hidden last,
// once the screen is ready for use.
void BattleSimulatorScreen::Start() {
    RegisterServices();
    m_localPlayerPrefs = ServiceLocator::Instance().Get<device::IPlayerPrefsService>()->battleSimulatorLocal();
    BuildPills();
    for (const std::string& sku : m_config->characters) {
        // An entry without a "_" names no hero.
        if (const auto name = SimulatorHeroName(sku)) m_heroes.push_back(*name);
    }
    LoadPrefs();
    m_prompt->Init(m_config, *this);
    m_settings->Init(m_config, *this);
    m_prompt->SetHeroes(m_heroes, [this](const std::string& name) { return VisualsOf(name); });
    m_settings->InitSettings();
    FillScenePill();
    m_prompt->Show(false);
    m_settings->Show(false);
    if (m_loadingOverlay) m_loadingOverlay->SetActive(false);
}

// Registers a service only where none is present, so one that already exists is kept and used.
void BattleSimulatorScreen::RegisterServices() {
    ServiceLocator& locator = ServiceLocator::Instance();
    foundation::QsLogger& logger = foundation::QsLogger::Instance();
    if (!locator.IsRegistered<device::IAssetRefsService>())
        locator.Register<device::IAssetRefsService>(std::make_shared<device::QsAssetRefsService>(logger));
    if (!locator.IsRegistered<device::IPlayerPrefsService>())
        locator.Register<device::IPlayerPrefsService>(std::make_shared<device::PlayerPrefsService>(logger));
}

void BattleSimulatorScreen::OnDisable() {
    // The battle scene's installer brings its own.
    ServiceLocator& locator = ServiceLocator::Instance();
    if (locator.IsRegistered<device::IAssetRefsService>()) locator.Unregister<device::IAssetRefsService>();
    // Unregister hands back the removed service, so it can be disposed once the locator no longer
    // offers it. The check beforehand covers the case where none is registered.
    if (const auto prefs = locator.IsRegistered<device::IPlayerPrefsService>()
                               ? locator.Unregister<device::IPlayerPrefsService>()
                               : nullptr) {
        prefs->Dispose();
    }
}

// Ids count from 0 on each side separately, so the first ally and the first enemy both have id 0;
// isAlly tells them apart. The handlers are added on each call, so a second call would make one
// click act twice.
void BattleSimulatorScreen::BuildPills() {
    m_allHeroPills.clear();
    for (std::size_t i = 0; i < m_allyPills.size(); ++i) {
        m_allyPills[i]->id = static_cast<int>(i);
        m_allyPills[i]->isAlly = true;
        m_allHeroPills.push_back(m_allyPills[i]);
    }
    for (std::size_t i = 0; i < m_enemyPills.size(); ++i) {
        m_enemyPills[i]->id = static_cast<int>(i);
        m_enemyPills[i]->isAlly = false;
        m_allHeroPills.push_back(m_enemyPills[i]);
    }
    for (const auto& pill : m_allHeroPills) {
        pill->onRemove.Add(this, [this](BattleSimulatorHeroPill& removed) { SetSlotToNone(removed); });
        pill->onPrompt.Add(this, [this](BattleSimulatorHeroPill& prompted) { ShowPrompt(prompted); });
    }
}

// The side is part of the key because ids repeat between sides. Ally 2 keeps its hero under
// "sim_ally_sku_2" and enemy 2 under "sim_enemy_sku_2". An id is the pill's position in its list,
// so reordering the pills moves the saved heroes to other slots.
SlotPrefsKeys::SlotPrefsKeys(const BattleSimulatorHeroPill& pill) {
    const std::string prefix = pill.isAlly ? "sim_ally_" : "sim_enemy_";
    const std::string id = std::to_string(pill.id);
    sku = prefix + "sku_" + id;
    level = prefix + "level_" + id;
    rank = prefix + "rank_" + id;
    alive = prefix + "alive_" + id;
}

void BattleSimulatorScreen::LoadPrefs() {
    const auto& prefs = *m_localPlayerPrefs;
    // A position in the scene list, where 0 is kNone. The default of 1 therefore picks the first
    // environment listed.
    m_config->sceneId = prefs.GetInt(PrefsKey::SceneId, 1);
    m_config->seed = prefs.GetInt(PrefsKey::Seed, 100000);
    m_config->isMainLoop = prefs.GetBool(PrefsKey::MainLoop, false);
    m_config->isIdleBattle = prefs.GetBool(PrefsKey::IdleBattle, false);
    m_config->isPauseOnError = prefs.GetBool(PrefsKey::PauseOnError, false);
    m_config->isPauseOnStart = prefs.GetBool(PrefsKey::PauseOnStart, false);
    m_config->isShowGridOnStart = prefs.GetBool(PrefsKey::ShowGridOnStart, false);
    m_config->showBlood = prefs.GetBool(PrefsKey::ShowBlood, true);
    m_config->formation = prefs.GetInt(PrefsKey::Formation, 0);

    std::vector<std::string> defaults;
    for (const std::string& sku : m_config->characters) {
        if (const auto name = SimulatorHeroName(sku)) defaults.push_back(*name);
    }
    for (const auto& pill : m_allHeroPills) {
        const SlotPrefsKeys keys(*pill);
        std::string name = prefs.GetString(keys.sku);
        if (name.empty()) {
            // A slot with no stored name gets a hero by its id, wrapping round when there are more
            // slots than heroes: with 3 heroes, id 5 takes 5 % 3 = 2, the third one. The empty
            // check also avoids a modulo by zero. A slot the user has cleared is saved under
            // kNone, because SavePill writes GetName and not the raw field.
            name = defaults.empty() ? std::string(BattleSimulatorHeroPill::kNone)
                                    : defaults[static_cast<std::size_t>(pill->id) % defaults.size()];
        }
        pill->SetName(name);
        LoadPortrait(*pill);
        pill->SetLevel(prefs.GetInt(keys.level, 1));
        pill->SetRank(prefs.GetInt(keys.rank, 1));
        // Stored as a number, where exactly 1 means alive and anything else dead. SavePill writes
        // the matching 1 or 0.
        pill->SetAlive(prefs.GetInt(keys.alive, 1) == 1);
    }
}

// Null stands for an empty slot, and callers must also expect it in place of the visuals.
std::shared_ptr<presentation::HeroVisualsConfig> BattleSimulatorScreen::VisualsOf(const std::string& name) const {
    if (IsNoneName(name)) return nullptr;
    return m_heroVisuals->FindBySku(kHeroPrefix + name);
}

void BattleSimulatorScreen::LoadPortrait(BattleSimulatorHeroPill& pill) {
    const auto visuals = VisualsOf(pill.GetName());
    if (!visuals) return;
    // A copy of the name as it was when the load began. If the slot goes from one hero to another
    // before the first icon arrives, the late icon finds a different name and is dropped. The
    // captured Ref is tested too, since the pill may be gone by then.
    const std::string name = pill.GetName();
    ServiceLocator::Instance().Get<device::IAssetRefsService>()->LoadAssetAsync<engine::Sprite>(
        visuals->uiIconSmall,
        Bind(this, [pill = Ref<BattleSimulatorHeroPill>(&pill), name](const std::shared_ptr<engine::Sprite>& sprite) {
            // A slot that has since changed hands keeps its new portrait.
            if (pill && pill->GetName() == name) pill->SetPortrait(sprite);
        }));
}

// The kNone entry comes first and stands for no environment, which the config holds as null. As
// sceneId is only a position, adding or removing environments can make a stored value point at a
// different one.
void BattleSimulatorScreen::FillScenePill() {
    std::vector<std::string> scenes{BattleSimulatorHeroPill::kNone};
    for (const auto& [sku, config] : m_config->environmentVisualsDatabase()->environmentBySku) {
        scenes.push_back(sku);
    }
    m_scenePill->SetDropdown(scenes, m_config->sceneId);
    const std::string selection = m_scenePill->GetDropdownSelection();
    m_config->selectedEnvConfig = selection == BattleSimulatorHeroPill::kNone
                                      ? nullptr
                                      : m_config->environmentVisualsDatabase()->GetEnvironmentBySku(selection);
}

// Remembers the slot, because ApplyPrompt has no argument and writes to the one prompted last. All
// values are set before the panel is shown, so those of the previous slot never appear.
void BattleSimulatorScreen::ShowPrompt(BattleSimulatorHeroPill& pill) {
    m_promptedPill = &pill;
    m_prompt->ShowAliveRow(pill.AllowDead());
    m_prompt->PreselectHero(pill.GetName());
    m_prompt->SetLevelAndRank(pill.GetLevel(), pill.GetRank());
    m_prompt->SetAlive(false, true);
    if (pill.IsAlive()) m_prompt->SetAlive(true, true);
    m_prompt->Show(true);
}

void BattleSimulatorScreen::ApplyPrompt() {
    if (!m_promptedPill) return;
    // Both numbers are read before anything is written. A valid level with an invalid rank would
    // otherwise leave the slot half changed.
    const auto level = m_prompt->Level();
    const auto rank = m_prompt->Rank();
    // Rubbish in a field keeps the prompt open and the prefs as they were.
    if (!level || !rank) return;
    m_promptedPill->SetName(m_prompt->SelectedHeroName());
    // Has to follow SetName: the load looks up the slot's current name and later compares against
    // it.
    LoadPortrait(*m_promptedPill);
    m_promptedPill->SetLevel(*level);
    m_promptedPill->SetRank(*rank);
    m_promptedPill->SetAlive(m_prompt->isAlive());
    ClosePrompt();
    SaveAllPrefs();
}

void BattleSimulatorScreen::ClosePrompt() {
    m_prompt->Show(false);
}

// Writes the config's seed into the field on each opening, so a seed that was typed but not saved
// is discarded.
void BattleSimulatorScreen::ShowSettings() {
    m_settings->SetSeedText(std::to_string(m_config->seed));
    m_settings->Show(true);
}

// A seed that is not a whole number leaves the panel open and nothing stored. An empty field is
// accepted as seed 1.
void BattleSimulatorScreen::SaveSettings() {
    const auto seed = m_settings->Seed();
    if (!seed) return;
    m_config->seed = *seed;
    m_settings->Show(false);
    SaveAllPrefs();
}

// Changes only the name, so level, rank and alive state stay with the slot and are there again
// when the next hero is chosen. Just this slot is written, without the general settings.
void BattleSimulatorScreen::SetSlotToNone(BattleSimulatorHeroPill& pill) {
    pill.SetName(BattleSimulatorHeroPill::kNone);
    SavePill(pill);
    m_localPlayerPrefs->Save();
}

void BattleSimulatorScreen::ClearAllies() {
    for (const auto& pill : m_allyPills) {
        SetSlotToNone(*pill);
    }
}

void BattleSimulatorScreen::ClearEnemies() {
    for (const auto& pill : m_enemyPills) {
        SetSlotToNone(*pill);
    }
}

void BattleSimulatorScreen::OnSceneValueChanged(int index) {
    m_config->selectedEnvConfig =
        m_config->environmentVisualsDatabase()->GetEnvironmentBySku(m_scenePill->GetDropdownSelection());
    m_config->sceneId = index;
    SaveAllPrefs();
}

// Only sets the values; the caller must call Save on the prefs afterwards. That lets SaveAllPrefs
// write every slot and finish with a single save.
void BattleSimulatorScreen::SavePill(const BattleSimulatorHeroPill& pill) {
    auto& prefs = *m_localPlayerPrefs;
    const SlotPrefsKeys keys(pill);
    prefs.SetString(keys.sku, pill.GetName());
    prefs.SetInt(keys.level, pill.GetLevel());
    prefs.SetInt(keys.rank, pill.GetRank());
    prefs.SetInt(keys.alive, pill.IsAlive() ? 1 : 0);
}

void BattleSimulatorScreen::SaveAllPrefs() {
    for (const auto& pill : m_allHeroPills) {
        SavePill(*pill);
    }
    auto& prefs = *m_localPlayerPrefs;
    prefs.SetInt(PrefsKey::SceneId, m_config->sceneId);
    prefs.SetInt(PrefsKey::Seed, m_config->seed);
    prefs.SetBool(PrefsKey::MainLoop, m_config->isMainLoop);
    prefs.SetBool(PrefsKey::IdleBattle, m_config->isIdleBattle);
    prefs.SetBool(PrefsKey::PauseOnError, m_config->isPauseOnError);
    prefs.SetBool(PrefsKey::PauseOnStart, m_config->isPauseOnStart);
    prefs.SetBool(PrefsKey::ShowGridOnStart, m_config->isShowGridOnStart);
    prefs.SetBool(PrefsKey::ShowBlood, m_config->showBlood);
    prefs.SetInt(PrefsKey::Formation, m_config->formation);
    prefs.Save();
}

// Takes the slots and the scene from the widgets as they stand now. Reset has to come before the
// first hero is added, and the scene load comes last, when the config is complete.
void BattleSimulatorScreen::StartBattle() {
    if (m_loadingOverlay) m_loadingOverlay->SetActive(true);
    m_config->Reset();
    for (std::size_t i = 0; i < m_allyPills.size(); ++i) {
        const auto& pill = *m_allyPills[i];
        // Empty ally slots are left out, but the others keep their place because the slot number
        // comes from the pill's position. With heroes in pills 0 and 2 the allies go in as slots 1
        // and 3.
        if (pill.GetName() == BattleSimulatorHeroPill::kNone) continue;
        m_config->AddAlly(kHeroPrefix + pill.GetName(), pill.GetLevel(), pill.GetRank(), static_cast<int>(i) + 1,
                          pill.IsAlive());
    }
    for (std::size_t i = 0; i < m_enemyPills.size(); ++i) {
        const auto& pill = *m_enemyPills[i];
        const int slot = static_cast<int>(i) + 1;
        if (pill.GetName() == BattleSimulatorHeroPill::kNone) {
            // Unlike an ally, an empty enemy slot is still added, with no sku and marked as not
            // alive. The config thus gets one enemy entry per pill, in slot order.
            m_config->AddEnemy("", 1, 1, slot, false);
        } else {
            m_config->AddEnemy(kHeroPrefix + pill.GetName(), pill.GetLevel(), pill.GetRank(), slot, pill.IsAlive());
        }
    }
    const std::string selection = m_scenePill->GetDropdownSelection();
    m_config->selectedEnvConfig = selection == BattleSimulatorHeroPill::kNone
                                      ? nullptr
                                      : m_config->environmentVisualsDatabase()->GetEnvironmentBySku(selection);
    m_config->sceneId = m_scenePill->GetDropdownIndex();
    engine::SceneManager::LoadSceneAsync(kBattleScene, engine::LoadSceneMode::Single);
}

}  // namespace kinfolds::devtools
