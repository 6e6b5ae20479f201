/*
 * Builds small canvases from inline scene text, drives them with simulated pointer and key input,
 * and checks what the controls report. Input is aimed at objects by name, through the centre of
 * their rectangles or at fixed points, so it has to get past covers, masks and groups as a real
 * press would. Listeners write into counters or lists, which the tests compare with the clicks,
 * choices or edits they expect.
 */
#include <gtest/gtest.h>

#include "engine/assets/fields.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/recycling_list.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text/text.h"
#include "support/engine/test_interface.h"

namespace kinfolds::engine {
namespace {

// Passes itself as the owner of the listeners it adds. The click counter is shared by all buttons
// counted in a test, so a test that looks at several cases has to reset it.
class ControlsTest : public testing::Test, public test::TestInterface, public Owner {
protected:
    void CountClicks(std::string_view path) {
        Get<Button>(path)->onClick.Add(this, [this] { ++clicks; });
    }

    int clicks = 0;
};

TEST_F(ControlsTest, OnlyAReachableButtonIsClicked) {
    const std::string button = "Go: {rect: 200 200, Button: {}, children: {Icon: {Panel: {}}}}";
    // A later sibling covers the button only if it takes hits: a HitArea does, while a plain Text
    // or a group that lets raycasts through does not. A canvas with a higher sorting order covers
    // it even when listed earlier. The last three cases leave the button uncovered but disabled by
    // its group, scaled to nothing or cut off by a mask.
    for (const auto& [children, expected] : std::vector<std::pair<std::string, int>>{
             {"  " + button, 1},
             {"  " + button + "\n  Cover: {HitArea: {}}", 0},
             {"  " + button + "\n  Caption: {Text: {text: over}}", 1},
             {"  " + button + "\n  Ghost: {Panel: {}, CanvasGroup: {blocksRaycasts: false}}", 1},
             {"  Cover: {HitArea: {}, Canvas: {overrideSorting: true, sortingOrder: 1}}\n  " + button, 0},
             {"  Group: {CanvasGroup: {interactable: false}, children: {" + button + "}}", 0},
             {"  Flat: {scale: 0, children: {" + button + "}}", 0},
             {"  Window: {rect: fill 0 0 600 0, Mask: {}, children: {Shift: {rect: 1 1 300 0, children: {" + button +
                  "}}}}",
              0}}) {
        const auto canvas = ShowCanvas(children);
        clicks = 0;
        CountClicks("Go");
        Tap("Go");
        EXPECT_EQ(clicks, expected) << children;
        // The canvas must be gone before the next round, which looks up a new button by the same
        // name.
        DestroyImmediate(canvas);
    }
}

TEST_F(ControlsTest, APressEndsQuietlyWhenItLeavesOrItsButtonGoes) {
    ShowCanvas("  Go: {rect: 200 200, Button: {}}");
    CountClicks("Go");
    // The press starts on the button but is let go elsewhere, so it is no click.
    Drag(CentreOf("Go"), {5, 5});
    Press(CentreOf("Go"));
    // The button disappears while it is held, so the release has nothing left to click.
    DestroyImmediate(RectOf("Go").GetSceneObject());
    Release();
    EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, DraggingAListScrollsItWithoutClickingAndItSpringsBack) {
    ShowCanvas(R"(
  List:
    use: Assets/Moulds/UI/Kit/ScrollColumn.mould
    rect: 600 600
    override: {Content: {children: {Row$n: {repeat: 10, rect: 500 200, Button: {}}}}})");
    const auto list = Get<ScrollView>("List");
    CountClicks("Row2");
    Drag(CentreOf("Row2"), CentreOf("Row2") + Vector2(0, 100));
    const float released = list->content->AnchoredPosition().y;
    EXPECT_GT(released, 100);
    // No pointer is down any more; the content glides on from the speed of the drag.
    Step(3);
    EXPECT_GT(list->content->AnchoredPosition().y, released);
    EXPECT_EQ(clicks, 0);

    // Position 1 is the top of the list and 0 the bottom. Pulling down from the top goes beyond 1,
    // and the list then returns by itself, whereas the wheel below stops at 0.
    list->SetNormalizedPosition(Vertical, 1);
    Drag(CentreOf("List"), CentreOf("List") - Vector2(0, 200));
    EXPECT_GT(list->NormalizedPosition(Vertical), 1);
    TestEngine::Run(1.5);
    EXPECT_NEAR(list->NormalizedPosition(Vertical), 1, 0.001);

    Input::InjectPointerMove(CentreOf("List"));
    Input::InjectWheel(-100);
    Step(2);
    EXPECT_NEAR(list->NormalizedPosition(Vertical), 0, 0.001);
}

TEST_F(ControlsTest, AGroupKeepsExactlyOneToggleOn) {
    ShowCanvas(R"(
  Group:
    ToggleGroup: {}
    RowLayout: {}
    children: {Option$n: {repeat: 2, use: Assets/Moulds/UI/Kit/Checkbox.mould, Toggle: {group: Group}}})");
    Tap("Option1");
    Tap("Option2");
    // Tapping the toggle that is already on must not switch it off, or the group would have none.
    Tap("Option2");
    EXPECT_FALSE(SceneObject::Find("Option1/Check"));
    EXPECT_EQ(Get<ToggleGroup>("Group")->ActiveToggle(), Get<Toggle>("Option2"));
}

TEST_F(ControlsTest, ASliderFollowsThePointerAndABarLetsItThrough) {
    ShowCanvas(R"(
  Volume: {use: Assets/Moulds/UI/Kit/Slider.mould, rect: top 520 80, Slider: {maxValue: 10, wholeNumbers: true}}
  Go: {Button: {}, rect: 500 100, children: {Progress: {use: Assets/Moulds/UI/Kit/Bar.mould}}})");
    Tap("Volume");
    EXPECT_EQ(Get<Slider>("Volume")->Value(), 5);
    Drag(CentreOf("Handle"), {540, 100});
    EXPECT_EQ(Get<Slider>("Volume")->Value(), 10);
    CountClicks("Go");
    Tap("Progress");
    EXPECT_EQ(clicks, 1);
    // A value that is not a number reads back as 0, so it can't spread into later arithmetic.
    Get<Slider>("Progress")->SetValue(std::nanf(""));
    EXPECT_EQ(Get<Slider>("Progress")->Value(), 0);
}

TEST_F(ControlsTest, AFieldEditsWholeCharactersAndShowsNoMarkup) {
    ShowCanvas("  Name: {use: Assets/Moulds/UI/Kit/InputField.mould, InputField: {characterLimit: 6}}");
    const auto field = Get<InputField>("Name");
    std::vector<std::string> ended;
    field->onEndEdit.Add(this, [&](const std::string& text) { ended.push_back(text); });
    Type("unfocused");
    Tap("Name");
    // The limit counts characters, not bytes: "<b>éñç" is six, and xyz is dropped. Left puts the
    // caret before ç, so Backspace removes ñ and "<b>éç" remains. The tag stays visible as typed
    // text.
    Type("<b>éñçxyz");
    Hit(Key::Left);
    Hit(Key::Backspace);
    Hit(Key::Return);
    EXPECT_EQ(ended, std::vector<std::string>{"<b>éç"});
    EXPECT_EQ(Get<Text>("Typed")->PlainText(), "<b>éç");

    field->SetText("");
    field->contentType = InputField::ContentType::Integer;
    Tap("Name");
    // A minus counts only at the start and other non-digits are dropped, so of these six
    // characters "-12" is left.
    Type("-1a.2-");
    EXPECT_EQ(field->GetText(), "-12");
}

TEST_F(ControlsTest, SelectingAFieldsWholeTextLetsTypingReplaceIt) {
    ShowCanvas("  Name: {use: Assets/Moulds/UI/Kit/InputField.mould}");
    const auto field = Get<InputField>("Name");
    field->SetText("Harbour");
    Tap("Name");
    Hit(Key::SelectAll);
    Type("Quay");
    EXPECT_EQ(field->GetText(), "Quay");

    Hit(Key::SelectAll);
    // Home gives up the selection and moves the caret to the start, so the typing is inserted
    // instead of replacing the text.
    Hit(Key::Home);
    Type("Old ");
    EXPECT_EQ(field->GetText(), "Old Quay");

    Hit(Key::SelectAll);
    Hit(Key::Backspace);
    EXPECT_EQ(field->GetText(), "");
    Hit(Key::SelectAll);
    Type("A");
    EXPECT_EQ(field->GetText(), "A");
}

TEST_F(ControlsTest, ADropdownOpensAboveMasksAndReportsItsChoice) {
    ShowCanvas(R"(
  Window:
    rect: 600 120
    Mask: {}
    children: {Pick: {use: Assets/Moulds/UI/Kit/Dropdown.mould, Dropdown: {options: [a, b, c]}}})");
    const auto dropdown = Get<Dropdown>("Pick");
    std::vector<int> chosen;
    dropdown->onValueChanged.Add(this, [&](int index) { chosen.push_back(index); });
    Tap("Pick");
    Tap("Item2");
    EXPECT_EQ(Get<Text>("Caption")->GetText(), "c");
    Tap("Pick");
    // A press outside the open list closes it without reporting a choice.
    Press({5, 5});
    Release();
    EXPECT_FALSE(SceneObject::Find("Choices"));
    // These three calls add just two reports, both of 0; the index -1 itself never reaches the
    // listener.
    dropdown->SetValue(0);
    dropdown->SetValue(-1);
    dropdown->SetValue(0);
    EXPECT_EQ(chosen, (std::vector{2, 0, 0}));
}

// Supplies rows of one fixed height and draws every view from the list by way of the template
// cell. The cell has to be set before the source is handed to the list, and count may change as
// long as the list is reloaded afterwards.
struct ThousandRows : Component, ListSource {
    int GetNumberOfCells(RecyclingList&) override { return count; }
    float GetCellViewSize(RecyclingList&, int) override { return 100; }
    Ref<ListCell> GetCellView(RecyclingList& list, int, int) override { return list.TakeCellView(cell); }

