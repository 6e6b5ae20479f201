/*
 * Tests scenes, components, templates, the engine's loading, asset documents and player
 * preferences against a test engine whose frames are stepped by hand. Components write the hooks
 * they receive into one shared string, which a test compares with the order it expects and empties
 * as it goes. The document tests write small files, add their folder to the assets, and then
 * damage, replace or delete files, so that the value read tells whether it came from memory, from
 * a pack or from the text. Reading ahead is driven by waiting for the workers and then running
 * what they posted.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/dispatcher.h"
#include "base/files.h"
#include "base/format.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/asset_check.h"
#include "engine/assets/assets.h"
#include "engine/assets/document_prefetch.h"
#include "engine/assets/packed_documents.h"
#include "engine/assets/player_prefs.h"
#include "engine/scene/component.h"
#include "engine/scene/engine.h"
#include "platform/folders.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::engine {
namespace {

// A document that cannot be read fails with the name of its file, and the line, first.
void ExpectFaultNamesItsFile(const std::string& address, const std::string& fileAndColon) {
    try {
        Assets::Document(address);
        // Reached only when nothing was thrown; an exception of another type is not caught here
        // and fails the calling test.
        ADD_FAILURE() << "a faulty document was read: " << address;
    } catch (const AssetException& fault) {
        EXPECT_TRUE(std::string(fault.what()).starts_with(fileAndColon)) << fault.what();
    }
}

// Notes each hook in the string it was given, or nowhere when that is null, and runs `action` in
// the one hook whose name is in `on`. The note comes before the action, so a hook that throws or
// destroys its object has still been noted.
struct Tracer : Component {
    explicit Tracer(std::string* log = nullptr) : trace(log) {}
    void Note(const char* hook) {
        if (trace) *trace += std::string(hook) + " ";
        if (on == hook) action();
    }
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { Note("update"); }
    void LateUpdate() override { Note("late"); }
    // By the time this hook runs the component must already count as disabled, so every "disable"
    // in an expected trace checks that as well.
    void OnDisable() override { Note(IsActiveAndEnabled() ? "still-enabled" : "disable"); }
    void OnDestroy() override { Note("destroy"); }

    // Holds both kinds of wait: "waited" comes a second after "inner", and "inner-end" a frame
    // after that.
    Routine Inner() {
        Note("inner");
        co_await WaitForSeconds(1);
        Note("waited");
        co_await NextFrame();
        Note("inner-end");
    }
    // Goes on only once Inner has run to its end, so "outer-end" is missing whenever Inner is
    // stopped on the way.
    Routine Outer() {
        co_await Inner();
        Note("outer-end");
    }

    // Borrowed, so the string must outlive the component.
    std::string* trace;
    std::string on;
    Action action;
};

// Notes its Start under its name; the kinds below it add one frame hook each, and keep the engine's empty others.
struct Starter : Component {
    Starter(std::string* log, std::string name) : trace(log), name(std::move(name)) {}
    void Start() override { Note("start"); }
    void Note(const char* hook) const { *trace += name + "." + hook + " "; }

    std::string* trace;
    std::string name;
};

struct Updater : Starter {
    using Starter::Starter;
    void Update() override {
        Note("update");
        // The action is taken out of the member before it is called, so it runs in one frame only,
        // and one that it sets in its place is not wiped afterwards.
        if (then) std::exchange(then, nullptr)();
    }

    Action then;
};

struct LateUpdater : Starter {
    using Starter::Starter;
    void LateUpdate() override { Note("late"); }
};

// Has a field of each kind that the templates below fill: a number, a colour, links to a component
// and to objects, a list of structures, and an event that can call operations of other dials.
struct Dial : Component {
    struct Stop {
        // Required, unlike the dial's own fields: a stop written without a target makes the whole
        // template fail.
        static void Describe(Fields<Stop>& fields) { fields.Required("target", &Stop::target); }
        Ref<Transform> target;
    };
    // The names given here are the ones that templates write. Bindable lets a template list
    // operations under the event, as in "turned: [Cap.Set]", and Operation is what makes Set one
    // that can be listed.
    static void Describe(Fields<Dial>& fields) {
        fields.Optional("value", &Dial::value);
        fields.Optional("tint", &Dial::tint);
        fields.Optional("next", &Dial::next);
        fields.Optional("stops", &Dial::stops);
        fields.Optional("marks", &Dial::marks);
        fields.Bindable("turned", &Dial::turned);
        fields.Operation("Set", &Dial::Set);
    }
    void Set(int amount) { value = amount; }

    int value = 0;
    Color tint;
    Ref<Dial> next;
    std::vector<Stop> stops;
    std::vector<Ref<SceneObject>> marks;
    Event<int> turned;
};

// Comes first among BigDial's bases and has a size of its own, so the Dial within a BigDial does
// not start at the object's own address. Code that treats a pointer to one as a pointer to the
// other without converting it would read the wrong fields.
struct Padding {
    virtual ~Padding() = default;
    double unused = 0;
};
struct BigDial : Padding, Dial {};

class SceneTest : public testing::Test {
protected:
    // The body runs after the members are made, so the types are registered with the test engine
    // already standing.
    SceneTest() { RegisterTypes<Dial, BigDial>(); }
    // Empties the trace as it hands it over, so each expectation covers only what happened since
    // the last.
    std::string TakeTrace() { return std::exchange(trace, ""); }

    // Declared before the engine and so destroyed after it: components that are taken down with
    // the engine can still write here.
    std::string trace;
    test::LogCapture log;
    test::TestEngine game;
};

TEST_F(SceneTest, HooksRunInOrderAndDestructionWaitsForTheFrameEnd) {
    const auto object = SceneObject::Create("Thing");
    // Adding a component to an inactive object runs no hook; Awake and OnEnable both wait until
    // the object is made active.
    object->SetActive(false);
    const auto tracer = object->AddComponent<Tracer>(&trace);
    EXPECT_EQ(TakeTrace(), "");
    object->SetActive(true);
    EXPECT_EQ(TakeTrace(), "awake enable ");
    // The object is only marked here. It still goes through the whole of its first frame, and
    // "disable destroy" comes after that frame's late hook.
    Destroy(object);
    EXPECT_TRUE(tracer);
    // The second frame adds nothing to the trace, as the object went at the end of the first.
    game.Step(2);
    EXPECT_EQ(TakeTrace(), "start update late disable destroy ");
    // Using a reference to a destroyed component throws instead of reaching into it.
    EXPECT_THROW(tracer->SetEnabled(true), NullReferenceException);
}

TEST_F(SceneTest, HooksPassOverWhatHasNothingToDoAndKeepTheOrderOfEnabling) {
    const auto object = SceneObject::Create("Thing");
    const auto first = object->AddComponent<Updater>(&trace, "a");
    const auto late = object->AddComponent<LateUpdater>(&trace, "b");
    object->AddComponent<Starter>(&trace, "c");
    // All three start before the first Update runs, in the order in which they were added.
    game.Step();
    EXPECT_EQ(TakeTrace(), "a.start b.start c.start a.update b.late ");

    // Enabled during the Update hooks, they start among the LateUpdate hooks, each where its own would run.
    first->then = [&] {
        object->AddComponent<Starter>(&trace, "d");
        object->AddComponent<LateUpdater>(&trace, "e");
        object->AddComponent<Starter>(&trace, "f");
    };
    game.Step();
    // The start of "e" is followed directly by its own late hook, ahead of the start of "f": each
    // component takes its turn whole, rather than all starts coming first.
    EXPECT_EQ(TakeTrace(), "a.update b.late d.start e.start e.late f.start ");

    // Enabled again, it comes last and does not start again; it stays in that place in the frames after.
    first->then = [&] {
        late->SetEnabled(false);
        late->SetEnabled(true);
    };
    game.Step(2);
    EXPECT_EQ(TakeTrace(), "a.update e.late b.late a.update e.late b.late ");

    // One disabled by an earlier one's hook misses its own.
    first->then = [&] { late->SetEnabled(false); };
    game.Step();
    EXPECT_EQ(TakeTrace(), "a.update e.late ");
}

TEST_F(SceneTest, ComponentsTakenOutAtEitherEndLeaveTheRestInOrder) {
    const auto object = SceneObject::Create("Thing");
    const auto a = object->AddComponent<Updater>(&trace, "a");
    object->AddComponent<Updater>(&trace, "b");
    const auto c = object->AddComponent<Updater>(&trace, "c");
    game.Step();
    TakeTrace();

    // The first and the last go in one frame, behind one added that has yet to start.
    a->then = [&] {
        object->AddComponent<Updater>(&trace, "d");
        a->SetEnabled(false);
        c->SetEnabled(false);
    };
    // In the first frame "c" is disabled before its turn, and "d", enabled during the updates,
    // only starts. In the second, "b" and "d" are the two left to update.
    game.Step(2);
    EXPECT_EQ(TakeTrace(), "a.update b.update d.start b.update d.update ");

    // Enabled in the opposite order to the one they were added in, so "c" now comes before "a",
    // both behind "d".
    c->SetEnabled(true);
    a->SetEnabled(true);
    game.Step();
    EXPECT_EQ(TakeTrace(), "b.update d.update c.update a.update ");
}

TEST_F(SceneTest, AnObjectMayDestroyItselfOrFailInAnyHook) {
    for (const char* hook : {"awake", "enable", "start", "update", "late", "disable"}) {
        const auto object = SceneObject::Create("Thing");
        // Inactive until the action is set, so that Awake and OnEnable can be tried like the later
        // hooks.
        object->SetActive(false);
        const auto tracer = object->AddComponent<Tracer>();
        tracer->on = hook;
        // Takes the reference by value and throws after the destruction, so the engine has to cope
        // with a hook that fails when its object is already gone.
        tracer->action = [object] {
            DestroyImmediate(object);
            throw InvalidOperationException("after destruction");
        };
        object->SetActive(true);
        game.Step();
        // Only the "disable" round still has its object here, since nothing in the frame disables
        // it; this call sets off that hook.
        if (object) object->SetActive(false);
        EXPECT_FALSE(object) << hook;
    }
    // One error for each of the six hooks: the exceptions are logged and do not leave SetActive or
    // Step.
    EXPECT_EQ(log.Errors().size(), 6u);
}

TEST_F(SceneTest, RoutinesNestAndStop) {
    const auto host = SceneObject::Create("Host")->AddComponent<Tracer>(&trace);
    // Disabling the component does not keep its routines from running; only making the object
    // inactive, at the end, stops them.
    host->SetEnabled(false);
    TakeTrace();
    RoutineHandle handle = host->StartRoutine(host->Outer());
    // A routine runs up to its first wait within StartRoutine, before any frame is stepped.
    EXPECT_EQ(TakeTrace(), "inner ");
    // A little over a second, which leaves time for the frame that Inner waits for after its one
    // second.
    game.Run(1.1);
    EXPECT_EQ(TakeTrace(), "waited inner-end outer-end ");

    host->on = "waited";
    // The routine stops itself from inside its own body. It has no further turn after its next
    // wait, so neither "inner-end" nor "outer-end" is noted.
    host->action = [&] { handle.Stop(); };
    handle = host->StartRoutine(host->Outer());
    game.Run(2);
    EXPECT_EQ(TakeTrace(), "inner waited ");

    handle = host->StartRoutine(host->Outer());
    host->SetObjectActive(false);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(SceneTest, TransformsKeepTheirPlaceWhenReparented) {
    Transform& parent = SceneObject::Create("Parent")->GetTransform();
    parent.SetPosition({1, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(Vector3(2));
    // The scale makes forward 2 long, the turn of 90 degrees points it along x, and the position
    // adds 1: (3, 0, 0).
    EXPECT_TRUE(Approximately(parent.TransformPoint(kForward), {3, 0, 0}));

    Transform& child = SceneObject::Create("Child")->GetTransform();
    child.SetEulerAngles({20, -30, 10});
    // The child stays where it was in the world, so its local values have to make up for the
    // parent's position, turn and scale.
    child.SetParent(&parent);
    EXPECT_TRUE(Approximately(child.Position(), Vector3(0)));
    // The angle set as -30 reads back as 330, which is the same turn.
    EXPECT_LT(glm::distance(child.EulerAngles(), Vector3(20, 330, 10)), 0.01f);
    parent.SetPosition({1, 5, 0});
    EXPECT_NEAR(child.Position().y, 5, 1e-5);
    // Looking straight up is the awkward case, as the direction looked in and the usual up
    // direction are the same and give no sideways axis between them.
    EXPECT_TRUE(Approximately(LookRotation(kUp) * kForward, kUp));
}

TEST_F(SceneTest, TemplatesReuseOverrideLinkAndBind) {
    // The 1 is a default for `start`, which stands wherever "$start" is written unless the
    // template's user gives another.
    game.AddAsset("Knob.mould",
                  "params: {start: 1}\nDial: {value: $start, tint: ink/0.5}\nchildren:\n  Cap: {Dial: {value: 2}}");
    // Repeating "Mark$n" twice makes Mark1 and Mark2, while $i counts from 0, so Mark2 lies at x =
    // 1. "Mark*" gathers both, and "Cap" is found although it comes from inside the template that
    // Knob uses.
    const auto root = game.Spawn(R"(
BigDial: {value: 9, next: Cap, stops: [{target: Mark2}], marks: Mark*}
children:
  Knob:
    use: Assets/Knob.mould
    with: {start: 7}
    Dial: {turned: [Cap.Set, Cap2.Set(5)]}
    override:
      Cap: {BigDial: {replaces: Dial}, children: {Cap2: {Dial: {}}}}
  Mark$n: {repeat: 2, position: [$i, 0, 0]}
)");
    // The checks below are made on a copy, so links and event bindings must lead to the copy's own
    // objects.
    const auto copy = Instantiate(root->GetComponent<Dial>());
    const auto knob = copy->GetTransform().Find("Knob")->GetComponent<Dial>();
    // The 7 is given by "with" in place of the default 1, and the 2 is the value that Cap had as a
    // Dial, which the BigDial replacing it keeps.
    EXPECT_EQ(std::tuple(copy->value, knob->value, knob->tint.a, copy->next->value), std::tuple(9, 7, 0.5f, 2));
    EXPECT_EQ(copy->stops.at(0).target, copy->GetTransform().Find("Mark2"));
    EXPECT_EQ(copy->marks.at(1)->GetTransform().LocalPosition().x, 1);

    // Cap.Set is written without an argument and receives the event's 3, while Cap2.Set(5) gets
    // its fixed 5.
    knob->turned.Invoke(3);
    EXPECT_EQ(copy->next->value, 3);
    EXPECT_EQ(copy->GetTransform().FindDeep("Cap2")->GetComponent<Dial>()->value, 5);
    // Cap under the original still has its 2, so the copy's event did not reach across.
    EXPECT_EQ(root->GetComponent<Dial>()->next->value, 2);
}

TEST_F(SceneTest, AFaultyTemplateIsRefusedWithItsFileAndLine) {
    // Each case is a line of a template and a part of the complaint it should bring. The line is
    // put second in its file, which is why every message has to start with ":2: " after the name.
    const std::pair<const char*, const char*> cases[] = {
        {"Dial: {valeu: 1}", "no field 'valeu'"},     {"Dial: {value: many}", "not a whole number"},
        {"Dial: {next: Ghost}", "no object 'Ghost'"}, {"Dial: {turned: Spin}", "operation 'Spin'"},
        {"Dial: {stops: [{}]}", "needs 'target'"},    {"Dail: {}", "unknown component"},
        {"Dial: {tint: mauve}", "unknown colour"},    {"use: Assets/Nothing.mould", "no asset at"},
    };
    for (int i = 0; const auto& [line, complaint] : cases) {
        // A new name for each case, Bad1 to Bad8, so none is answered by a document loaded
        // earlier.
        const std::string name = Format("Bad{0}.mould", ++i);
        const auto handle = Assets::LoadAsync<SceneObject>(game.AddAsset(name, Format("name: Bad\n{0}\n", line)));
        // The failure is not thrown here: it is held by the handle and can be read after the next
        // frame.
        EXPECT_FALSE(handle.IsDone());
        game.Step();
        EXPECT_TRUE(handle.FailureMessage().starts_with("assets/" + name + ":2: ")) << handle.FailureMessage();
        EXPECT_TRUE(ContainsText(handle.FailureMessage(), complaint)) << handle.FailureMessage();
    }
}

// The build's check names the mistake where it is, in the template used, for each asset that fails through it.
TEST_F(SceneTest, TheAssetCheckPlacesAMistakeInTheTemplateWhereItStands) {
    // Marked as partial, so it is not reported for itself: its mistake shows up once, under Pill,
    // which uses it. That makes two faults and not three.
    game.AddAsset("Check/Frame.mould", "partial: true\nname: Frame\nDial: {tint: inkk/0.5}\n");
    game.AddAsset("Check/Pill.mould", "name: Pill\nchildren:\n  Frame: {use: Assets/Check/Frame.mould}\n");
    game.AddAsset("Check/Odd.mould", "name: Odd\nDial: {value: many}\n");
    game.AddAsset("Check/Fine.mould", "name: Fine\nDial: {value: 1}\n");
    const std::vector<AssetFault> faults = CheckAssets("Assets/Check/");
    ASSERT_EQ(faults.size(), 2);
    // The faults come in the order of their addresses: Odd stands before Pill although it was
    // added after it.
    EXPECT_EQ(std::tie(faults[0].address, faults[0].place),
              std::tuple("Assets/Check/Odd.mould", "assets/Check/Odd.mould:2"));
    EXPECT_EQ(std::tie(faults[1].address, faults[1].place),
              std::tuple("Assets/Check/Pill.mould", "assets/Check/Frame.mould:3"));
    EXPECT_TRUE(faults[1].complaint.starts_with("unknown colour 'inkk/0.5'")) << faults[1].complaint;
}

TEST_F(SceneTest, ASingleLoadDestroysWhatIsNotKept) {
    // A links to B, which is written after it, so links can be settled only when all of the
    // scene's objects exist.
    game.AddAsset("Scenes/Next.scene", "children: {A: {Dial: {next: B}}, B: {Dial: {}}}");
    const auto kept = SceneObject::Create("Kept");
    const auto lost = SceneObject::Create("Lost");
    KeepAcrossScenes(*kept);
    // With false, the load ends without changing anything: "Lost" is still there and "A" is not
    // until Activate is called.
    const auto load = SceneManager::LoadSceneAsync("Next", LoadSceneMode::Single, false);
    game.Step();
    EXPECT_TRUE(lost && !SceneObject::Find("A"));
    load.Result()->Activate();
    EXPECT_TRUE(kept && !lost);
    EXPECT_EQ(SceneObject::Find("A")->GetComponent<Dial>()->next->Name(), "B");
}

// Waits for random times without end and adds up the moments at which it wakes, so a difference in
// any one wait changes the sum. The total is borrowed and must outlive the engine that runs the
// task.
Task<> Wander(double* total) {
    while (true) {
        co_await WaitForSeconds(Random::Shared().Range(0.1f, 5.0f));
        *total += Time::GameTime();
    }
}

TEST(Engine, AnHourOfSteppedTimeRepeatsExactly) {
    const auto run = [](std::uint64_t seed) {
        // Declared before the engine, so it is still there while the engine takes down the task
        // that writes to it.
        double total = 0;
        test::TestEngine game(seed);
        Wander(&total).Forget();
        game.Run(3600);
        return total;
    };
    const double first = run(3);
    // Compared exactly and not within a tolerance: the same seed must give the very same sum.
    EXPECT_EQ(first, run(3));
    EXPECT_NE(first, run(4));
}

TEST(Engine, LoadsWhileAnyHoldLivesAndAnOldHoldLeavesANewEngineAlone) {
    // Being optional lets this hold be taken while the first engine lives and let go only after
    // that engine has gone.
    std::optional<Engine::LoadingHold> outliving;
    {
        const Engine engine;
        EXPECT_FALSE(engine.IsLoading());
        std::optional<Engine::LoadingHold> first(std::in_place);
        outliving.emplace();
        // One of two holds ends, and the engine must still count as loading because of the other.
        first.reset();
        EXPECT_TRUE(engine.IsLoading());
    }
    const Engine engine;
    // This hold belongs to the engine that has ended. Were it taken off the new engine's count,
    // the hold below might not make that engine load.
    outliving.reset();
    EXPECT_FALSE(engine.IsLoading());
    {
        const Engine::LoadingHold hold;
        EXPECT_TRUE(engine.IsLoading());
    }
    EXPECT_FALSE(engine.IsLoading());
}

// Each load here takes 3 ms of the clock. While loading, a frame stops starting loads once it has spent 4 ms on them;
// outside loading every due load ends in the next frame, however long they take.
TEST(Engine, LoadsAskedForWhileLoadingAreSpreadOverFramesInTheirOrder) {
    test::TestEngine game;
    std::string ended;
    std::vector<AnyOperationHandle> loads;
    const auto ask = [&](const std::string& names, int priority = 0) {
        for (const char name : names) {
            // The letter is captured by value, because the loop has moved on by the time the load
            // runs.
            loads.push_back(OperationHandle<int>::Start(
                std::string(1, name),
                [&, name] {
                    game.clock.Advance(0.003);
                    ended += name;
                    return 0;
                },
                priority));
        }
    };
    {
        const Engine::LoadingHold hold;
        ask("abcde");
        // After "a" 3 ms are spent, which is under 4, so "b" starts too; at 6 ms the frame stops.
        game.Step();
        EXPECT_EQ(ended, "ab");
        ask("f");
        // The higher priority puts "z" ahead of "c", "d" and "e", which have waited longer, and of
        // "f", which was asked for just before it.
        ask("z", 1);
        game.Step();
        EXPECT_EQ(ended, "abzc");
        // Two loads fit in a frame, so "d" and "e" go in the first of these and "f" in the second.
        game.Step(2);
        EXPECT_EQ(ended, "abzcdef");
        EXPECT_TRUE(std::ranges::all_of(loads, &AnyOperationHandle::Succeeded));
    }
    // The hold has gone, so all four end in one frame though they take 12 ms together.
    ask("ghij");
    game.Step();
    EXPECT_EQ(ended, "abzcdefghij");
}

// The loading scene goes in the frame after it is let go, however many loads wait, so that the pictures it holds are
// gone before the next screen's are made.
TEST_F(SceneTest, AnUnloadGoesAheadOfTheLoadsWaitingWhileLoading) {
    game.AddAsset("Scenes/Leaving.scene", "children: {Cover: {Dial: {}}}");
    const Ref<Scene> leaving = SceneManager::LoadScene("Leaving", LoadSceneMode::Additive);
    std::string ended;
    const Engine::LoadingHold hold;
    for (const std::string name : {"a", "b", "c", "d"}) {
        OperationHandle<int>::Start(name, [&, name] {
            game.clock.Advance(0.003);
            ended += name;
            return 0;
        });
    }
    // Asked for last, with four loads already waiting. The unload is done after one frame, and
    // that frame still ends the two loads that it has time for.
    const auto unload = SceneManager::UnloadSceneAsync(leaving);
    game.Step();
    EXPECT_TRUE(unload.Succeeded());
    EXPECT_FALSE(SceneObject::Find("Cover"));
    EXPECT_EQ(ended, "ab");
}

TEST(Engine, DocumentsReadAheadAreTheSameAndKeepTheirFaults) {
    const test::TestEngine engine;
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "Ahead/good.asset", "a: [1, 2]\nb: {c: text}\n");
    WriteFileAtomically(assets / "Ahead/bad.asset", "a: [1, 2\n");
    Assets::AddFolder(assets.Location());
    // Besides a good and a faulty document, the list has one without a file and a text that is no
    // asset address.
    const std::vector<std::string> addresses{"Assets/Ahead/good.asset", "Assets/Ahead/bad.asset",
                                             "Assets/Ahead/none.asset", "Load by keys"};
    // Nothing is thrown for the faulty or missing ones here; each fault is told when its document
    // is asked for.
    PrefetchDocuments(addresses);
    const Node good = Assets::Document(addresses[0]);
    EXPECT_EQ(good["a"].As<std::vector<int>>(), (std::vector<int>{1, 2}));
    EXPECT_EQ(good["b"]["c"].As<std::string>(), "text");
    ExpectFaultNamesItsFile(addresses[1], "assets/Ahead/bad.asset:");
    EXPECT_THROW(Assets::Document(addresses[2]), AssetException);
}

TEST(Engine, ADocumentPackedIsUnpackedWithItsValuesAndLinesAndNothingElseIsUnpacked) {
    const Node document = Node::Parse("a: [1, {b: two}]\n\nc:\n  d: ~\n  e: ''\n", "assets/x.asset");
    const std::string packed = document.Pack();
    const auto unpacked = Node::Unpack(packed, "assets/x.asset");
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->Pack(), packed);
    EXPECT_EQ((*unpacked)["a"].Items()[1]["b"].Text(), "two");
    EXPECT_EQ((*unpacked)["c"]["e"].Text(), "");
    EXPECT_TRUE((*unpacked)["c"]["d"].IsNull());
    EXPECT_TRUE((*unpacked)["c"].Entries()[0].value.IsNull());
    EXPECT_EQ((*unpacked)["c"]["e"].Location(), "assets/x.asset:5");
    // The pack cut by one byte, the pack with one byte too many, and two short runs of bytes
    // written by hand: each must be refused as a whole.
    for (const std::string& wrong : {packed.substr(0, packed.size() - 1), packed + "x", std::string("\x07\x01"),
                                     std::string("\x02\x01\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01")}) {
        EXPECT_FALSE(Node::Unpack(wrong, "assets/x.asset")) << wrong.size();
    }
}

// The pack's hash is one that anyone can compute, so a pack nested far more deeply than any document, which would
// take a level of the stack for each level of nesting, is refused whole and the text is parsed in its place.
TEST(Engine, AKeptPackNestedTooDeeplyIsRefusedAndTheTextIsParsed) {
    test::TestEngine engine;
    const std::string address = engine.AddAsset("Kept/deep.asset", "a: [1, 2]\n");
    EXPECT_EQ(Assets::Document(address)["a"].As<std::vector<int>>(), (std::vector<int>{1, 2}));
    // One document has been read, so the first file in the folder is the one kept for it.
    const Path keptFile =
        std::filesystem::directory_iterator(platform::Folders::TemporaryCache() / "documents")->path();
    std::string deep;
    for (int level = 0; level < 60'000; ++level) {
        deep += std::string("\x02\x01\x01", 3);  // a list on line 1 with one item
    }
    // The length has to be given, since a string made from the literal alone would end at its
    // first zero byte.
    deep += std::string("\x00\x00", 2);
    const std::string kept = ReadFile(keptFile);
    constexpr std::size_t kHashSize = 16;
    // The first line of the file ends in 16 digits of hash. What stands before them is kept, so
    // that the file still matches its document.
    const std::string head = kept.substr(0, kept.find('\n') - kHashSize);
    // The right hash for the new content, so that the nesting is the only thing left to refuse the
    // pack for.
    const auto hash = static_cast<std::uint64_t>(std::hash<std::string_view>{}(deep));
    WriteFileAtomically(keptFile, head + Format("{0:X16}", hash) + "\n" + deep);

    const test::LogCapture log;
    EXPECT_EQ(Assets::Document(address)["a"].As<std::vector<int>>(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Has(keptFile.string() + " is passed over"));
    EXPECT_FALSE(Node::Unpack(deep, "assets/x.asset"));
}

// A document parsed once is kept packed with the player's data and read back while its text stays the same.
TEST(Engine, AKeptDocumentIsReadBackOnlyForTheSameTextAndWhenWhole) {
    test::TestEngine engine;
    // Settings documents are parsed again at each read, rather than kept in memory.
    const std::string address = engine.AddAsset("Kept/settings.asset", "a: [1, 2]\nb: {c: text}\n");
    const Path kept = platform::Folders::TemporaryCache() / "documents";
    EXPECT_EQ(Assets::Document(address)["b"]["c"].Text(), "text");
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(kept), {}), 1);
    const Path keptFile = std::filesystem::directory_iterator(kept)->path();
    EXPECT_EQ(Assets::Document(address)["a"].As<std::vector<int>>(), (std::vector<int>{1, 2}));

    std::string damaged = ReadFile(keptFile);
    // One bit near the end is flipped and the length stays the same; the read must then fall back
    // on the text.
    damaged[damaged.size() - 2] ^= 1;
    WriteFileAtomically(keptFile, damaged);
    EXPECT_EQ(Assets::Document(address)["b"]["c"].Text(), "text");
    // Of the same length, so that only the text tells them apart.
    engine.AddAsset("Kept/settings.asset", "a: [1, 3]\nb: {c: text}\n");
    EXPECT_EQ(Assets::Document(address)["a"].As<std::vector<int>>(), (std::vector<int>{1, 3}));
    EXPECT_EQ(Assets::Document(address)["b"].Location(), "assets/Kept/settings.asset:2");

    // The pack kept from the earlier text must not hide that the text can no longer be parsed.
    engine.AddAsset("Kept/settings.asset", "a: [1, 3\n");
    ExpectFaultNamesItsFile(address, "assets/Kept/settings.asset:");
}

// The build packs the shipped documents, so that even a first start reads them packed: nothing is parsed, nor kept
// again with the player's data, while a document's text stays what was packed.
TEST(Engine, ADocumentPackedByTheBuildIsReadInPlaceOfItsTextWhileThatStaysTheSame) {
    test::TestEngine engine;
    const std::string address = engine.AddAsset("Packed/settings.asset", "a: [1, 2]\nb: {c: text}\n");
    engine.AddAsset("Packed/broken.asset", "a: [1, 2\n");
    const Path packs = engine.folder / "packed";
    // Two assets are there but one is packed: the broken one cannot be parsed, and it does not
    // stop the packing.
    ASSERT_EQ(PackedDocuments::Pack(engine.folder / "assets", packs), 1);
    PackedDocuments::Use(packs);
    const Path kept = platform::Folders::TemporaryCache() / "documents";
    const auto keptFiles = [&] {
        // The folder is not there until something is kept, and iterating over a missing one would
        // throw.
        return std::filesystem::exists(kept) ? std::distance(std::filesystem::directory_iterator(kept), {}) : 0;
    };
    EXPECT_EQ(Assets::Document(address)["b"]["c"].Text(), "text");
    EXPECT_EQ(Assets::Document(address)["b"].Location(), "assets/Packed/settings.asset:2");
    EXPECT_EQ(keptFiles(), 0);

    const Path pack = std::filesystem::directory_iterator(packs)->path();
    std::string damaged = ReadFile(pack);
    damaged[damaged.size() - 2] ^= 1;
    WriteFileAtomically(pack, damaged);
    EXPECT_EQ(Assets::Document(address)["b"]["c"].Text(), "text");
    // With its pack damaged, the document was parsed from its text, and so it is now kept in the
    // player's data.
    EXPECT_EQ(keptFiles(), 1);
    // Of the same length, so that only the text tells them apart.
    engine.AddAsset("Packed/settings.asset", "a: [1, 3]\nb: {c: text}\n");
    // Packs the text with 3 and then changes the text to 4, which leaves the pack behind its
    // document.
    ASSERT_EQ(PackedDocuments::Pack(engine.folder / "assets", packs), 1);
    engine.AddAsset("Packed/settings.asset", "a: [1, 4]\nb: {c: text}\n");
    EXPECT_EQ(Assets::Document(address)["a"].As<std::vector<int>>(), (std::vector<int>{1, 4}));
    ExpectFaultNamesItsFile("Assets/Packed/broken.asset", "assets/Packed/broken.asset:");
}

// While every worker is busy, a document asked for ahead waits behind their work; the load that needs it reads it
// itself, whatever it holds, and the worker passes it over when it comes to it.
TEST(Engine, ADocumentReadAheadThatNoWorkerHasBegunIsReadByTheLoad) {
    const test::TestEngine engine;
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "Ahead/good.asset", "a: [1, 2]\n");
    WriteFileAtomically(assets / "Ahead/bad.asset", "a: [1, 2\n");
    Assets::AddFolder(assets.Location());
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> ended = 0;
    // The test relies on the pool having no more workers than this, so that none is free to read
    // the documents.
    constexpr int kMoreThanTheWorkers = 16;
    for (int i = 0; i < kMoreThanTheWorkers; ++i) {
        kinfolds::detail::RunOnPool(
            [&] {
                std::unique_lock lock(mutex);
                // Bounded, so that a test that fails early cannot hold the workers for good; the
                // condition also guards against waking without cause.
                changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
                ++ended;
            },
            [](const std::exception_ptr&) {});
    }
    PrefetchDocuments(std::vector<std::string>{"Assets/Ahead/good.asset", "Assets/Ahead/bad.asset"});
    EXPECT_EQ(Assets::Document("Assets/Ahead/good.asset")["a"].As<std::vector<int>>(), (std::vector<int>{1, 2}));
    ExpectFaultNamesItsFile("Assets/Ahead/bad.asset", "assets/Ahead/bad.asset:");
    // No job has ended yet, so no worker came free and both documents were read by the calls
    // above.
    EXPECT_EQ(ended, 0);
    {
        // Set under the lock, so that a worker which has just found it false cannot miss the
        // notification before it begins to wait.
        const std::scoped_lock lock(mutex);
        released = true;
    }
    changed.notify_all();
    // The jobs use locals of this test by reference, so all of them must end before it returns.
    Dispatcher::Current()->RunUntil([] { return PendingWork::Count() == 0; });
    EXPECT_EQ(ended, kMoreThanTheWorkers);
}

// A template's read starts the reads of what it names, which must come out as if read when first asked for.
TEST(Engine, DocumentsThatATemplateNamesAreReadAheadAlike) {
    const test::TestEngine engine;
    const TemporaryFolder assets;
    // Names a clip that cannot be parsed and a model that has no file. The figure itself must
    // still be read, and each fault must come only when the document at fault is asked for.
    WriteFileAtomically(assets / "Ahead/figure.mould",
                        "use: Assets/Ahead/base.mould\nparts: [Assets/Ahead/arm.model, {clip: Assets/Ahead/bad.clip}]\n"
                        "missing: Assets/Ahead/none.model\n");
    WriteFileAtomically(assets / "Ahead/base.mould", "layer: Hero\n");
    WriteFileAtomically(assets / "Ahead/arm.model", "joints: {Arm: {at: [1, 2, 3]}}\n");
    WriteFileAtomically(assets / "Ahead/bad.clip", "keys: [1, 2\n");
    Assets::AddFolder(assets.Location());
    EXPECT_EQ(Assets::Document("Assets/Ahead/figure.mould")["use"].Text(), "Assets/Ahead/base.mould");
    EXPECT_EQ(Assets::Document("Assets/Ahead/base.mould")["layer"].Text(), "Hero");
    EXPECT_EQ(Assets::Document("Assets/Ahead/arm.model")["joints"]["Arm"]["at"].As<std::vector<int>>(),
              (std::vector<int>{1, 2, 3}));
    ExpectFaultNamesItsFile("Assets/Ahead/bad.clip", "assets/Ahead/bad.clip:");
    EXPECT_THROW(Assets::Document("Assets/Ahead/none.model"), AssetException);
}

// A figure names its model only through a parameter, which the template that uses it gives. With the figure's document
// known, reading such a template ahead reads its model ahead too, which is then there even once its file has gone.
TEST(Engine, WhatOnlyAParameterNamesIsReadAheadWithTheTemplateThatGivesIt) {
    const test::TestEngine engine;
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "Ahead/figure.mould",
                        "params: {model: none}\nchildren: {Body: {Part: {model: Assets/Ahead/$model.model}}}\n");
    WriteFileAtomically(assets / "Ahead/arm.mould", "use: Assets/Ahead/figure.mould\nwith: {model: arm}\n");
    WriteFileAtomically(assets / "Ahead/arm.model", "joints: {Arm: {at: [1, 2, 3]}}\n");
    Assets::AddFolder(assets.Location());
    // Reading the figure makes it known that its model's address is built from "$model". With
    // "model: arm" that address becomes Assets/Ahead/arm.model.
    Assets::Document("Assets/Ahead/figure.mould");
    PrefetchDocuments(std::vector<std::string>{"Assets/Ahead/arm.mould"});
    // The first round brings in arm.mould and sends for the model that it gives; the second brings
    // in the model.
    for (int depth = 0; depth < 2; ++depth) {
        Dispatcher::Current()->RunUntil([] { return PendingWork::Count() == 0; });
        Dispatcher::Current()->RunPosted();
    }
    // With the file gone, the read below can succeed only from what was read ahead.
    std::filesystem::remove(assets / "Ahead/arm.model");
    EXPECT_EQ(Assets::Document("Assets/Ahead/arm.model")["joints"]["Arm"]["at"].As<std::vector<int>>(),
              (std::vector<int>{1, 2, 3}));
}

// Reading ahead what a document names, and what that names in turn, of the kinds asked for.
TEST(Engine, DocumentsThatADocumentNamesAreReadAheadAlikeToAnyDepth) {
    const test::TestEngine engine;
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "Ahead/db.asset", "inner: Assets/Ahead/inner.asset\nview: Assets/Ahead/view.mould\n");
    WriteFileAtomically(assets / "Ahead/inner.asset", "deeper: [Assets/Ahead/bad.asset]\nn: 4\n");
    WriteFileAtomically(assets / "Ahead/bad.asset", "a: {b\n");
    WriteFileAtomically(assets / "Ahead/view.mould", "layer: UI\n");
    Assets::AddFolder(assets.Location());
    // Only names ending in .asset are followed, so inner.asset is sent for and view.mould is not;
    // that one is read when it is asked for.
    PrefetchDocuments(std::vector<std::string>{"Assets/Ahead/db.asset"}, {".asset"});
    // Each document that arrives sends for what it names, from the thread that asked.
    for (int depth = 0; depth < 3; ++depth) {
        Dispatcher::Current()->RunUntil([] { return PendingWork::Count() == 0; });
        Dispatcher::Current()->RunPosted();
    }
    EXPECT_EQ(Assets::Document("Assets/Ahead/inner.asset")["n"].As<int>(), 4);
    EXPECT_EQ(Assets::Document("Assets/Ahead/db.asset")["view"].Text(), "Assets/Ahead/view.mould");
    EXPECT_EQ(Assets::Document("Assets/Ahead/view.mould")["layer"].Text(), "UI");
    ExpectFaultNamesItsFile("Assets/Ahead/bad.asset", "assets/Ahead/bad.asset:");
}

TEST(Engine, AFingerprintWorkedOutAheadIsTheSameAndSeesAFolderAddedMeanwhile) {
    std::uint64_t plain = 0;
    {
        const test::TestEngine engine;
        // Each engine here starts with the same assets, so this value can be compared with those
        // of the later ones.
        plain = Assets::Fingerprint();
    }
    {
        const test::TestEngine engine;
        Assets::ReadFingerprintAhead();
        EXPECT_EQ(Assets::Fingerprint(), plain);
    }
    const test::TestEngine engine;
    // The work may be under way or already done when the folder is added; in either case the
    // result has to take the folder in.
    Assets::ReadFingerprintAhead();
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "Ahead/more.asset", "a: 1\n");
    Assets::AddFolder(assets.Location());
    EXPECT_NE(Assets::Fingerprint(), plain);
}

// Templates and models stay parsed for those built upon them; a settings document is read only by its loader, so it is
// not kept, and a second read reads the file again.
TEST(Engine, OnlyDocumentsThatOthersAreBuiltUponStayParsed) {
    const test::TestEngine engine;
    const TemporaryFolder assets;
    WriteFileAtomically(assets / "Kept/base.mould", "layer: Hero\n");
    WriteFileAtomically(assets / "Kept/arm.model", "joints: {}\n");
    WriteFileAtomically(assets / "Kept/tuning.asset", "speed: 1\n");
    Assets::AddFolder(assets.Location());
    for (const char* address : {"Assets/Kept/base.mould", "Assets/Kept/arm.model", "Assets/Kept/tuning.asset"}) {
        Assets::Document(address);
    }
    // The files change after the first read. A value that stays old shows that the document was
    // kept parsed, and a new one that the file was read again.
    WriteFileAtomically(assets / "Kept/base.mould", "layer: Enemy\n");
    WriteFileAtomically(assets / "Kept/arm.model", "joints: {Arm: {}}\n");
    WriteFileAtomically(assets / "Kept/tuning.asset", "speed: 2\n");
    EXPECT_EQ(Assets::Document("Assets/Kept/base.mould")["layer"].Text(), "Hero");
    EXPECT_FALSE(Assets::Document("Assets/Kept/arm.model")["joints"]["Arm"]);
    EXPECT_EQ(Assets::Document("Assets/Kept/tuning.asset")["speed"].As<int>(), 2);
}

TEST(PlayerPrefs, OutliveTheEngineAndADamagedFile) {
    const TemporaryFolder folder;
    const platform::DataFolder data(folder.Location());
    // JSON that breaks off in the middle: the engine must start without the old preferences
    // instead of failing.
    WriteFileAtomically(folder / "preferences.json", "{\"cut\": ");
    {
        const Engine engine;
        // Save is not called, so the value reaches the next engine only if the end of this one
        // writes it.
        PlayerPrefs::SetFloat("volume", 1);
    }
    const Engine engine;
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 1);
    // The value was set as a float, so reading it as an integer gives the fallback and not 1.
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -1), -1);
}

// A disk that takes no writes is an error to tell, not a fault of the program; the save is tried again later.
TEST(PlayerPrefs, AFailedSaveIsAnErrorAndIsTriedAgain) {
    const TemporaryFolder folder;
    const platform::DataFolder data(folder.Location());
    const Engine engine;
    // Once read: a folder found in its place at the start is kept aside.
    EXPECT_FALSE(PlayerPrefs::HasKey("volume"));
    // A folder that stands where the file should go makes the write fail.
    std::filesystem::create_directories(folder / "preferences.json" / "in the way");
    const test::LogCapture log;
    PlayerPrefs::SetInt("volume", 3);
    PlayerPrefs::Save();
    ASSERT_TRUE(log.Has("preferences.json"));
    EXPECT_TRUE(std::ranges::none_of(log.Lines(), [](const auto& line) { return line.type == LogType::Exception; }));

    std::filesystem::remove_all(folder / "preferences.json");
    // Nothing has been set since the failed save, so the value must still count as unsaved for
    // this call to write it.
    PlayerPrefs::Save();
    EXPECT_TRUE(ContainsText(ReadFile(folder / "preferences.json"), "volume"));
}

}  // namespace
}  // namespace kinfolds::engine
