#include "ui/screens/battle/overlays/life_bars.h"

#include "battle/loops/loop_model.h"
#include "engine/assets/fields.h"
#include "engine/render/renderer.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/messaging/message_data.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "loops/main_loop/main_loop_controller_client.h"
#include "loops/main_loop/main_loop_service.h"
#include "loops/secondary/secondary_loops_service.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/framework/ui_service.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
namespace MessengerEvents = foundation::MessengerEvents;

void BattleLifeBar::Describe(Fields<BattleLifeBar>& fields) {
    fields.Required("m_slider", &BattleLifeBar::m_slider);
    fields.Required("m_animator", &BattleLifeBar::m_animator);
    fields.Required("m_allyColor", &BattleLifeBar::m_allyColor);
    fields.Required("m_enemyColor", &BattleLifeBar::m_enemyColor);
    fields.Optional("m_pointer", &BattleLifeBar::m_pointer);
    fields.Optional("m_pointerReach", &BattleLifeBar::m_pointerReach);
    fields.Optional("m_stem", &BattleLifeBar::m_stem);
    fields.Optional("m_stemDrop", &BattleLifeBar::m_stemDrop);
    fields.Optional("m_face", &BattleLifeBar::m_face);
    fields.Optional("m_faceRing", &BattleLifeBar::m_faceRing);
    fields.Optional("m_trail", &BattleLifeBar::m_trail);
    fields.Optional("m_trailHold", &BattleLifeBar::m_trailHold);
    fields.Optional("m_trailSpeed", &BattleLifeBar::m_trailSpeed);
    fields.Optional("m_trailLeast", &BattleLifeBar::m_trailLeast);
}

void BattleLifeBar::SetTeam(Team team) {
    m_team = team;
    Refresh();
}

void BattleLifeBar::Refresh() {
    const Color color = m_team == Team::Enemy ? m_enemyColor : m_allyColor;
    m_slider->FillRect()->GetComponent<Image>()->SetColor(color);
    for (const auto& part : {m_pointer, m_stem}) {
        if (!part) continue;
        if (const auto image = part->GetComponent<Image>()) image->SetColor(color);
    }
    if (m_faceRing) m_faceRing->SetColor(color);
}

void BattleLifeBar::ShowFace(const AssetReference& portrait) {
    if (!m_face || portrait.Address() == m_faceShown) return;
    m_faceShown = portrait.Address();
    m_face->SetObjectActive(false);
    if (portrait.Address().empty()) return;
    LoadSprite(this, portrait, [this, address = portrait.Address()](std::shared_ptr<Sprite> sprite) {
        // The bar may have gone on to another hero meanwhile.
        if (address != m_faceShown) return;
        m_face->SetSprite(std::move(sprite));
        m_face->SetObjectActive(true);
    });
}

void BattleLifeBar::SetValue(float value) {
    const float before = m_slider->Value();
    m_slider->SetValue(value);
    if (!m_trail) return;
    // A heal takes the pale part up with the fill and ends it, even one that falls short of where the pale part
    // reaches; each new loss holds it a moment longer where it stands.
    if (m_fresh ? value > before : value >= m_trailValue) {
        m_trailValue = value;
        m_trailWait = 0;
        m_fresh = false;
    } else {
        m_trailWait = m_trailHold;
        m_fresh = true;
    }
    ShowTrail();
}

void BattleLifeBar::StartAt(float value) {
    m_slider->SetValue(value);
    m_trailValue = m_slider->Value();
    m_trailWait = 0;
    m_fresh = false;
    if (m_trail) ShowTrail();
}

void BattleLifeBar::Update() {
    if (!m_trail || !m_shown || !m_fresh) return;
    if (m_trailWait > 0) {
        m_trailWait -= Time::UnscaledDeltaTime();
        return;
    }
    m_trailValue = std::max(m_slider->Value(), m_trailValue - m_trailSpeed * Time::UnscaledDeltaTime());
    m_fresh = m_trailValue > m_slider->Value();
    ShowTrail();
}

