#pragma once

#include "foundation/pools/pool_item.h"
#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// The inside of a hero pill. There is a template for each rarity.
class HeroFrame : public engine::Component {
public:
    static void Describe(engine::Fields<HeroFrame>& fields);

    virtual void InitWithData(UIHeroDTOPtr heroDTO);
    void SetIcon(std::shared_ptr<engine::Sprite> icon);
    const engine::Ref<ShowHideAnimator>& Animator() const { return m_animator; }

private:
    engine::Ref<QsText> m_nameText;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::SceneObject> m_emptyIcon;
    engine::Ref<engine::SceneObject> m_levelBox;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::SceneObject> m_rankNumberBox;
    engine::Ref<engine::Text> m_rankNumber;
    engine::Ref<engine::SceneObject> m_roleContainer;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<ShowHideAnimator> m_animator;
    UIHeroDTOPtr m_heroDTO;
    Owner m_roleLoad;
};

// The card of one hero. It builds the frame of the hero's rarity once both that and the portrait have been loaded, and
// keeps the frame for as long as it is given the same hero at the same rarity.
class HeroPill : public foundation::ComponentPoolItem {
public:
    static void Describe(engine::Fields<HeroPill>& fields);

    virtual void Init(UIHeroDTOPtr heroDTO);
    // Shows the empty frame.
    void Clear();
    void OnShowExtraInfo();
    const UIHeroDTOPtr& heroDTO() const { return m_heroDTO; }

protected:
    void OnReturnToPool() override;
    void OpenHeroPreview(int heroContentId) const;

    foundation::ServiceWrapper<IUIService> m_uIService;

private:
    void Reset();
    void LoadFrame();
    void LoadIcon();
    void BuildFrameIfLoaded();

    engine::Ref<engine::Transform> m_container;
    engine::Ref<HeroFrame> m_emptyFrame;
    UIHeroDTOPtr m_heroDTO;
    engine::Ref<HeroFrame> m_frameTemplate;
    engine::Ref<HeroFrame> m_frameInstance;
    std::shared_ptr<engine::Sprite> m_icon;
    // Renewed for each new hero, so that loads for an earlier one are dropped.
    Owner m_loads;
};

// A hero's name, level, rank and portrait, without a frame.
class HeroInfoView : public engine::Component {
public:
    static void Describe(engine::Fields<HeroInfoView>& fields);

    virtual void InitWithData(UIHeroDTOPtr heroDTO);

protected:
    engine::Ref<QsText> m_nameText;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::Text> m_rankText;
    engine::Ref<engine::Image> m_icon;

private:
    Owner m_iconLoad;
};

}  // namespace kinfolds::ui