    int count = 1000;
    Ref<ListCell> cell;
};

TEST_F(ControlsTest, ARecyclingListKeepsViewsOnlyForWhatIsInSight) {
    ShowCanvas(R"(
  List: {use: Assets/Moulds/UI/Kit/RecyclingList.mould, with: {spacing: 10, padding: 0}, rect: 500 540}
  Row: {ListCell: {}})");
    const auto list = Get<RecyclingList>("List");
    const auto source = list->GetSceneObject().AddComponent<ThousandRows>();
    source->cell = Get<ListCell>("Row");
    list->SetSource(source);

    bool arrived = false;
    list->JumpToDataIndex(500, 0.5f, 0.5f, true, Ease::OutQuad, 0.5f, [&] { arrived = true; });
    ASSERT_TRUE(RunUntil([&] { return arrived; }, 1));
    const auto views = list->ActiveCellViews();
    // Five rows of 100 with four gaps of 10 fill the height of 540 exactly, so with row 500
    // centred the views are 498 to 502 and it is the third. The size is asserted because views[2]
    // is read next.
    ASSERT_EQ(views.size(), 5u);
    EXPECT_EQ(views[2]->dataIndex, 500);
    EXPECT_NEAR(views[2]->GetRectTransform().ScreenBounds().Center().y, CentreOf("List").y, 0.1);
    EXPECT_LE(list->content->ChildCount(), 7);

    // Two rows take 2 * 100 + 10 = 210, less than the height of 540, so there is nothing to scroll
    // and the position falls back to 0 from far down the list.
    source->count = 2;
    list->ReloadData(1);
    Step();
    EXPECT_EQ(list->ActiveCellViews().size(), 2u);
    EXPECT_EQ(list->ScrollPosition(), 0);
}

}  // namespace

}  // namespace kinfolds::engine