// The pale part is drawn over the fill, from where the life was down to where it is, and over at least the end of
// the fill: a blow too small to be seen on the bar still lights its end.
void BattleLifeBar::ShowTrail() {
    const float value = m_slider->Value();
    const float end = m_fresh ? Clamp01(m_trailValue) : value;
    const float start = m_fresh ? std::clamp(std::min(value, end - m_trailLeast), 0.0f, end) : value;
    m_trail->SetAnchors({start, 0}, {end, 1});
}

void BattleLifeBar::Show() {
    m_shown = true;
    m_animator->Show();
}

void BattleLifeBar::Hide() {
    m_shown = false;
    m_animator->Hide();
}

void BattleLifeBar::ShiftBy(float shift) {
    RectTransform::Of(GetSceneObject()).SetAnchoredPosition({shift, 0});
    if (!m_pointer) return;
    // The pointer keeps over the hero's head, wherever the bar has gone.
    const float under = std::clamp(-shift, -m_pointerReach, m_pointerReach);
    const bool apart = std::abs(shift) > m_pointerReach + 1;
    if (!m_pointerY) m_pointerY = m_pointer->AnchoredPosition().y;
    const Vector2 tip{-shift, apart ? *m_pointerY - m_stemDrop : *m_pointerY};
    m_pointer->SetAnchoredPosition(tip);
    if (!m_stem) return;
    m_showsStem = apart;
    m_stem->SetObjectActive(apart);
    if (!apart) return;
    // Both stand on the bottom of the bar: the stem runs from the pointer's middle up into the bar, at the end of the
    // bar nearest the head.
    const Vector2 foot = tip + Vector2{0, m_pointer->SizeDelta().y / 2};
    const Vector2 top{under, m_stemInto};
    const Vector2 along = top - foot;
    m_stem->SetAnchoredPosition(foot);
    m_stem->SetSizeDelta({m_stem->SizeDelta().x, glm::length(along)});
    m_stem->SetLocalRotation(Euler(0, 0, glm::degrees(std::atan2(-along.x, along.y))));
}

void BattleLifeBar::NotifyGetFromPool() {
    m_shown = false;
    m_animator->ForceHide(true);
    ShiftBy(0);
    // Until its manager says where its hero's life stands, a bar taken again starts whole, not where the last hero's
    // stood.
    StartAt(1);
}

void LifeBarsManager::Describe(Fields<LifeBarsManager>& fields) {
    fields.Required("m_lifeBarTemplate", &LifeBarsManager::m_lifeBarTemplate);
    fields.Required("m_autoHideDelaySecs", &LifeBarsManager::m_autoHideDelaySecs);
    fields.Optional("m_columnWidth", &LifeBarsManager::m_columnWidth);
    fields.Optional("m_columnBelow", &LifeBarsManager::m_columnBelow);
    fields.Optional("m_columnAbove", &LifeBarsManager::m_columnAbove);
    fields.Optional("m_columnBareAbove", &LifeBarsManager::m_columnBareAbove);
    fields.Optional("m_columnMaxShift", &LifeBarsManager::m_columnMaxShift);
    fields.Optional("m_columnHeadClear", &LifeBarsManager::m_columnHeadClear);
    fields.Optional("m_columnFaceOut", &LifeBarsManager::m_columnFaceOut);
    fields.Optional("m_shiftSpeed", &LifeBarsManager::m_shiftSpeed);
    fields.Optional("m_hiddenAcross", &LifeBarsManager::m_hiddenAcross);
    fields.Optional("m_hiddenUpright", &LifeBarsManager::m_hiddenUpright);
    fields.Optional("m_hiddenHoldSecs", &LifeBarsManager::m_hiddenHoldSecs);
}

LifeBarsManager::LifeBarsManager()
    : BattleOverlay({MessengerEvents::EnemiesAmountChanged, MessengerEvents::HeroHpChanged}) {}

