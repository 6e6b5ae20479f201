/*
 * Tests the drag-and-drop system with a board of three slots and four pills named A to D. Gestures
 * or direct calls move the pills, and LineUp turns the slots into a string with a dot for an empty
 * slot. Expect compares that string and checks that the slot counter, the number of figures and
 * the states of the pills agree with it. A test has to call Show first, since it builds the canvas
 * and configures the board.
 */
#include <gtest/gtest.h>

#include "base/enum_names.h"
#include "base/text.h"
#include "engine/assets/fields.h"
#include "support/engine/test_interface.h"
#include "ui/widgets/drag/drag_and_drop_system.h"

namespace kinfolds::ui {
namespace {

using engine::Ref;
using engine::Vector2;
using Slot = DragSlot<DragItem>;
using Data = ItemDragData<DragItem, Slot>;

class LitSlotView : public DragSlotView {
public:
    void Show() override {}
    void Hide() override {}
    void SetSlotNumber(int) override {}
    void HighlightSlot() override { isLit = true; }
    void UnHighlightSlot() override { isLit = false; }
    void FillSlot() override {}
    void EmptySlot() override {}
    void DisableSlot() override {}

    bool isLit = false;
};

class LetterBoard : public DragAndDropSystem<DragItem, Slot, Data> {
public:
    // The pills' names slot by slot, as "A.B".
    std::string LineUp() const {
        std::string letters;
        for (const Slot& slot : slots()) {
            // The letter comes from the pill behind the item, found through the item's drag data.
            letters += slot->isOccupied() ? DataOfDragItem(*slot->assignedItem())->sourceItem->Name() : ".";
        }
        return letters;
    }

    // Creation adds one and destruction takes one off, so a figure left behind shows as a count
    // above the occupied slots.
    int figures = 0;
    bool pillsFollowThePointer = true;

private:
    void CreateItem3d(ui::Data& data) override {
        data.view3d = engine::SceneObject::Create("Figure" + data.sourceItem->Name());
        ++figures;
    }
    void DestroyItem3d(ui::Data& data) override {
        // The exchange empties the field in the same step, so the data keeps no reference to a
        // destroyed figure.
        engine::Destroy(std::exchange(data.view3d, nullptr));
        --figures;
    }
    bool CanItemBeDragged(const DragItem&) const override { return pillsFollowThePointer; }
};

class DragAndDropTest : public testing::Test, protected test::TestInterface {
protected:
    void Show(bool allowDragFromPill = true) {
        engine::RegisterTypes<DragItem, LitSlotView, LetterBoard>();
        // Format reads single braces as placeholders, so those meant for the description are
        // doubled; {0} takes the flag.
        ShowCanvas(Format(R"(
  Board:
    LetterBoard: {{m_itemsScroll: List, m_allowDragFromPill: {0}}}
    children:
      View0: {{rect: 100 100 at 0.1 0.7, LitSlotView: {{}}}}
      View1: {{rect: 100 100 at 0.5 0.7, LitSlotView: {{}}}}
      View2: {{rect: 100 100 at 0.9 0.7, LitSlotView: {{}}}}
      Away: {{rect: 100 100 at 0.9 0.9}}
      List:
        use: Assets/Moulds/UI/Kit/ScrollGrid.mould
        rect: bottom * 400
        override:
          Content:
            children:
              A: &pill {{HitArea: {{}}, DragItem: {{}}}}
              B: *pill
              C: *pill
              D: *pill)",
                          allowDragFromPill ? "true" : "false"));
        board = Get<LetterBoard>("Board");
        // Slot0 to Slot2, which the tests address by name, are not in the description above; the
        // board provides them.
        board->Configure(board->GetComponentsInChildren<DragItem>(), board->GetComponentsInChildren<DragSlotView>(),
                         nullptr);
    }

    void Move(std::string_view from, std::string_view to) { Drag(CentreOf(from), CentreOf(to)); }
    DragItem::State StateOf(std::string_view pill) { return Get<DragItem>(pill)->state(); }
    void Expect(const std::string& lineUp) {
        const int placed = Count(lineUp) - static_cast<int>(std::ranges::count(lineUp, '.'));
        EXPECT_EQ(board->LineUp(), lineUp);
        EXPECT_EQ(board->assignedSlotsCount(), placed) << lineUp;
        EXPECT_EQ(board->figures, placed) << lineUp;
        for (const std::string pill : {"A", "B", "C", "D"}) {
            EXPECT_EQ(StateOf(pill),
                      ContainsText(lineUp, pill) ? DragItem::State::Assigned : DragItem::State::Available)
                << pill << " in " << lineUp;
        }
    }

