/*
 * Places heroes on a loop's battle slots as pooled figures, moved by dragging their pills or by
 * AssignHeroToSlot. Configure reads the slot anchors from the loop view and gives them to the base
 * system with the scene camera, and the overrides supply the figures, slots and drag data. One
 * drag data entry ties a source pill to its drag item, figure and slot, and can also be found by
 * hero id. A figure stays on loan until DestroyItem3d returns it or
 * TransferSelectedHeroViewsToLoopView gives it to the loop view.
 */
#include "ui/screens/loops/prebattle/prebattle_drag_and_drop.h"

#include "engine/assets/fields.h"
#include "foundation/localization/localization_service.h"
#include "presentation/camera/camera_kinfolds_service.h"
#include "presentation/effects/pool_service.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"
#include "ui/framework/ui_service.h"
#include "ui/view_models/hero_dtos.h"
#include "ui/widgets/hero_picker/selectable_hero_pill.h"

namespace kinfolds::ui {

using foundation::ServiceLocator;

namespace {

constexpr float kRefusalSeconds = 1;

[[noreturn]] void RefuseBaseMethod(const char* base, const char* specialized) {
    throw InvalidOperationException(
        Format("Avoid using the base {0} method, use specialized method {1} instead.", base, specialized));
}

}  // namespace

void PrebattleDragItem::Describe(engine::Fields<PrebattleDragItem>& fields) {
    fields.Required("m_selectHeroPill", &PrebattleDragItem::m_selectHeroPill);
}

const UIHeroDTOPtr& PrebattleDragItem::hero() const {
    return m_selectHeroPill->heroDTO();
}

std::string PrebattleDragItem::HeroInstanceId() const {
    return hero() ? hero()->instanceId : std::string();
}

// Disabled clears both flags, Available leaves the hero selectable but unticked, and Dragging and
// Assigned both tick it. A pill without a view model only takes the base state, as there is
// nothing to refresh.
void PrebattleDragItem::ChangeState(State newState) {
    DragItem::ChangeState(newState);
    const UIHeroSelectableDTOPtr& dto = m_selectHeroPill->pillDTO();
    if (!dto) return;
    dto->selectable = newState != State::Disabled;
    dto->selected = newState == State::Dragging || newState == State::Assigned;
    m_selectHeroPill->Refresh();
}

// Reads the view model's flag and not the drag state, so a hero marked as not selectable when the
// view model was built is refused even if the item was never set to Disabled.
bool PrebattleDragItem::IsInteractable() const {
    return m_selectHeroPill->pillDTO() && m_selectHeroPill->pillDTO()->selectable;
}

void PrebattleDragItem::NotifyGetFromPool() {
    m_tracker.OnGetFromPool();
    SetObjectActive(true);
}

void PrebattleDragItem::NotifyReturnToPool() {
    m_tracker.OnReturnToPool();
    SetObjectActive(false);
}

void PrebattleDragSlot::Configure(int slotIdx, State initialState,
                                  const engine::Ref<presentation::HeroBattleSlotView>& slotView) {
    // The qualified call reaches the base directly; through the virtual one it would end in the
    // override that throws.
    DragSlot::Configure(slotIdx, initialState, slotView);
}

void PrebattleDragSlot::Configure(int, State, engine::Ref<DragSlotView>) {
    RefuseBaseMethod("Configure(int, State, DragSlotView)", "Configure(int, State, HeroBattleSlotView)");
}

void PrebattleDragAndDropSystem::Configure(const std::vector<Item>& sourceItems,
                                           std::shared_ptr<ISecLoopsPreBattleScreenController> loopsScreenController,
                                           engine::Ref<presentation::LoopView> loadedLoopView,
                                           foundation::Range requiredAssignedSlots) {
    m_isConfiguring = true;
    m_loopsScreenController = std::move(loopsScreenController);
    m_loopView = std::move(loadedLoopView);
    requiredAssignedSlotsRange = requiredAssignedSlots;
    const auto& anchors = m_loopView->alliesBattleSlotGrid()->slotsAnchors;
    // Must have its size before the base configures the slots, because ConfigureSlot writes to it
    // by index without a range check.
    m_slotsForcedBlocked.assign(anchors.size(), false);
    DragAndDropSystem::Configure(sourceItems, SlotViews(anchors.begin(), anchors.end()),
                                 ServiceLocator::Instance().Get<presentation::ICameraKinfoldsService>()->sceneCamera());
    m_isConfiguring = false;
}

void PrebattleDragAndDropSystem::Configure(const std::vector<Item>&, const SlotViews&, engine::Ref<engine::Camera>) {
    RefuseBaseMethod("Configure(items, slotViews, camera)", "Configure(items, controller, loopView, range)");
}

// The base clears first, while the pool service is still held for any figure that DestroyItem3d
// has to return. During Configure it stops after the per-hero data, so that a Clear from within
// the base setup does not drop the controller and loop view that were just stored.
void PrebattleDragAndDropSystem::Clear() {
    DragAndDropSystem::Clear();
    m_dragDataByHeroInstanceId.Clear();
    if (m_isConfiguring) return;
    m_loopsScreenController = nullptr;
    m_loopView = nullptr;
    m_poolService.ClearService();
}

void PrebattleDragAndDropSystem::AssignHeroToSlot(const std::string& heroInstanceId, int slotIdx) {
    // It would take over the player's drag, whose hero would then stay ticked and drawn without a slot.
    if (isDragging()) return;
    const Data dragData = m_dragDataByHeroInstanceId[heroInstanceId];
    if (!dragData || slotIdx >= Count(slots())) return;
    AssignItemToSlot(dragData->sourceItem, slotIdx < 0 ? nullptr : slots()[slotIdx]);
}

// Occupied slots keep their state. With heroes on slots 0 and 1 and slot 4 blocked by force, a
// five-slot loop has only slots 2 and 3 changed.
void PrebattleDragAndDropSystem::SetEmptySlotsDisabled(bool disabled) {
    for (const Slot& slot : slots()) {
        if (!m_slotsForcedBlocked[slot->slotIdx()] && !slot->isOccupied()) slot->SetDisabled(disabled, false);
    }
}

// An index out of range throws before anything changes. Lifting the block only clears the flag, so
// the slot stays disabled until something like EnableExtraEmptySlots opens it. The block should be
// set after Configure, since ConfigureSlot resets it.
void PrebattleDragAndDropSystem::ForceSlotBlocked(int slotIdx, bool forceBlocked) {
    m_slotsForcedBlocked.at(slotIdx) = forceBlocked;
    if (forceBlocked) slots().at(slotIdx)->SetDisabled(true, false);
}

void PrebattleDragAndDropSystem::TransferSelectedHeroViewsToLoopView() {
    if (!m_loopView) return;
    for (const auto& [id, dragData] : m_dragDataByDragItem) {
        if (!dragData->heroView || !dragData->assignedSlot) continue;
        // Emptying heroView as it is handed over keeps a later DestroyItem3d from returning to the
        // pool a figure that the loop view now owns. The loop view counts battle slots from 1, so
        // slot index 0 goes over as 1.
        m_loopView->AddPendingHeroView(std::exchange(dragData->heroView, nullptr),
                                       dragData->assignedSlot->slotIdx() + 1);
        dragData->view3d = nullptr;
    }
}

// Without a loop view or a figure from the pool, heroView stays null, which the transfer and
// DestroyItem3d both allow for. The source item must carry a hero, because its sku is read
// unchecked.
void PrebattleDragAndDropSystem::CreateItem3d(PrebattleItemDragData& dragData) {
    if (!m_loopView) return;
    dragData.heroView = m_poolService->GetHeroView(dragData.sourceItem->hero()->sku);
    if (!dragData.heroView) return;
    dragData.view3d = dragData.heroView->GetSceneObject();
    dragData.heroView->ShowLifeBar(false);
    // Towards the enemy.
    dragData.heroView->GetTransform().SetEulerAngles({0, 90, 0});
}

void PrebattleDragAndDropSystem::DestroyItem3d(PrebattleItemDragData& dragData) {
    dragData.view3d = nullptr;
    // The exchange leaves null behind, so a second call for the same data returns nothing twice.
    if (dragData.heroView) m_poolService->ReturnHeroView(std::exchange(dragData.heroView, nullptr));
}

void PrebattleDragAndDropSystem::ConfigureSlot(int slotIdx, Slot& slot, const engine::Ref<DragSlotView>& slotView) {
    slot->Configure(slotIdx, PrebattleDragSlot::State::Available, slotView.As<presentation::HeroBattleSlotView>());
    m_slotsForcedBlocked[slotIdx] = false;
}

PrebattleDragAndDropSystem::Data PrebattleDragAndDropSystem::CreateItemDragData(const Item& sourceItem) {
    const Data dragData = DragAndDropSystem::CreateItemDragData(sourceItem);
    // The same entry that the base works with is filed under the hero's id, which is how
    // AssignHeroToSlot gets from an id to the source item.
    m_dragDataByHeroInstanceId.Add(sourceItem->HeroInstanceId(), dragData);
    return dragData;
}

void PrebattleDragAndDropSystem::CreateDragItem(const Data& dragData) {
    DragAndDropSystem::CreateDragItem(dragData);
    // The base has to create the drag item first. That item has a pill of its own, which needs the
    // source's hero before it can stand for them.
    dragData->dragItem->selectHeroPill()->Init(dragData->sourceItem->hero());
    // The unseen item is what the player grabs, so it covers the figure, which stands above its slot.
    dragData->dragItem->GetRectTransform().SetPivot({0.5f, 0.2f});
}

bool PrebattleDragAndDropSystem::CanItemBeDragged(const PrebattleDragItem& item) const {
    // At the limit this is false for whichever item is asked about: with a maximum of 3, the third
    // assigned hero is enough.
    return DragAndDropSystem::CanItemBeDragged(item) && !IsMaxHeroesReached();
}

void PrebattleDragAndDropSystem::OnEndItemDrag(DragItem& itemBase, const PointerEvent& eventData, bool dragFromPill) {
    const Data dragData = DataOfPill(itemBase);
    // The base finishes the drag when it is flagged as coming from the pill, when the hero already
    // has a slot and so adds nobody to the count, or when there is room left. What remains is a
    // hero without a slot meeting a full team.
    if (dragFromPill || dragData->assignedSlot || !IsMaxHeroesReached()) {
        return DragAndDropSystem::OnEndItemDrag(itemBase, eventData, dragFromPill);
    }
    RefuseExtraHero(*dragData);
    // The base handler, skipped on this path, is not there to pass the end of the drag on to the
    // scroll.
    itemsScroll()->OnEndDrag(eventData);
}

void PrebattleDragAndDropSystem::RefuseExtraHero(PrebattleItemDragData& dragData) {
    ServiceLocator::Instance().Get<IUIService>()->ShowTextNotification(foundation::Localise(TIDMaxHeroesReached),
                                                                       kRefusalSeconds);
    // Available would make a hero who is busy in another loop selectable.
    if (dragData.sourceItem->IsInteractable()) dragData.sourceItem->ChangeState(DragItem::State::Available);
    // With the base's ending skipped, the drag item, the figure and the drag itself are taken down
    // here. Leaving m_draggedItem set would keep pointing at a drag that is over.
    DestroyDragItem(dragData);
    DestroyItem3d(dragData);
    m_draggedItem = nullptr;
}

}  // namespace kinfolds::ui