void LifeBarsManager::Show(int loopId) {
    m_loopId = loopId;
    m_showsMainLoop = false;
    m_repopulateNeeded = true;
    LoadCheats();
    ResetLifeBars();
    SetObjectActive(true);
}

void LifeBarsManager::ShowMainLoop() {
    Show(0);
    m_showsMainLoop = true;
}

std::shared_ptr<loops::LoopClientControllerBase> LifeBarsManager::ShownController() const {
    if (!m_showsMainLoop) return m_secondaryLoopsService->GetLoopById(m_loopId);
    return m_mainLoopService->HasMainLoopController() ? m_mainLoopService->GetMainLoopController() : nullptr;
}

void LifeBarsManager::LoadCheats() {
    m_showAllyLifeBars = IsCheatSwitchOn(kAllyLifeBarsKey);
    m_showEnemyLifeBars = IsCheatSwitchOn(kEnemyLifeBarsKey);
}

void LifeBarsManager::ResetLifeBars() {
    m_lifeBarPool.ReturnAll();
    m_lifeBarsByHeroId.clear();
    m_inactivityTimer.clear();
    m_shifts.clear();
    m_spread.Arrange({}, {});
}

Ref<BattleLifeBar> LifeBarsManager::CreateLifeBar() {
    return Instantiate(m_lifeBarTemplate, &GetTransform());
}

void LifeBarsManager::LateUpdate() {
    // Before the first Show there is no loop to ask for.
    if (m_loopId == 0 && !m_showsMainLoop) return;

    // Making a loop live replaces its controller some frames later, once its environment has loaded.
    const auto controller = ShownController();
    if (m_repopulateNeeded || controller != m_loopController.lock()) {
        if (!controller || !controller->GetLoopModel()) return;
        m_loopController = controller;
        RepopulateLifeBars();
        m_repopulateNeeded = false;
    }

    const DateTime now = DateTime::Now();
    ShowHeroesInFrontOfOthers(now);
    std::vector<ColumnSpread::Column> columns;
    for (const auto& listed : m_heroes) {
        if (const auto hero = listed.lock()) UpdateBarOf(*hero, now, columns);
    }
    SpreadBars(columns);
}

void LifeBarsManager::UpdateBarOf(const loops::HeroBattleInstanceClient& hero, DateTime now,
                                  std::vector<ColumnSpread::Column>& columns) {
    const Vector2 size = RectTransform::Of(GetSceneObject()).Size();
    const Ref<Transform> anchor = hero.GetHeroLifeBarAnchor();
    // A hero out of sight, as one not yet landed, has no head for the others' bars to keep clear of.
    const bool inSight = hero.heroView && hero.heroView->isVisible();
    const auto entry = m_lifeBarsByHeroId.find(hero.battleId);
    if (entry == m_lifeBarsByHeroId.end() || !entry->second->GetSceneObject().ActiveSelf()) {
        if (hero.isDead || !anchor || !inSight) return;
        if (const std::optional<Vector2> point = ViewportPointOf(*LifeBarPointOf(hero))) {
            columns.push_back({.id = hero.battleId, .point = *point * size, .ally = hero.IsAlly(), .fixed = true});
        }
        return;
    }

    BattleLifeBar& bar = *entry->second;
    if (!anchor) return bar.Hide();
    const std::optional<Vector2> point = PlaceOver(bar, *LifeBarPointOf(hero));
    const auto timer = m_inactivityTimer.find(hero.battleId);
    if (timer != m_inactivityTimer.end() && now > timer->second) bar.Hide();
    const Ref<DamageFeedbackManager> numbers = m_uiService->damageFeedbackManager();
    // A fallen hero's empty bar goes with the number of the blow that felled it, rather than standing over a body on
    // the ground, or over nobody once the camera has moved on; meanwhile it pushes no living hero's bar aside.
    if (hero.isDead) {
        if (bar.shown() && !(numbers && numbers->HasNumbersOver(hero.battleId))) bar.Hide();
        return;
    }
    if (!point || (!bar.shown() && !inSight)) return;
    columns.push_back({.id = hero.battleId,
                       .point = *point * size,
                       .ally = hero.IsAlly(),
                       .numbers = !numbers || numbers->HasNumbersOver(hero.battleId),
                       .fixed = !bar.shown()});
}

