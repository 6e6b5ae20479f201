/*
 * Checks the foundation's pools, condition-driven triggers, safe-area handling, value references
 * and scene helpers against a running test engine. The fixture registers the types before a case
 * spawns objects from YAML, and each case then steps the engine so that deferred work, such as
 * destruction and requested checks, takes place. A captured log lets cases assert on warnings and
 * errors as well as on state. The trigger cases share a further fixture, whose condition counts
 * how often it is checked.
 */
#include <gmock/gmock.h>

#include "engine/ui/layout/layout_groups.h"
#include "foundation/components/callback_relays.h"
#include "foundation/components/safe_area.h"
#include "foundation/components/scene_object_activator.h"
#include "foundation/extensions/scene_extensions.h"
#include "foundation/kernel/collections/serializable_dictionary.h"
#include "foundation/pools/list_pools.h"
#include "foundation/pools/pool.h"
#include "foundation/register_types.h"
#include "foundation/triggers/scrolling_trigger.h"
#include "foundation/values/value_references.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::foundation {
namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Vector2;

// Remembers whether its object was active in every pool hook so far; a single inactive call leaves
// the flag false for good. It thus pins the order: activate before the get hook, deactivate after
// the return hook.
struct Pill : ComponentPoolItem {
    void OnGetFromPool() override { activeInHooks &= GetSceneObject().ActiveSelf(); }
    void OnReturnToPool() override { OnGetFromPool(); }
    bool activeInHooks = true;
};

// Holds while its object is active, and hears of changes through the object's dispatcher.
struct ActiveCondition : TriggerCondition {
    static void Describe(engine::Fields<ActiveCondition>& fields) {
        // Conditions are named by type in YAML, and this ties the m_target key to the reference
        // that the other methods dereference without a check.
        fields.Required("m_target", &ActiveCondition::target);
    }
    std::string sku() const override { return "active"; }
    bool Check() override { return target->GetSceneObject().ActiveSelf(); }
    void OnEnable() override {
        // Registered under this condition as owner, so that OnDisable can take away exactly this
        // listener and the dispatcher is not left calling a condition that is switched off.
        target->onEnabled.Add(this, [this] { onCheckRequired.Invoke(); });
    }
    void OnDisable() override { target->onEnabled.RemoveAll(this); }
    Ref<ComponentMessageDispatcher> target;
};

// Succeeds at every check and counts them, so a test can tell one check from several.
struct CountingCondition : TriggerCondition {
    std::string sku() const override { return "counting"; }
    bool Check() override { return ++checks > 0; }
    // Asks for a check from within the reset. A trigger that heeded requests raised during its own
    // handling would go on checking.
    void Reset() override { onCheckRequired.Invoke(); }
    int checks = 0;
};

struct ComponentsTest : testing::Test {
    // The engine and the log are members, so both exist by the time the types are registered here.
    ComponentsTest() {
        RegisterFoundationTypes();
        RegisterTriggerConditions<ActiveCondition>();
        engine::RegisterTypes<Pill>();
    }

    // The child must exist, as the result of the search is used at once.
    static SceneObject& Child(const Ref<SceneObject>& root, const char* name) {
        return root->GetTransform().Find(name)->GetSceneObject();
    }
    Ref<Pill> NewPill() { return engine.Spawn("Pill: {}")->GetComponent<Pill>(); }

    test::TestEngine engine;
    test::LogCapture log;
};

TEST_F(ComponentsTest, PoolHandsBackOldestFirstWithinItsCapacity) {
    Pool<Pill> pool([this] { return NewPill(); }, 2);
    const auto first = pool.Get(), second = pool.Get();
    // Both of the two items allowed are out, so the pool gives nothing rather than making a third.
    EXPECT_FALSE(pool.Get());
    EXPECT_THAT(second->Name(), testing::EndsWith("_PoolInstance1"));

    // Returned in reverse order, so that the later Get can show that it goes by the time of return
    // and not by the time of creation.
    pool.Return(second);
    pool.Return(first);
    EXPECT_FALSE(first->GetSceneObject().ActiveSelf());
    // A second return and a stranger are both refused with a message, and the count stays at 2.
    pool.Return(first);
    pool.Return(NewPill());
    EXPECT_TRUE(log.Has("was already returned to the pool") && log.Has("doesn't belong to the pool"));
    EXPECT_EQ(pool.availableItemsCount(), 2);
    EXPECT_EQ(pool.Get(), second);
    EXPECT_TRUE(second->activeInHooks);
}

