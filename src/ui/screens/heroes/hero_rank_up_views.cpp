/*
 * Fills the widgets of the rank-up: a rank title in the rank's colours, a comparison of a hero
 * with itself one rank higher, and the slots for martyrs. SetRankInfo passes both heroes to
 * ShowPortrait, which also tints their titles, and then writes the numbers of the two sides. A
 * slot is filled by one of two Init methods that share Setup, and a click on it goes back to the
 * callback stored there. Single scene parts registered as optional are tested before use, while
 * required ones are used directly.
 */
#include "ui/screens/heroes/hero_rank_up_views.h"

#include "engine/render/effects/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text/text.h"
#include "foundation/text/string_utils.h"
#include "presentation/config/interface_visuals.h"
#include "state/content/content_service.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/text/qs_text.h"
#include "ui/utils/graphic_effects.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using engine::Color;

namespace {

// Keeps red, green and blue, so a gradient towards this end fades the colour without shifting its
// hue: (1, 0.5, 0, 1) becomes (1, 0.5, 0, 0).
Color Transparent(Color color) {
    color.a = 0;
    return color;
}

// Rounds before the cast, which alone would cut the fraction off: 99.6 is written from 100, not
// 99. Halves go away from zero. The value must be finite and fit 64 bits, as the cast is undefined
// otherwise.
std::string Whole(float value) {
    return foundation::StringUtils::FormatNumber(static_cast<int64_t>(std::round(value)), 0, true);
}

}  // namespace

void HeroRankUpTitleView::Describe(engine::Fields<HeroRankUpTitleView>& fields) {
    fields.Required("m_title", &HeroRankUpTitleView::m_title);
    fields.Optional("m_leftGradient", &HeroRankUpTitleView::m_leftGradient);
    fields.Optional("m_rightGradient", &HeroRankUpTitleView::m_rightGradient);
    fields.Optional("m_middleImage", &HeroRankUpTitleView::m_middleImage);
    fields.Optional("m_lines", &HeroRankUpTitleView::m_lines);
}

void HeroRankUpTitleView::SetTitle(const std::string& titleTid, Color gradientColor, Color linesColor) {
    m_title->Localise(titleTid);
    if (m_leftGradient) {
        // Clear and solid alternate here, and the right gradient takes them in the opposite order,
        // so the two mirror each other around the title.
        m_leftGradient->SetGradient(
            {Transparent(gradientColor), gradientColor, Transparent(gradientColor), gradientColor});
    }
    if (m_middleImage) m_middleImage->SetColor(gradientColor);
    if (m_rightGradient) {
        m_rightGradient->SetGradient(
            {gradientColor, Transparent(gradientColor), gradientColor, Transparent(gradientColor)});
    }
    for (const auto& line : m_lines) {
        line->SetColor(linesColor);
    }
}

void HeroRankUpInfoPanel::Describe(engine::Fields<HeroRankUpInfoPanel>& fields) {
    fields.Required("portrait", &HeroRankUpInfoPanel::portrait);
    fields.Required("rankTitle", &HeroRankUpInfoPanel::rankTitle);
    fields.Required("maxLevelText", &HeroRankUpInfoPanel::maxLevelText);
    fields.Required("powerText", &HeroRankUpInfoPanel::powerText);
    fields.Required("healthText", &HeroRankUpInfoPanel::healthText);
    fields.Required("defenseText", &HeroRankUpInfoPanel::defenseText);
    fields.Required("attackText", &HeroRankUpInfoPanel::attackText);
}

void HeroRankUpInfoView::Describe(engine::Fields<HeroRankUpInfoView>& fields) {
    fields.Required("m_leftPanel", &HeroRankUpInfoView::m_leftPanel);
    fields.Required("m_rightPanel", &HeroRankUpInfoView::m_rightPanel);
    fields.Optional("m_rankUpButton", &HeroRankUpInfoView::m_rankUpButton);
    fields.Required("m_closeButton", &HeroRankUpInfoView::m_closeButton);
}

void HeroRankUpInfoView::ShowPortrait(const HeroRankUpInfoPanel& panel, const UIHeroDTO& hero) {
    // The pill gets an object of its own, so clearing the selected mark does not reach the
    // caller's hero.
    auto portrait = std::make_shared<UIHeroSelectableDTO>(hero);
    portrait->selected = false;
    panel.portrait->Init(std::move(portrait));
    // The field is typed as the general pill, so the loop images and the selected group are
    // switched off just where the portrait turns out to be the selectable kind.
    if (const auto selectable = panel.portrait.As<SelectableHeroPill>()) {
        selectable->DisableLoopImages();
        selectable->DisableSelectedGroup();
    }
    // Without a visual config the title is left as it was.
    if (hero.rarityVisualConfig) {
        panel.rankTitle->SetTitle(hero.tidRank, hero.rarityVisualConfig->primaryColor,
                                  hero.rarityVisualConfig->secondaryColor);
    }
}

