/*
 * Paints one hero's card from a status snapshot and turns a tap on it into a cast request.
 * UpdateBattleData fills in the pictures, colours and bars, then UpdatePortraitState picks the
 * state that fits the hero. The states answer through setters that mostly store flags, and Update
 * turns those flags into motion frame by frame. Two public flags, isAbilityStateUsable and
 * moveToEnqueuedState, carry news the other way: a state's timer changes them, and the next status
 * update reads them. SetUp has to run before the first UpdateBattleData, which uses the controller
 * and the state machine without a check.
 */
#include "ui/screens/battle/portraits/hero_interactable_portrait.h"

#include "base/frame_time.h"
#include "engine/animation/tween_animation.h"
#include "engine/assets/fields.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "presentation/config/hero_visuals_config.h"
#include "presentation/config/interface_visuals.h"
#include "ui/animation/show_hide_animator.h"
#include "ui/screens/battle/battle_screen_controller.h"
#include "ui/utils/graphic_effects.h"
#include "ui/widgets/tutorial_ids.h"
#include "ui/widgets/tutorial_ui_element.h"
#include "ui/widgets/widget_utils.h"

namespace kinfolds::ui {

using namespace engine;
using Portrait = HeroInteractablePortrait;

namespace {

// Takes the bottom colour first, while Gradient4 is given the top pair first; mind the order when
// adding a call.
void SetGradient(UIGradient& gradient, Color bottom, Color top) {
    gradient.SetValues(Gradient4(top, top, bottom, bottom));
}

}  // namespace

void TweenSliderTo(Slider& slider, float value, float seconds) {
    Tweens::Kill(slider);
    if (slider.Value() == value) return;
    Tweens::Value(slider, slider.Value(), value, seconds, [&slider](float step) { slider.SetValue(step); }).Play();
}

void Portrait::Describe(Fields<Portrait>& fields) {
    fields.Optional("m_enqueuedCooldown", &Portrait::m_enqueuedCooldown);
    fields.Required("m_button", &Portrait::m_button);
    fields.Required("m_abilityLaunchPS", &Portrait::m_abilityLaunchPS);
    fields.Required("m_positionTween", &Portrait::m_positionTween);
    fields.Required("m_portraitImage", &Portrait::m_portraitImage);
    fields.Required("m_expandibleAnimator", &Portrait::m_expandibleAnimator);
    fields.Required("m_abilityPortraitImage", &Portrait::m_abilityPortraitImage);
    fields.Required("m_portraitUIFX", &Portrait::m_portraitUIFX);
    fields.Required("m_portraitTopGradient", &Portrait::m_portraitTopGradient);
    fields.Required("m_outerBG", &Portrait::m_outerBG);
    fields.Required("m_outerBGUIFX", &Portrait::m_outerBGUIFX);
    fields.Required("m_innerBG", &Portrait::m_innerBG);
    fields.Required("m_innerBGColorFX", &Portrait::m_innerBGColorFX);
    fields.Required("m_innerBGGradient", &Portrait::m_innerBGGradient);
    fields.Required("m_extensibleBGGradient", &Portrait::m_extensibleBGGradient);
    fields.Required("m_halfTriangleBG", &Portrait::m_halfTriangleBG);
    fields.Required("m_halfTriangleBGUIFX", &Portrait::m_halfTriangleBGUIFX);
    fields.Required("m_glowBackground", &Portrait::m_glowBackground);
    fields.Required("m_shineGO", &Portrait::m_shineGO);
    // May be absent, so ShowReadyMark tests it for null. The Required parts are used without such
    // a test.
    fields.Optional("m_readyMark", &Portrait::m_readyMark);
    fields.Required("m_roleIcon", &Portrait::m_roleIcon);
    fields.Required("m_roleIconUIFX", &Portrait::m_roleIconUIFX);
    fields.Required("m_levelLabel", &Portrait::m_levelLabel);
    fields.Required("m_lifeSlider", &Portrait::m_lifeSlider);
    fields.Required("m_lifeSliderAnimation", &Portrait::m_lifeSliderAnimation);
    fields.Required("m_abilitySlider", &Portrait::m_abilitySlider);
    fields.Required("m_abilityInCooldownEffectSetup", &Portrait::m_abilityInCooldownEffectSetup);
    fields.Required("m_abilityReadyEffectSetup", &Portrait::m_abilityReadyEffectSetup);
    fields.Required("m_deadEffectSetup", &Portrait::m_deadEffectSetup);
    fields.Required("m_tutorialUIElement", &Portrait::m_tutorialUIElement);
    fields.Operation("OnPortraitClick", &Portrait::OnPortraitClick);
}

void Portrait::SetUp(std::shared_ptr<ISecLoopsBattleScreenController> controller) {
    m_controller = std::move(controller);
    m_fsm = std::make_unique<HeroInteractablePortraitFSM>(*this);
    SetGlowBGActive(false);
    isAbilityStateUsable = true;
}

void Portrait::UpdateBattleData(const foundation::HeroStatusData& heroData,
                                std::function<void(int)> onClickAbilityPortrait) {
    // Set before UpdatePortraitState, which may fire a queued tap at once and sends this slot with
    // it.
    m_heroSlot = heroData.battleSlot;
    SetObjectActive(true);
    // Without visuals for the sku, the card keeps the pictures it has.
    if (const auto visuals = m_controller->GetHeroVisualsConfig(heroData.sku)) SetPortrait(*visuals);
    SetPortraitRankColor(m_controller->GetHeroRarityConfig(heroData.rankSku));
    SetRoleIcon(m_controller->GetRoleVisualsConfig(heroData.roleSku));
    SetLevel(heroData.level);
    UpdateLifeBar(heroData.lifePercentage);
    UpdateAbilityBar(heroData.abilityCooldownPercentage);
    UpdatePortraitState(heroData);
    SetTutorialUIElementId(heroData.sku);
    // Cleared at each update, or the handlers would pile up and one tap would ask for several
    // casts.
    onClickPortrait.Clear();
    onClickPortrait.AddUnowned(std::move(onClickAbilityPortrait));
}

// The first branch that fits wins, so death overrides everything. A hero in mid-cast shows as
// performing only until that state's timer clears isAbilityStateUsable; after that the later
// branches decide, though the cast still goes on. The flag comes back with the first status in
// which the hero no longer performs, ready for the next cast.
void Portrait::UpdatePortraitState(const foundation::HeroStatusData& heroData) {
    if (!heroData.isPerformingAbility) isAbilityStateUsable = true;

    if (heroData.lifePercentage <= 0) {
        m_fsm->SwitchState<DeadState>();
    } else if (heroData.isPerformingAbility && isAbilityStateUsable) {
        m_fsm->SwitchState<AbilityPerformingState>();
    } else if (!heroData.canAbilityBePerform) {
        m_fsm->SwitchState<AbilityCooldownState>();
    } else if (heroData.isInCorrectStateToPerformAbility) {
        // Read before the switch, since afterwards the machine is no longer in the enqueued state.
        // The flag is dropped so that this tap is not queued a second time, and the click comes
        // last because OnPortraitClick looks at the state to decide what a tap does.
        const bool tapWasQueued = m_fsm->IsIn<AbilityEnqueuedState>();
        if (tapWasQueued) moveToEnqueuedState = false;
        m_fsm->SwitchState<AbilityReadyState>();
        if (tapWasQueued) OnPortraitClick();
    } else if (moveToEnqueuedState) {
        m_fsm->SwitchState<AbilityEnqueuedState>();
    } else {
        m_fsm->SwitchState<AbilityBlockedState>();
    }
}

// Casts nothing itself: it passes the slot to the handler, or, while the ability is blocked,
// leaves a note that the next UpdatePortraitState turns into the enqueued state. The check is for
// a tap that comes before SetUp.
void Portrait::OnPortraitClick() {
    if (!m_fsm) return;
    if (m_fsm->IsIn<AbilityReadyState>() || m_fsm->IsIn<AbilityEnqueuedState>()) onClickPortrait.Invoke(m_heroSlot);
    if (m_fsm->IsIn<AbilityBlockedState>()) moveToEnqueuedState = true;
}

void Portrait::Clear() {
    m_lifeSlider->SetValue(0);
    // Killed before the value is set, or a running tween would move the bar away from 0 again.
    Tweens::Kill(*m_lifeSliderAnimation);
    m_lifeSliderAnimation->SetValue(0);
    // With these addresses forgotten, ShowPicture loads even the same picture anew, and a load
    // still under way for them is dropped when it arrives.
    m_currentRole = m_largePortrait = {};
}

void Portrait::UpdateLifeBar(float percentage) {
    m_lifeSlider->SetValue(percentage);
    TweenSliderTo(*m_lifeSliderAnimation, percentage, TIME_HP_BAR_ANIMATION);
}

void Portrait::UpdateAbilityBar(float percentage) {
    m_abilitySlider->SetValue(percentage);
}

void Portrait::SetLevel(int level) {
    m_levelLabel->SetText(std::to_string(level));
}

void Portrait::ShowPicture(const Ref<Image>& image, AssetReference& shown, const AssetReference& picture) {
    if (picture.Address().empty() || picture.Address() == shown.Address()) return;
    // Recorded before the load starts, so that further updates during the load do not ask again,
    // and so that the callback can tell whether it is still wanted: if B is asked for while A
    // loads, A finds B here and is dropped. The callback keeps a reference to `shown`, which must
    // therefore be a member and not a local.
    shown = picture;
    LoadSprite(this, picture, [image, &shown, address = picture.Address()](std::shared_ptr<Sprite> sprite) {
        // The portrait may have gone on to another hero meanwhile.
        if (shown.Address() != address) return;
        image->SetSprite(std::move(sprite));
        image->SetObjectActive(true);
    });
}

void Portrait::SetPortrait(const presentation::HeroVisualsConfig& visuals) {
    ShowPicture(m_portraitImage, m_smallPortrait, visuals.GetUIIcon(presentation::IconSize::Small));
    ShowPicture(m_abilityPortraitImage, m_largePortrait, visuals.GetUIIcon(presentation::IconSize::Ability));
}

void Portrait::SetPortraitRankColor(const presentation::HeroRarityConfig& rarity) {
    const Color base = rarity.baseColor;
    const Color darker = rarity.darkerColor;
    // Stores the new pair and compares the old one in a single step. Before the first call the
    // optional is empty and equals no pair, so the first colours are always applied.
    if (std::exchange(m_rankColors, std::pair(base, darker)) == std::pair(base, darker)) return;
    m_outerBG->SetColor(base);
    m_halfTriangleBG->SetColor(darker);
    SetGradient(*m_innerBGGradient, base, darker);
    SetGradient(*m_extensibleBGGradient, base.WithAlpha(0.9f), darker);
    SetGradient(*m_portraitTopGradient, base.WithAlpha(0), base.WithAlpha(0.5f));
}

void Portrait::SetRoleIcon(const presentation::RoleVisualsConfig& role) {
    m_roleIcon->SetColor(role.GetUIColor());
    ShowPicture(m_roleIcon, m_currentRole, role.GetUIIcon());
}

void Portrait::SetTutorialUIElementId(const std::string& heroSku) {
    std::string id = tutorial_ids::BattlePortrait.Make(heroSku);
    // An inactive element is passed over, but each UpdateBattleData tries again, so it gets its id
    // at the first update that finds it active.
    if (m_tutorialUIElement->IsActiveAndEnabled() && m_tutorialUIElement->id() != id) {
        m_tutorialUIElement->SetId(std::move(id));
    }
}

// The mark depends on this and on SetButtonInteractable, so both refresh it and may be called in
// either order.
void Portrait::SetShineActive(bool active) {
    m_shineGO->SetActive(active);
    m_shining = active;
    ShowReadyMark();
}

void Portrait::SetButtonInteractable(bool interactable) {
    m_button->SetInteractable(interactable);
    m_interactable = interactable;
    ShowReadyMark();
}

// Only while a tap would cast: a queued tap keeps the shine but takes no other.
void Portrait::ShowReadyMark() {
    if (m_readyMark) m_readyMark->SetActive(m_shining && m_interactable);
}

void Portrait::SetColorFX(const UIColorFX::Setup& setup) {
    for (const auto& effect : {m_portraitUIFX, m_outerBGUIFX, m_halfTriangleBGUIFX, m_roleIconUIFX, m_innerBGColorFX}) {
        effect->Apply(setup);
    }
}

void Portrait::LaunchAbilityFX() {
    for (const auto& tween : m_abilityLaunchPS->GetComponents<TweenAnimation>()) {
        tween->Restart();
    }
}

void Portrait::Update() {
    // The states run first, so that a flag they change takes effect in this same frame.
    if (m_fsm) m_fsm->Update();
    UpdateRaise();
    m_expandPortraitActive ? m_expandibleAnimator->Show() : m_expandibleAnimator->Hide();
}

void Portrait::UpdateRaise() {
    const float step = m_positionTweenActive ? Time::DeltaTime() : -Time::DeltaTime();
    const float time = std::clamp(m_positionTweenValue + step, 0.0f, m_positionTween->duration);
    // At either end the clamped time stops changing, and the tweens are left alone.
    if (std::exchange(m_positionTweenValue, time) == time) return;
    for (const auto& tween : m_positionTween->GetComponents<TweenAnimation>()) {
        tween->GetTween().Goto(time);
    }
}

}  // namespace kinfolds::ui
