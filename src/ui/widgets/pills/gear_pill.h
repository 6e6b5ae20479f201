#pragma once

#include "ui/widgets/fwd.h"

namespace kinfolds::ui {

// What gear pills ask of the gear upgrade screen, which groups the gear that can be sacrificed by content id and level.
class IGearSacrificeGroups {
public:
    static constexpr const char* kScreenId = "GearUpgradeScreen";

    // None when there is no such group.
    virtual std::optional<int> FindGroupSize(int contentId, int level) const = 0;
    // Takes one piece of that group out of the selection, and answers whether any gear is still selected.
    virtual bool OnGearToDestroyDeselected(const UIGearDTOPtr& gear) = 0;

protected:
    ~IGearSacrificeGroups() = default;
};

// The inside of a gear pill. There is a template for each rarity. On the gear upgrade screen it also counts how many
// pieces of its group are selected.
class GearFrame : public engine::Component {
public:
    static void Describe(engine::Fields<GearFrame>& fields);

    virtual void InitWithData(UIGearDTOPtr gearDTO);
    void SetIcon(std::shared_ptr<engine::Sprite> icon);
    // For an empty frame: it invites a tap, or is greyed out.
    void SetInteractive(bool interactive);
    // Hiding it also forgets the selected amount.
    void ShowSelectedState(bool show);
    void IncreaseSelectedAmount(int maxAmount);
    void DecreaseSelectedAmount(int maxAmount);
    void SetGearAmount(int amount);
    void ShowGearAmount(bool show);
    void ShowEquipEffect(bool show);
    const UIGearDTOPtr& gearDTO() const { return m_gearDTO; }

private:
    void Awake() override;
    void ShowLevel(int level);
    void ShowSelectedAmount(int maxAmount);
    void OnSubtractClicked();

    engine::Ref<QsText> m_nameText;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::SceneObject> m_emptyIcon;
    std::vector<engine::Ref<engine::SceneObject>> m_levelStars;
    engine::Ref<engine::SceneObject> m_levelNumeralContainer;
    engine::Ref<engine::Text> m_levelNumeralText;
    engine::Ref<engine::SceneObject> m_roleContainer;
    engine::Ref<engine::Image> m_roleIcon;
    engine::Ref<engine::Text> m_gearAmountText;
    engine::Ref<engine::SceneObject> m_gearAmountParent;
    engine::Ref<engine::SceneObject> m_selectedStateParent;
    engine::Ref<engine::Button> m_subtractButton;
    engine::Ref<engine::SceneObject> m_greyBground;
    engine::Ref<engine::Image> m_grayIconEffect;
    engine::Ref<engine::SceneObject> m_equipIconEffect;
    UIGearDTOPtr m_gearDTO;
    int m_selectedAmount = 0;
    engine::Ref<IGearSacrificeGroups> m_gearScreen;
    foundation::ServiceWrapper<IUIService> m_uIService;
    Owner m_roleLoad;
};

// The card of one piece of gear. It builds the frame of the rarity once both that and the picture have been loaded, and
// keeps the frame for as long as it is given gear of the same sku.
class GearPill : public engine::Component {
public:
    static void Describe(engine::Fields<GearPill>& fields);

    void Init(UIGearDTOPtr gearDTO);
    // Shows the empty frame.
    void Clear(bool interactive);
    void ShowEquipEffect(bool show);
    void OnShowExtraInfo();
    const UIGearDTOPtr& gearDTO() const { return m_gearDTO; }
    const std::shared_ptr<engine::Sprite>& icon() const { return m_icon; }
    // Empty while it is loading.
    const engine::Ref<GearFrame>& gearFrame() const { return m_frameInstance; }

protected:
    foundation::ServiceWrapper<IUIService> m_uIService;

private:
    void Reset();
    void LoadFrame();
    void LoadIcon();
    void BuildFrameIfLoaded();
    void ShowGroupAmount();

    engine::Ref<engine::Transform> m_container;
    engine::Ref<GearFrame> m_emptyFrame;
    UIGearDTOPtr m_gearDTO;
    engine::Ref<GearFrame> m_frameTemplate;
    engine::Ref<GearFrame> m_frameInstance;
    std::shared_ptr<engine::Sprite> m_icon;
    // Renewed for each new piece, so that loads for an earlier one are dropped.
    Owner m_loads;
};

// A piece of gear's name, level, rarity number and picture, without a frame.
class GearInfoView : public engine::Component {
public:
    static void Describe(engine::Fields<GearInfoView>& fields);

    virtual void InitWithData(UIGearDTOPtr gearDTO);

private:
    engine::Ref<QsText> m_nameText;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::SceneObject> m_emptyIcon;
    engine::Ref<engine::Text> m_levelText;
    engine::Ref<engine::Text> m_rarityText;
    UIGearDTOPtr m_gearDTO;
    Owner m_iconLoad;
};

}  // namespace kinfolds::ui