// Both heroes must carry stats, which are dereferenced below, and the second must already hold the
// raised rank, since the new level cap is worked out from it.
void HeroRankUpInfoView::SetRankInfo(const UIHeroDTO& hero, const UIHeroDTO& heroInNextRank) {
    ShowPortrait(m_leftPanel, hero);
    ShowPortrait(m_rightPanel, heroInNextRank);
    // For "90" and "120" this gives "90     <color=gain>120</color><br>". With last set, the line
    // break is left out but the colour tag is still closed.
    const auto line = [](const std::string& now, const std::string& next, bool last) {
        // The theme's green for gains: the plain named green is too dark to read on the panel.
        return now + "     <color=gain>" + next + (last ? "</color>" : "</color><br>");
    };
    const auto maxLevel = [](int rank) { return std::to_string(state::HeroContentService::GetMaxLevelPerRank(rank)); };
    const UIStatsDTO& now = *hero.stats;
    const UIStatsDTO& next = *heroInNextRank.stats;
    m_leftPanel.maxLevelText->SetText(maxLevel(hero.rank));
    m_leftPanel.powerText->SetText(Whole(now.power));
    m_leftPanel.healthText->SetText(Whole(now.hp));
    m_leftPanel.defenseText->SetText(Whole(now.defense));
    m_leftPanel.attackText->SetText(Whole(now.attack));
    m_rightPanel.maxLevelText->SetText(line(maxLevel(hero.rank), maxLevel(heroInNextRank.rank), false));
    m_rightPanel.powerText->SetText(line(Whole(now.power), Whole(next.power), false));
    m_rightPanel.healthText->SetText(line(Whole(now.hp), Whole(next.hp), false));
    m_rightPanel.defenseText->SetText(line(Whole(now.defense), Whole(next.defense), false));
    m_rightPanel.attackText->SetText(line(Whole(now.attack), Whole(next.attack), true));
}

void HeroRankUpInfoView::SetRankUpButtonCallback(Action action) {
    // In a view without this button the action is dropped.
    if (m_rankUpButton) m_rankUpButton->onClick.Add(this, std::move(action));
}

void HeroRankUpInfoView::SetCloseButtonCallback(Action action) {
    // Hides first, so the action finds the view already closed, and an action that shows it again
    // is not undone.
    m_closeButton->onClick.Add(this, [this, action = std::move(action)] {
        Hide();
        InvokeIfSet(action);
    });
}

void MartyrSlot::Describe(engine::Fields<MartyrSlot>& fields) {
    fields.Base<SelectableHeroPill>();
    fields.Optional("m_rarityElements", &MartyrSlot::m_rarityElements);
    fields.Optional("m_canvasGroup", &MartyrSlot::m_canvasGroup);
    fields.Optional("m_leftTrail", &MartyrSlot::m_leftTrail);
    fields.Optional("m_rightTrail", &MartyrSlot::m_rightTrail);
    fields.Optional("m_selectionEffect", &MartyrSlot::m_selectionEffect);
    fields.Optional("m_hidingAnimator", &MartyrSlot::m_hidingAnimator);
}

void MartyrSlot::Setup(int slotIndex, UIHeroSelectableDTOPtr hero, SlotCallback onClick, float alpha) {
    pillId = slotIndex;
    m_onSlotClicked = std::move(onClick);
    Init(std::move(hero), {}, false, "", false);
    // Written at each setup because a slot can change its kind: a placeholder at 0.25 has to
    // return to 1 when a martyr is put in.
    if (m_canvasGroup) m_canvasGroup->alpha = alpha;
}

void MartyrSlot::InitWithMartyr(int slotIndex, UIHeroSelectableDTOPtr hero, SlotCallback onClick) {
    Setup(slotIndex, std::move(hero), std::move(onClick), 1);
}

// Changes the passed object itself. The instance id is cleared so that the placeholder names no
// owned hero, so the caller must hand in an object that no hero list shares.
void MartyrSlot::InitWithSuggestedMartyr(int slotIndex, UIHeroSelectableDTOPtr hero, SlotCallback onClick) {
    hero->instanceId.clear();
    hero->selectable = true;
    // Read before the hero is moved into Setup, after which the pointer here is empty.
    const Color tint = hero->rarityVisualConfig ? hero->rarityVisualConfig->primaryColor : Color::White();
    Setup(slotIndex, std::move(hero), std::move(onClick), 0.25f);
    for (const auto& element : m_rarityElements) {
        element->SetColor(tint);
    }
}

void MartyrSlot::SetSize(engine::Vector2 size) {
    engine::RectTransform::Of(GetSceneObject()).SetSizeDelta(size);
}

void MartyrSlot::PlaySacrificeAnimation() {
    // Slot 0 takes the left trail and other indexes take the right one, including the initial -1
    // of a slot that was not set up.
    const auto& trail = pillId == 0 ? m_leftTrail : m_rightTrail;
    if (trail) trail->Replay();
    if (m_hidingAnimator) m_hidingAnimator->Hide();
}

void MartyrSlot::PlayMartyrSelectedAnimation() {
    if (m_selectionEffect) m_selectionEffect->Replay();
}

// Reverses the hide in PlaySacrificeAnimation. Setup makes no such call, so a slot reused after
// its sacrifice needs this one.
void MartyrSlot::ShowAgain() {
    if (m_hidingAnimator) m_hidingAnimator->Show();
}

void MartyrSlot::OnSelectButtonClick() {
    // An empty slot or an unselectable hero swallows the click. Placeholders get through because
    // InitWithSuggestedMartyr marks them selectable, which is how a click on an empty place
    // reaches the screen.
    if (!m_pillDTO || !m_pillDTO->selectable) return;
    // A copy, since the callback may rebuild the slots.
    if (const SlotCallback onClick = m_onSlotClicked) onClick(*this);
}

}  // namespace kinfolds::ui