namespace {

// How much of the figure behind another must be covered for it to count as hidden by it.
constexpr float kMostOfAFigure = 0.5f;
// How far aside from its place, in world units, a figure drawn apart from another's stands for the two to have stood
// on one spot.
constexpr float kSetApart = 0.35f;

// The share of the back figure's box that the front one's covers.
float ShareCovered(const Rect& back, const Rect& front) {
    const Vector2 overlap = glm::max(glm::min(back.Max(), front.Max()) - glm::max(back.min, front.min), Vector2(0));
    const float area = back.size.x * back.size.y;
    return area > 0 ? overlap.x * overlap.y / area : 0;
}

}  // namespace

// From its feet up to its head, and as wide as the figure at rest is across, measured at its feet: two points more to
// work out, as every hero's box is worked out in every frame.
std::optional<Rect> LifeBarsManager::FigureBoxOf(const loops::HeroBattleInstanceClient& hero, Vector2 head,
                                                 Vector2 feet, Vector2 size) const {
    const Ref<Renderer> figure = hero.heroView->heroRenderer;
    if (!figure) return std::nullopt;
    const Vector3 extent = figure->WorldBounds().Size();
    const float across = std::max(extent.x, extent.z) / 2;
    const Vector3 ground = FeetPointOf(hero, *hero.GetHeroTransform());
    const std::optional<Vector2> alongX = ViewportPointOf(ground + Vector3(across, 0, 0));
    const std::optional<Vector2> alongZ = ViewportPointOf(ground + Vector3(0, 0, across));
    if (!alongX || !alongZ) return std::nullopt;
    // Whichever way the camera looks along the ground, the two steps across the picture make up one step sideways.
    const float half = std::hypot(alongX->x * size.x - feet.x, alongZ->x * size.x - feet.x);
    return Rect::FromCorners({std::min(head.x, feet.x) - half, std::min(head.y, feet.y)},
                             {std::max(head.x, feet.x) + half, std::max(head.y, feet.y)});
}

void LifeBarsManager::ShowHeroesInFrontOfOthers(DateTime now) {
    if (m_hiddenAcross <= 0 || m_hiddenUpright <= 0) return;
    // A hero is seen at its head and at its feet: a flying hero over another's spot, or one in the middle of a leap,
    // hides the other though their heads stand apart in the picture. One standing further back is hidden too where
    // most of its figure stands behind the figure in front, though both heads show: a small hero behind a wide one.
    struct Figure {
        int id;
        Vector2 head;
        Vector2 feet;
        std::optional<Rect> box;
    };
    std::vector<Figure> figures;
    // A figure drawn aside from its place stands on another's spot: its bar, and its face, stay up as well.
    std::vector<int> setApart;
    const Vector2 size = RectTransform::Of(GetSceneObject()).Size();
    for (const auto& listed : m_heroes) {
        const auto hero = listed.lock();
        // A hero not yet landed, or out of sight, hides nobody.
        if (!hero || hero->isDead || !hero->heroView || !hero->heroView->isVisible()) continue;
        const Ref<Transform> anchor = hero->GetHeroLifeBarAnchor();
        const Ref<Transform> feet = hero->GetHeroTransform();
        if (!anchor || !feet || !m_lifeBarsByHeroId.contains(hero->battleId)) continue;
        const std::optional<Vector2> head = ViewportPointOf(*LifeBarPointOf(*hero));
        const std::optional<Vector2> ground = ViewportPointOf(FeetPointOf(*hero, *feet));
        if (!head || !ground) continue;
        if (glm::length(hero->heroView->drawnShift()) > kSetApart) setApart.push_back(hero->battleId);
        figures.push_back(
            {hero->battleId, *head * size, *ground * size, FigureBoxOf(*hero, *head * size, *ground * size, size)});
    }
    const DateTime until = now + TimeSpan::FromSeconds(m_hiddenHoldSecs);
    const auto keepUp = [&](int id) {
        BattleLifeBar& bar = *m_lifeBarsByHeroId.at(id);
        if (!bar.shown()) bar.Show();
        DateTime& hides = m_inactivityTimer[id];
        hides = std::max(hides, until);
    };
    const auto near = [&](Vector2 a, Vector2 b) {
        const Vector2 apart = glm::abs(a - b);
        return apart.x < m_hiddenAcross && apart.y < m_hiddenUpright;
    };
    // The one whose feet stand higher in the picture stands further back, and is drawn behind.
    const auto behind = [](const Figure& a, const Figure& b) {
        if (!a.box || !b.box) return false;
        const bool aBack = a.feet.y > b.feet.y;
        return ShareCovered(aBack ? *a.box : *b.box, aBack ? *b.box : *a.box) > kMostOfAFigure;
    };
    for (const int id : setApart) {
        keepUp(id);
    }
    for (size_t i = 0; i < figures.size(); ++i) {
        for (size_t j = i + 1; j < figures.size(); ++j) {
            if (!near(figures[i].head, figures[j].head) && !near(figures[i].feet, figures[j].feet) &&
                !behind(figures[i], figures[j]))
                continue;
            keepUp(figures[i].id);
            keepUp(figures[j].id);
        }
    }
}