TEST_F(ComponentsTest, PoolDropsItemsThatTheSceneDestroyedAndTakesTheRestWithIt) {
    auto pool = std::make_unique<SceneObjectPool<Pill>>([this] { return NewPill(); });
    const auto waiting = pool->Get(), inUse = pool->Get(), kept = pool->Get();
    pool->Return(waiting);
    // One item is destroyed while it waits in the pool and one while it is out; the pool must
    // forget both and never hand out the first.
    engine::DestroyImmediate(waiting->GetSceneObject());
    engine::DestroyImmediate(inUse->GetSceneObject());
    engine.Step();

    const auto fresh = pool->Get();
    EXPECT_TRUE(fresh);
    // Destroying the pool also destroys the items still in use, which empties both references
    // after a step.
    pool.reset();
    engine.Step();
    EXPECT_FALSE(fresh || kept);
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(ComponentsTest, PlainItemsAreTimedAndListPoolsReuseFreeEntries) {
    Pool<PoolItem> pool([] { return std::make_shared<PoolItem>(); });
    const auto item = pool.Get();
    engine.Run(2);
    pool.ReturnAll();
    engine.Run(1);
    // The lifetime stops counting at the return: 2 in use, then 1 in the pool.
    EXPECT_NEAR(item->tracker().lifetime(), 2, 0.05);
    EXPECT_NEAR(item->tracker().timeInPool(), 1, 0.05);

    PoolSceneObjects<Pill> objects(NewPill(), 1);
    const auto pill = objects.Get(nullptr);
    objects.Return(pill);
    // While it waits, an item is kept under the pool's own object.
    EXPECT_EQ(pill->GetTransform().Parent()->Name(), "Pill_Pool");
    EXPECT_EQ(objects.Get(nullptr), pill);
    // The only free item has just gone out again, so this call has to make another.
    EXPECT_NE(objects.Get(nullptr), pill);
    objects.ReleasePool();
    engine.Step();
    // Releasing the pool destroys the item although it was never returned.
    EXPECT_FALSE(pill);

    PoolLegacy<int> numbers;
    const auto number = numbers.Get();
    EXPECT_NE(numbers.Get(), number);
    numbers.Return(number);
    // The freed entry is taken again, while the other one is still in use.
    EXPECT_EQ(numbers.Get(), number);
}

struct TriggerTest : ComponentsTest {
    TriggerTest() {
        // The listener goes in before Initialize, so no firing can be missed.
        trigger->onTrigger.AddUnowned([this] { ++fired; });
        trigger->Initialize();
    }

    // Declared before the trigger, whose initializer takes it. Test and trigger share the one
    // condition, so a test can raise requests on it and read its count.
    std::shared_ptr<CountingCondition> condition = std::make_shared<CountingCondition>();
    std::unique_ptr<BasicConditionalTrigger> trigger =
        std::make_unique<BasicConditionalTrigger>(ConditionalTriggerConfig{"id", {condition}});
    int fired = 0;
};

TEST_F(TriggerTest, RequestsOfOneFrameMakeOneCheckAndThoseOfTheCheckAreDropped) {
    EXPECT_TRUE(trigger->isCheckSuccessful());
    EXPECT_EQ(fired, 0);
    condition->onCheckRequired.Invoke();
    condition->onCheckRequired.Invoke();
    // Three frames leave room for a repeated check to show itself; the two requests above must
    // still cause a single firing.
    engine.Step(3);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(condition->checks, 2);
}

TEST_F(TriggerTest, DisableVetoAndClearHoldItBack) {
    trigger->Disable();
    condition->onCheckRequired.Invoke();
    engine.Step();
    // The listener vetoes by writing to the flag it is given by reference, which holds the trigger
    // back although the condition itself succeeds.
    trigger->onPerformAdditionalChecks.AddUnowned([](bool& allowed) { allowed = false; });
    EXPECT_FALSE(trigger->CheckAndTrigger());
    // The count runs from the fixture's Initialize on and is still one after the disabled request,
    // the step and the vetoed call.
    EXPECT_EQ(condition->checks, 1);

    // Initialize is allowed once until Clear, and after Clear checking is refused until it is
    // called again.
    EXPECT_THROW(trigger->Initialize(), InvalidOperationException);
    trigger->Clear();
    EXPECT_THROW(trigger->Check(), InvalidOperationException);
    EXPECT_NO_THROW(trigger->Initialize());
}

TEST_F(TriggerTest, AListenerMayDestroyTheTrigger) {
    // The trigger is destroyed in the middle of its own notification, so it must not touch its
    // members afterwards. That onTrigger stays silent shows that it would have come later.
    trigger->onSuccessfulCheck.AddUnowned([this] { trigger.reset(); });
    engine.Step(2);
    EXPECT_EQ(trigger, nullptr);
    EXPECT_EQ(fired, 0);
}

TEST_F(ComponentsTest, EachCopyOfATemplateHasConditionsOfItsOwn) {
    const auto one = engine.Spawn(R"(
ShowConditionalTrigger: {m_targetObjects: [Lock], m_hideInsteadOfShow: true, m_conditions: [{type: ActiveCondition, m_target: Key}]}
EnableScrollingConditionalTrigger: {m_targetScrollViews: [List], m_conditions: [{type: ActiveCondition, m_target: Key}]}
children:
  Key: {active: false, ComponentMessageDispatcher: {}}
  Lock: {active: false}
  List: {rect: fill, ScrollView: {content: Content}, children: {Content: {rect: fill}}})");
    // Cloned before anything changes, so the copy's conditions must point at the copy's own Key.
    const auto other = engine::Instantiate(one);
    const auto list = Child(one, "List").GetComponent<engine::ScrollView>();
    // Switching the object off and on makes the triggers start over. Key is inactive, so the
    // inverted trigger shows Lock and scrolling stays off.
    one->SetActive(false);
    one->SetActive(true);
    EXPECT_TRUE(Child(one, "Lock").ActiveSelf());
    EXPECT_FALSE(list->vertical);

    Child(one, "Key").SetActive(true);
    engine.Step();
    EXPECT_FALSE(Child(one, "Lock").ActiveSelf());
    EXPECT_TRUE(list->vertical);
    // The copy's Key was never activated, so its Lock is still shown.
    EXPECT_TRUE(Child(other, "Lock").ActiveSelf());
}

TEST_F(ComponentsTest, ActivatorKeepsItsInitialStateUntilItIsEnabled) {
    const auto root = engine.Spawn(R"(
SceneObjectActivator: {enabled: false, m_initialState: On, m_targets: [A], m_inverseTargets: [B]}
children: {A: {active: false}, B: {}})");
    // The initial state is applied even though the component is disabled: targets on, inverse
    // targets off.
    EXPECT_TRUE(Child(root, "A").ActiveSelf() && !Child(root, "B").ActiveSelf());
    root->GetComponent<SceneObjectActivator>()->SetEnabled(true);
    root->SetActive(false);
    // ActiveSelf is a child's own flag and does not follow the root, so the swap is the
    // activator's doing.
    EXPECT_TRUE(!Child(root, "A").ActiveSelf() && Child(root, "B").ActiveSelf());
}

TEST_F(ComponentsTest, SafeAreaActionsAddUpAndRepeatWithoutDrift) {
    const auto root = engine.Spawn(R"(
rect: fill
RowLayout: {}
UISafeAreaSetter:
  m_actions: [{type: SizeDecrease}, {type: Position, scale: {left: 0, right: 0, bottom: 0}}, {type: LayoutPadding}])");
    // The top inset is 2400 - 2310 = 90, and the bottom's 60.7 is cut to 60, not rounded.
    const UISafeArea insets = UISafeArea::FromScreen(engine::Rect::FromCorners({0, 60.7f}, {1080, 2310}), {1080, 2400});
    EXPECT_EQ(insets.ToString(), "0, 90, 0, 60");

    // Applied twice on purpose: each pass must start from the original layout, or the offsets and
    // the padding would double.
    UISafeAreaSetter::ApplyTestSafeArea(insets);
    UISafeAreaSetter::ApplyTestSafeArea(insets);
    // The size action raises the lower edge by 60 and drops the upper by 90; the position action,
    // with only the top inset left in its scale, then moves both down by 90.
    EXPECT_EQ(engine::RectTransform::Of(*root).OffsetMin(), Vector2(0, 60 - 90));
    EXPECT_EQ(engine::RectTransform::Of(*root).OffsetMax(), Vector2(0, -90 - 90));
    EXPECT_EQ(root->GetComponent<engine::RowLayout>()->padding.top, 90);
}

TEST_F(ComponentsTest, AssetsHoldValueReferencesAndDictionaries) {
    const auto read = [](const std::string& yaml) { return engine::Node::Parse(yaml, "test"); };
    EXPECT_EQ(read("2.5").As<FloatReference>().GetValue(), 2.5f);
    EXPECT_EQ(read("{variable: " + engine.AddAsset("Speed.asset", "{type: FloatVariable, value: 4}") + "}")
                  .As<FloatReference>()
                  .GetValue(),
              4);
    // With no variable to read, the reference falls back to its constant and logs one error.
    EXPECT_EQ(read("{useConstant: false, constantValue: 7}").As<IntReference>().GetValue(), 7);
    EXPECT_EQ(log.Errors().size(), 1u);

    using Dictionary = SerializableDictionary<std::string, int>;
    // For a repeated key the first value wins. A plain mapping, as below, is read too.
    EXPECT_EQ(read("{m_keys: [a, a], m_values: [1, 2]}").As<Dictionary>().at("a"), 1);
    EXPECT_EQ(read("{a: 3}").As<Dictionary>().at("a"), 3);
}

TEST_F(ComponentsTest, SceneExtensions) {
    const auto root =
        engine.Spawn("children: {First: {position: [1, 0, 0], scale: 2, children: {Bone: {}}}, Bone: {}}");
    const auto bone = FindRecursive(root->GetTransform(), "Bone");
    // The search enters First before it reaches the root's own Bone, so the deeper one is found.
    EXPECT_EQ(bone->Parent()->Name(), "First");
    // First doubles the unit square and shifts it by 1 along x.
    EXPECT_EQ(TransformRect(*bone, {{0, 0}, {1, 1}}, &root->GetTransform()), (engine::Rect{{1, 0}, {2, 2}}));

    DestroyAllChildrenExceptFirstOne(root->GetTransform(), true);
    // Counted without a step, so the removal has to take effect within the call.
    EXPECT_EQ(root->GetTransform().ChildCount(), 1);
    EXPECT_TRUE(bone);

    // The first colour's brightness of 0.25 scales the tint: 0.5 becomes 0.125 and 1 becomes 0.25.
    // Black has no hue to give, so the result below is grey of that brightness.
    EXPECT_EQ(Tint({0.25f, 0, 0, 0.5f}, {0, 0.5f, 1, 1}), (engine::Color{0, 0.125f, 0.25f, 0.5f}));
    EXPECT_EQ(Tint({0.25f, 0, 0, 1}, engine::Color::Black()), (engine::Color{0.25f, 0.25f, 0.25f, 1}));
}

}  // namespace
}  // namespace kinfolds::foundation
