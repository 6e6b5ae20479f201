#pragma once

#include "foundation/kernel/indexed_dictionary.h"
#include "foundation/kernel/value_types.h"
#include "foundation/pools/pool_item.h"
#include "foundation/services/service_locator.h"
#include "ui/view_models/fwd.h"
#include "ui/widgets/drag/drag_and_drop_system.h"

namespace kinfolds::presentation {
class HeroBattleInstanceView;
class IPoolService;
class LoopView;
}  // namespace kinfolds::presentation

namespace kinfolds::ui {

class ISecLoopsPreBattleScreenController;
class SelectableHeroPill;

// A hero's pill that can be dragged. Its state shows through the flags of the hero's view model.
class PrebattleDragItem : public DragItem, public foundation::IPoolItem {
public:
    static void Describe(engine::Fields<PrebattleDragItem>& fields);

    const engine::Ref<SelectableHeroPill>& selectHeroPill() const { return m_selectHeroPill; }
    // Null, and an empty text, while it carries no hero.
    const UIHeroDTOPtr& hero() const;
    std::string HeroInstanceId() const;

    void ChangeState(State newState) override;
    bool IsInteractable() const override;

    foundation::PoolItemTracker& tracker() override { return m_tracker; }
    void NotifyCreateFromPool() override { SetObjectActive(false); }
    void NotifyDestroyFromPool() override { engine::Destroy(GetSceneObject()); }
    void NotifyGetFromPool() override;
    void NotifyReturnToPool() override;

private:
    engine::Ref<SelectableHeroPill> m_selectHeroPill;
    foundation::PoolItemTracker m_tracker;
};

// The drop target over one of the allies' battle slots.
class PrebattleDragSlot : public DragSlot<PrebattleDragItem> {
public:
    void Configure(int slotIdx, State initialState, const engine::Ref<presentation::HeroBattleSlotView>& slotView);

private:
    // Throws: the view must be a battle slot's.
    void Configure(int slotIdx, State initialState, engine::Ref<DragSlotView> slotView) override;
};

struct PrebattleItemDragData : ItemDragData<PrebattleDragItem, PrebattleDragSlot> {
    // On loan from the pool; its object is `view3d`.
    engine::Ref<presentation::HeroBattleInstanceView> heroView;
};

// Places heroes on the battle slots of a loop, each as its figure, and no more of them than the loop takes.
class PrebattleDragAndDropSystem
    : public DragAndDropSystem<PrebattleDragItem, PrebattleDragSlot, PrebattleItemDragData> {
public:
    static constexpr const char* TIDMaxHeroesReached = "TID_UI_MAX_HEROES_REACHED";

    void Configure(const std::vector<Item>& sourceItems,
                   std::shared_ptr<ISecLoopsPreBattleScreenController> loopsScreenController,
                   engine::Ref<presentation::LoopView> loadedLoopView, foundation::Range requiredAssignedSlots);
    // Throws: the slots and the camera come from the loop.
    void Configure(const std::vector<Item>& sourceItems, const SlotViews& slotViews,
                   engine::Ref<engine::Camera> camera3d) override;
    void Clear() override;

    // A negative index removes the hero. An unknown hero, an index past the last slot, or a drag under way, does
    // nothing.
    void AssignHeroToSlot(const std::string& heroInstanceId, int slotIdx);

    bool IsMaxHeroesReached() const { return requiredAssignedSlotsRange.max <= HeroCount(); }
    bool IsMinHeroesReached() const { return requiredAssignedSlotsRange.min <= HeroCount(); }
    bool IsLoopReadyToLaunch() const { return requiredAssignedSlotsRange.Contains(HeroCount()); }

    // These two pass over slots that are blocked by force.
    void DisableExtraEmptySlots() { SetEmptySlotsDisabled(true); }
    void EnableExtraEmptySlots() { SetEmptySlotsDisabled(false); }
    // Lifting the block leaves the slot's state to the caller.
    void ForceSlotBlocked(int slotIdx, bool forceBlocked);

    // From then on the loop's view owns the figures.
    void TransferSelectedHeroViewsToLoopView();

    foundation::Range requiredAssignedSlotsRange{0, 5};

private:
    void CreateItem3d(PrebattleItemDragData& dragData) override;
    void DestroyItem3d(PrebattleItemDragData& dragData) override;
    void ConfigureSlot(int slotIdx, Slot& slot, const engine::Ref<DragSlotView>& slotView) override;
    Data CreateItemDragData(const Item& sourceItem) override;
    void CreateDragItem(const Data& dragData) override;
    bool CanItemBeDragged(const PrebattleDragItem& item) const override;
    void OnEndItemDrag(DragItem& itemBase, const PointerEvent& eventData, bool dragFromPill) override;

    void RefuseExtraHero(PrebattleItemDragData& dragData);
    void SetEmptySlotsDisabled(bool disabled);
    float HeroCount() const { return static_cast<float>(assignedSlotsCount()); }

    std::shared_ptr<ISecLoopsPreBattleScreenController> m_loopsScreenController;
    engine::Ref<presentation::LoopView> m_loopView;
    foundation::ServiceWrapper<presentation::IPoolService> m_poolService;
    bool m_isConfiguring = false;
    foundation::IndexedDictionary<std::string, Data> m_dragDataByHeroInstanceId;
    std::vector<bool> m_slotsForcedBlocked;
};

}  // namespace kinfolds::ui
