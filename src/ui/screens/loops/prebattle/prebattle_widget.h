#pragma once

#include "foundation/pools/pool.h"
#include "ui/screens/loops/prebattle/prebattle_drag_and_drop.h"
#include "ui/screens/loops/prebattle/prebattle_screen_controller.h"

namespace kinfolds::engine {
class Button;
class CameraBrain;
class Text;
}  // namespace kinfolds::engine

namespace kinfolds::ui {

class AnimatedNumberBinder;
class ExtendedButton;
class IUIService;
class PrebattleHeroCountWidget;

// The panel on which the player picks a loop's team: a pill for each owned hero, the count and power of those placed,
// and the launch button. It broadcasts every change of a slot.
class PrebattleWidget : public engine::Component {
public:
    static void Describe(engine::Fields<PrebattleWidget>& fields);

    // Bind the callbacks to their owner.
    void Initialize(std::shared_ptr<ISecLoopsPreBattleScreenController> controller, Action onClickBackButton,
                    Action onClickLaunchButton);
    // The loop must be live. The first time, the panel is configured only once the pills' template has loaded.
    void OpenPanel(int selectedLoopContentId);
    void ClosePanel();

    const engine::Ref<PrebattleDragAndDropSystem>& dragAndDropSystem() const { return m_dragAndDropSystem; }
    bool isConfigured() const { return m_dragAndDropSystem->isConfigured(); }

    void AssignHeroToSlot(const std::string& heroInstanceId, int slotIdx) {
        m_dragAndDropSystem->AssignHeroToSlot(heroInstanceId, slotIdx);
    }
    void UnassignAllSlots() { m_dragAndDropSystem->UnassignAllSlots(); }
    void TransferSelectedHeroViewsToLoopView() { m_dragAndDropSystem->TransferSelectedHeroViewsToLoopView(); }
    // -1 when all are occupied.
    int GetFirstAvailableSlot() const;
    HeroesBySlotIndex GetAssignedSlots() const;
    std::vector<std::shared_ptr<foundation::HeroInstance>> GetAssignedSlotsHeroInstances() const;
    // With the gear it wears, as the line-up's power counts it.
    int GetHeroPower(const std::string& heroInstanceId) const;
    void RefreshLaunchInfo();

    void OnClickBackButton() { InvokeIfSet(m_onClickBackButton); }
    void OnClickClearButton();
    void OnClickLaunchButton();
    void OnShowAnimationEnded() { m_dragAndDropSystem->RepositionSlots(); }

private:
    using Item = engine::Ref<PrebattleDragItem>;

    void Awake() override;
    void OnDestroy() override;

    bool IsCampaign() const;
    void ShowTitle();
    void LoadPillTemplate();
    void FillPanel();
    void OnCameraUpdatedEvent(engine::CameraBrain& brain);
    void OnSlotChanged(PrebattleDragSlot& slot, Item oldItem, Item newItem);

    engine::Ref<engine::SceneObject> m_canvas;
    engine::Ref<PrebattleDragAndDropSystem> m_dragAndDropSystem;
    engine::AssetReference m_prebattleDragItemTemplate;
    engine::Ref<engine::Transform> m_prebattleDragItemsHolder;
    engine::Ref<ExtendedButton> m_backButton;
    engine::Ref<ExtendedButton> m_launchButton;
    engine::Ref<engine::Button> m_clearButton;
    engine::Ref<engine::SceneObject> m_spinnerWidget;
    std::string m_tutorialHeroIdPrefix;
    engine::Ref<engine::Text> m_titleText;
    engine::Ref<AnimatedNumberBinder> m_heroesPowerText;
    engine::Ref<engine::Text> m_versusText;
    engine::Ref<engine::Text> m_enemiesPowerText;
    engine::Ref<PrebattleHeroCountWidget> m_heroCountWidget;

    bool m_open = false;
    std::unique_ptr<foundation::Pool<PrebattleDragItem>> m_prebattleDragItemPool;
    std::vector<Item> m_dragItems;
    UISecondaryLoopDTOPtr m_selectedLoopData;
    std::shared_ptr<ISecLoopsPreBattleScreenController> m_controller;
    Action m_onClickBackButton;
    Action m_onClickLaunchButton;
    engine::Ref<presentation::LoopView> m_loopView;
    // Renewed to stop listening to the camera.
    Owner m_cameraWatch;
    foundation::ServiceWrapper<foundation::IMessengerService> m_messengerService;
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

class IAutoHeroSlotsFiller {
public:
    virtual ~IAutoHeroSlotsFiller() = default;

    virtual void SetSlotsCount(int slotsCount) = 0;
    virtual void FillSlots() = 0;
};

// Replaces the line-up by the strongest heroes that are free, those of the shortest range in the first slots.
class AutoHeroSlotsFiller : public IAutoHeroSlotsFiller {
public:
    AutoHeroSlotsFiller(engine::Ref<PrebattleWidget> prebattleWidget,
                        std::shared_ptr<ISecLoopsPreBattleScreenController> controller)
        : m_prebattleWidget(std::move(prebattleWidget)), m_controller(std::move(controller)) {}

    void SetSlotsCount(int slotsCount) override { m_slotsCount = slotsCount; }
    void FillSlots() override;

private:
    engine::Ref<PrebattleWidget> m_prebattleWidget;
    std::shared_ptr<ISecLoopsPreBattleScreenController> m_controller;
    int m_slotsCount = 0;
};

}  // namespace kinfolds::ui