// Each bar slides to its place rather than jumping, since the places change whenever a hero comes or goes.
void LifeBarsManager::SpreadBars(const std::vector<ColumnSpread::Column>& columns) {
    m_spread.Arrange(columns, {.width = m_columnWidth,
                               .below = m_columnBelow,
                               .above = m_columnAbove,
                               .bareAbove = m_columnBareAbove > 0 ? m_columnBareAbove : m_columnAbove,
                               .maxShift = m_columnMaxShift,
                               .headClear = m_columnHeadClear,
                               .faceOut = m_columnFaceOut});
    const float step = m_shiftSpeed * Time::UnscaledDeltaTime();
    for (auto& [id, bar] : m_lifeBarsByHeroId) {
        float& shift = m_shifts[id];
        const float target = m_spread.ShiftOf(id);
        shift = bar->shown() ? std::clamp(target, shift - step, shift + step) : shift;
        const bool stemmed = bar->showsStem();
        bar->ShiftBy(shift);
        // A bar that has gone aside is drawn under the others, so that its stem passes under their faces.
        if (bar->showsStem() && !stemmed) bar->GetTransform().SetAsFirstSibling();
    }
    std::erase_if(m_shifts, [&](const auto& entry) { return !m_lifeBarsByHeroId.contains(entry.first); });
}

float LifeBarsManager::ShiftOf(int battleId) const {
    const auto found = m_shifts.find(battleId);
    return found == m_shifts.end() ? 0 : found->second;
}

Ref<BattleLifeBar> LifeBarsManager::ShownBarOf(int battleId) const {
    const auto found = m_lifeBarsByHeroId.find(battleId);
    if (found == m_lifeBarsByHeroId.end() || !found->second->shown()) return {};
    return found->second;
}

void LifeBarsManager::RepopulateLifeBars() {
    const auto controller = m_loopController.lock();
    if (!controller) return;

    m_heroes.clear();
    std::set<int> presentIds;
    for (const battle::HeroPtr& hero : controller->GetLoopModel()->allHeroes()) {
        m_heroes.push_back(loops::AsClient(hero));
        presentIds.insert(hero->battleId);
        if (!(hero->IsAlly() ? m_showAllyLifeBars : m_showEnemyLifeBars)) continue;
        Ref<BattleLifeBar>& bar = m_lifeBarsByHeroId[hero->battleId];
        if (!bar) {
            bar = m_lifeBarPool.Get();
            bar->StartAt(Clamp01(hero->GetCurrentHpAsPercentage()));
        }
        bar->SetTeam(hero->IsAlly() ? BattleLifeBar::Team::Ally : BattleLifeBar::Team::Enemy);
        if (const auto client = loops::AsClient(hero); client && client->heroConfig) {
            bar->ShowFace(client->heroConfig->GetBarFace());
        }
    }
    std::erase_if(m_lifeBarsByHeroId, [&](const auto& entry) {
        if (presentIds.contains(entry.first)) return false;
        m_lifeBarPool.Return(entry.second);
        m_inactivityTimer.erase(entry.first);
        return true;
    });
}

