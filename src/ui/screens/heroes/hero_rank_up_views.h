#pragma once

#include "ui/widgets/hero_picker/selectable_hero_pill.h"

namespace kinfolds::engine {
class CanvasGroup;
class ParticleSystem;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

class UIGradient;

// A rank's title between two gradients that fade out to the sides, over lines in a second colour.
class HeroRankUpTitleView : public engine::Component {
public:
    static void Describe(engine::Fields<HeroRankUpTitleView>& fields);

    void SetTitle(const std::string& titleTid, engine::Color gradientColor, engine::Color linesColor);

private:
    engine::Ref<QsText> m_title;
    engine::Ref<UIGradient> m_leftGradient;
    engine::Ref<UIGradient> m_rightGradient;
    engine::Ref<engine::Image> m_middleImage;
    std::vector<engine::Ref<engine::Image>> m_lines;
};

// One side of the rank-up comparison.
struct HeroRankUpInfoPanel {
    static void Describe(engine::Fields<HeroRankUpInfoPanel>& fields);

    engine::Ref<HeroPill> portrait;
    engine::Ref<HeroRankUpTitleView> rankTitle;
    engine::Ref<engine::Text> maxLevelText;
    engine::Ref<engine::Text> powerText;
    engine::Ref<engine::Text> healthText;
    engine::Ref<engine::Text> defenseText;
    engine::Ref<engine::Text> attackText;
};

// The hero before and after a rank-up, side by side. The right side writes each value as the old one followed by
// the new one in green.
class HeroRankUpInfoView : public engine::Component {
public:
    static void Describe(engine::Fields<HeroRankUpInfoView>& fields);

    void SetRankInfo(const UIHeroDTO& hero, const UIHeroDTO& heroInNextRank);
    // Bind the actions to their owner.
    void SetRankUpButtonCallback(Action action);
    void SetCloseButtonCallback(Action action);
    void Show() { SetObjectActive(true); }
    void Hide() { SetObjectActive(false); }
    bool isShowing() const { return IsActiveAndEnabled(); }

private:
    static void ShowPortrait(const HeroRankUpInfoPanel& panel, const UIHeroDTO& hero);

    HeroRankUpInfoPanel m_leftPanel;
    HeroRankUpInfoPanel m_rightPanel;
    engine::Ref<engine::Button> m_rankUpButton;
    engine::Ref<engine::Button> m_closeButton;
};

// A slot of the rank-up: a chosen martyr, or a faint placeholder in the colour of the rank that a martyr must have.
class MartyrSlot : public SelectableHeroPill {
public:
    using SlotCallback = std::function<void(MartyrSlot&)>;

    static void Describe(engine::Fields<MartyrSlot>& fields);

    void InitWithMartyr(int slotIndex, UIHeroSelectableDTOPtr hero, SlotCallback onClick);
    void InitWithSuggestedMartyr(int slotIndex, UIHeroSelectableDTOPtr hero, SlotCallback onClick);
    void SetSize(engine::Vector2 size);
    void PlaySacrificeAnimation();
    void PlayMartyrSelectedAnimation();
    void ShowAgain();
    void OnSelectButtonClick() override;

    int pillId = -1;

private:
    void Setup(int slotIndex, UIHeroSelectableDTOPtr hero, SlotCallback onClick, float alpha);

    std::vector<engine::Ref<engine::Image>> m_rarityElements;
    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    engine::Ref<engine::ParticleSystem> m_leftTrail;
    engine::Ref<engine::ParticleSystem> m_rightTrail;
    engine::Ref<engine::ParticleSystem> m_selectionEffect;
    engine::Ref<ShowHideAnimator> m_hidingAnimator;
    SlotCallback m_onSlotClicked;
};

}  // namespace kinfolds::ui
