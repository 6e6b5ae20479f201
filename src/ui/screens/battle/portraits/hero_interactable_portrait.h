#pragma once

#include "engine/assets/assets.h"
#include "foundation/messaging/message_data.h"
#include "ui/screens/battle/portraits/portrait_states.h"
#include "ui/utils/ui_color_fx.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

class ISecLoopsBattleScreenController;
class UIGradient;

// Lets a bar trail behind another: it leaves where it is for `value`, and arrives after that many seconds.
void TweenSliderTo(engine::Slider& slider, float value, float seconds);

// An ally's picture, level, life and ability charge, and the button that casts the ability. A small state machine,
// driven by the hero's status, decides how it looks and what a tap does.
class HeroInteractablePortrait : public engine::Component {
public:
    using OnClickAbilityPortrait = Event<int>;

    static constexpr float TIME_HP_BAR_ANIMATION = 0.6f;

    static void Describe(engine::Fields<HeroInteractablePortrait>& fields);

    void SetUp(std::shared_ptr<ISecLoopsBattleScreenController> controller);
    // The handler, which gets the hero's battle slot, replaces all earlier ones. Bind it to its owner.
    void UpdateBattleData(const foundation::HeroStatusData& heroData, std::function<void(int)> onClickAbilityPortrait);
    void UpdatePortraitState(const foundation::HeroStatusData& heroData);
    void OnPortraitClick();
    void Clear();

    void UpdateLifeBar(float percentage);
    void UpdateAbilityBar(float percentage);
    void SetLevel(int level);
    void SetPortrait(const presentation::HeroVisualsConfig& visuals);
    void SetPortraitRankColor(const presentation::HeroRarityConfig& rarity);
    void SetRoleIcon(const presentation::RoleVisualsConfig& role);
    void SetTutorialUIElementId(const std::string& heroSku);

    // For the states.
    void SetButtonInteractable(bool interactable);
    void SetGlowBGActive(bool active) { m_glowBackground->SetActive(active); }
    // The shine runs while the ability is charged; a mark over the card says in words when it waits for a tap.
    void SetShineActive(bool active);
    void SetColorFX(const UIColorFX::Setup& setup);
    void LaunchAbilityFX();
    void SetPositionTweenActive(bool active) { m_positionTweenActive = active; }
    void SetExpandPortraitActive(bool active) { m_expandPortraitActive = active; }
    float enqueuedCooldown() const { return m_enqueuedCooldown; }
    const UIColorFX::Setup& abilityInCooldownEffectSetup() const { return m_abilityInCooldownEffectSetup; }
    const UIColorFX::Setup& abilityReadyEffectSetup() const { return m_abilityReadyEffectSetup; }
    const UIColorFX::Setup& deadEffectSetup() const { return m_deadEffectSetup; }

    // False from when a cast has been shown in full until the hero has finished it.
    bool isAbilityStateUsable = true;
    // Whether a tap is queued.
    bool moveToEnqueuedState = false;
    OnClickAbilityPortrait onClickPortrait;

private:
    void Update() override;
    void UpdateRaise();
    // Loads the picture unless it is the one that is `shown`.
    void ShowPicture(const engine::Ref<engine::Image>& image, engine::AssetReference& shown,
                     const engine::AssetReference& picture);

    float m_enqueuedCooldown = 3;
    engine::Ref<engine::Button> m_button;
    // This and the next stand for all the tween animations of their objects.
    engine::Ref<engine::TweenAnimation> m_abilityLaunchPS;
    engine::Ref<engine::TweenAnimation> m_positionTween;
    engine::Ref<engine::Image> m_portraitImage;
    engine::Ref<ShowHideAnimator> m_expandibleAnimator;
    engine::Ref<engine::Image> m_abilityPortraitImage;
    engine::Ref<UIColorFX> m_portraitUIFX;
    engine::Ref<UIGradient> m_portraitTopGradient;
    engine::Ref<engine::Image> m_outerBG;
    engine::Ref<UIColorFX> m_outerBGUIFX;
    engine::Ref<engine::Image> m_innerBG;
    engine::Ref<UIColorFX> m_innerBGColorFX;
    engine::Ref<UIGradient> m_innerBGGradient;
    engine::Ref<UIGradient> m_extensibleBGGradient;
    engine::Ref<engine::Image> m_halfTriangleBG;
    engine::Ref<UIColorFX> m_halfTriangleBGUIFX;
    engine::Ref<engine::SceneObject> m_glowBackground;
    engine::Ref<engine::SceneObject> m_shineGO;
    engine::Ref<engine::SceneObject> m_readyMark;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<UIColorFX> m_roleIconUIFX;
    engine::Ref<engine::Text> m_levelLabel;
    engine::Ref<engine::Slider> m_lifeSlider;
    engine::Ref<engine::Slider> m_lifeSliderAnimation;
    engine::Ref<engine::Slider> m_abilitySlider;
    UIColorFX::Setup m_abilityInCooldownEffectSetup;
    UIColorFX::Setup m_abilityReadyEffectSetup;
    UIColorFX::Setup m_deadEffectSetup;
    engine::Ref<TutorialUIElement> m_tutorialUIElement;

    int m_heroSlot = 0;
    std::unique_ptr<HeroInteractablePortraitFSM> m_fsm;
    std::shared_ptr<ISecLoopsBattleScreenController> m_controller;
    engine::AssetReference m_smallPortrait;
    engine::AssetReference m_largePortrait;
    engine::AssetReference m_currentRole;
    // The gradients are built anew only when these change.
    std::optional<std::pair<engine::Color, engine::Color>> m_rankColors;
    void ShowReadyMark();

    bool m_positionTweenActive = false;
    bool m_shining = false;
    bool m_interactable = false;
    bool m_expandPortraitActive = false;
    float m_positionTweenValue = 0;
};

}  // namespace kinfolds::ui