void LifeBarsManager::OnHpChanged(int battleId, float hpNormalized) {
    const auto entry = m_lifeBarsByHeroId.find(battleId);
    if (entry == m_lifeBarsByHeroId.end()) return;
    entry->second->SetValue(hpNormalized);
    entry->second->Show();
    m_inactivityTimer[battleId] = DateTime::Now() + TimeSpan::FromSeconds(m_autoHideDelaySecs);
}

// The main loop fights on in the background, with the same battle ids.
bool LifeBarsManager::IsInShownLoop(const loops::HeroBattleInstanceClient& hero) const {
    const auto controller = m_loopController.lock();
    return controller && hero.loopModel().get() == controller->GetLoopModel();
}

void LifeBarsManager::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) {
    if (eventName == MessengerEvents::EnemiesAmountChanged) {
        m_repopulateNeeded = m_loopId != 0 || m_showsMainLoop;
    } else if (const auto* change = data.TryAs<foundation::HeroHpChange>(); change && IsInShownLoop(*change->hero)) {
        OnHpChanged(change->hero->battleId, Clamp01(change->hero->GetCurrentHpAsPercentage()));
    }
}

void LifeBarUI::StyleData::Describe(Fields<StyleData>& fields) {
    fields.Optional("nameColor", &StyleData::nameColor);
    fields.Optional("fillColor", &StyleData::fillColor);
    fields.Optional("frameColor", &StyleData::frameColor);
}

void LifeBarUI::Describe(Fields<LifeBarUI>& fields) {
    fields.Optional("m_fill", &LifeBarUI::m_fill);
    fields.Required("m_frame", &LifeBarUI::m_frame);
    fields.Optional("m_name", &LifeBarUI::m_name);
    fields.Optional("m_deathIcon", &LifeBarUI::m_deathIcon);
    fields.Optional("m_playerStyle", &LifeBarUI::m_playerStyle);
    fields.Optional("m_allyStyle", &LifeBarUI::m_allyStyle);
    fields.Optional("m_enemyStyle", &LifeBarUI::m_enemyStyle);
}

LifeBarUI::Style LifeBarUI::GetStyleFromHeroType(battle::HeroType heroType) {
    if (heroType == battle::HeroType::Player) return Style::Player;
    return heroType == battle::HeroType::Enemy ? Style::Enemy : Style::Ally;
}

void LifeBarUI::SetLifePercentage(float percentage) {
    if (!m_fill) return;
    if (m_deathIcon) m_deathIcon->SetEnabled(percentage <= 0);
    m_fill->GetTransform().SetLocalScale({Clamp01(percentage), 1, 1});
}

void LifeBarUI::SetName(const std::string& name) {
    if (!m_name) return;
    if (!m_templateName) m_templateName = m_name->GetText();
    m_name->SetText(name);
}

void LifeBarUI::ResetName() {
    if (m_templateName) SetName(*m_templateName);
}

void LifeBarUI::SetStyle(Style style) {
    const StyleData& colors = style == Style::Enemy ? m_enemyStyle : style == Style::Ally ? m_allyStyle : m_playerStyle;
    if (m_fill) m_fill->SetColor(colors.fillColor);
    m_frame->SetColor(colors.frameColor);
    if (m_name) m_name->SetColor(colors.nameColor);
}

}  // namespace kinfolds::ui