    Ref<LetterBoard> board;
};

TEST_F(DragAndDropTest, DropsPlaceSwapReplaceAndRemove) {
    Show();
    // The moves build on each other. Slot0 to Slot2 swaps B.A into A.B, C dropped on A replaces it
    // and gives C.B, and dragging the pill B while it is placed moves it from slot 1 to slot 2.
    const struct {
        const char* from;
        const char* to;
        const char* lineUp;
    } moves[] = {{"A", "Slot2", "..A"},     {"B", "Slot0", "B.A"},    {"Slot0", "Slot2", "A.B"}, {"C", "Slot0", "C.B"},
                 {"Slot2", "Slot1", "CB."}, {"Slot0", "Away", ".B."}, {"D", "Away", ".B."},      {"B", "Slot2", "..B"}};
    for (const auto& [from, to, lineUp] : moves) {
        Move(from, to);
        Expect(lineUp);
    }
    // With this off, an item dropped outside returns to its slot.
    board->unassignItemWhenDraggingOutside = false;
    Move("Slot2", "Away");
    Expect("..B");
}

TEST_F(DragAndDropTest, ADropRaisesItsEventsInOrderAndShowsTheFigureAfterAPause) {
    Show();
    std::vector<std::string> events;
    const auto note = [&](std::string event) { events.push_back(std::move(event)); };
    Get<DragItem>("A")->onStateChanged.AddUnowned(
        [&](auto&, auto, auto now) { note(Format("pill {0}", EnumName(now))); });
    board->slots()[0]->onStateChanged.AddUnowned(
        [&](auto&, auto, auto now) { note(Format("slot {0}", EnumName(now))); });
    board->slots()[0]->onHighlight.AddUnowned([&](auto&, bool lit) { note(lit ? "lit" : "unlit"); });
    board->onBeginDrag.AddUnowned([&](auto) { note("begin"); });
    board->onSlotChanged.AddUnowned([&](auto&, auto, auto) { note("changed"); });
    board->onEndDrag.AddUnowned([&](auto) { note("end"); });

    Move("A", "Slot0");
    EXPECT_EQ(events, (std::vector<std::string>{"pill Dragging", "begin", "lit", "unlit", "slot Occupied", "changed",
                                                "pill Assigned", "end"}));
    // The figure cannot be found by name straight after the drop; once the pause is over it stands
    // at the slot's view.
    EXPECT_FALSE(engine::SceneObject::Find("FigureA"));
    TestEngine::Run(0.3);
    EXPECT_EQ(engine::SceneObject::Find("FigureA")->GetTransform().Position(), RectOf("View0").Position());
}

TEST_F(DragAndDropTest, ADisabledSlotSendsTheItemBackToWhereItCameFrom) {
    Show();
    board->slots()[1]->SetDisabled(true, false);
    Press(CentreOf("A"));
    MoveTo(CentreOf("Slot1"));
    EXPECT_FALSE(Get<LitSlotView>("View1")->isLit);
    Release();
    Expect("...");

    Move("A", "Slot0");
    Move("Slot0", "Slot1");
    Expect("A..");
    // A tap takes the first slot that is free and usable: 0 is occupied and 1 disabled, so B lands
    // in 2.
    Tap("B");
    Expect("A.B");
}

TEST_F(DragAndDropTest, WithoutSwappingAnOccupiedSlotIsNoTarget) {
    Show();
    board->allowItemSwap = false;
    Move("A", "Slot0");
    Move("B", "Slot0");
    Expect("A..");
}

TEST_F(DragAndDropTest, ADragThatNeverMovesDoesNotEndOnTheLastDragsSlot) {
    Show();
    Move("A", "Slot0");
    board->pillsFollowThePointer = false;
    // The pill refuses the drag, so no new target is found; a target kept from the last drag would
    // put B in A's place.
    Move("B", "Slot2");
    Expect("A..");
}

TEST_F(DragAndDropTest, ClicksAndCodeWorkWhilePillsCannotBeDragged) {
    Show(false);
    Move("A", "Slot0");
    Expect("...");
    // The drag has pulled the list, which springs back.
    TestEngine::Run(1);
    // Taps fill the free slots from the left, giving CAB, and D finds none left.
    for (const char* pill : {"C", "A", "B", "D"}) {
        Tap(pill);
    }
    Expect("CAB");
    // Tapping a placed pill takes it out again, and assigning C by code moves it instead of adding
    // a second C.
    Tap("A");
    Expect("C.B");
    board->AssignItemToSlot(Get<DragItem>("C"), board->slots()[1]);
    Expect(".CB");
    Tap("Slot2");
    Expect(".C.");

    board->allowClicking = false;
    // UnassignAllSlots is held back by allowClicking too, although it is called from code.
    board->UnassignAllSlots();
    Expect(".C.");
    board->allowClicking = true;
    board->UnassignAllSlots();
    Expect("...");
}

TEST_F(DragAndDropTest, ClearingDuringADragReleasesEverything) {
    Show();
    Tap("A");
    Press(CentreOf("B"));
    MoveTo(CentreOf("Slot1"));
    board->Clear();
    Release();
    // The pause after a drop has passed by then, so a figure that was created late would be
    // counted.
    TestEngine::Run(0.3);
    EXPECT_EQ(board->figures, 0);
    EXPECT_EQ(board->assignedSlotsCount(), 0);
    EXPECT_FALSE(engine::SceneObject::Find("DragItem_1"));
}

}  // namespace
}  // namespace kinfolds::ui
