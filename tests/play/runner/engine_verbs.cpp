/*
 * Gives play scripts their general verbs: pointer and key input, checks on what is on screen, and
 * control of the stage, time and files around the game. Each verb pairs a usage line and a help
 * text with a handler that takes the Run and the words of the script line. A handler injects input
 * or changes the scene, then steps the Run so that the game takes frames to respond, and reports
 * failure by throwing PlayFailure. Pointer verbs first turn a path or text into a screen point
 * through the waiting helpers, then pass it to Press or Drag. AddEngineVerbs joins the three
 * groups onto the caller's list.
 */
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ranges>

#include "base/format.h"
#include "base/frame_time.h"
#include "base/numbers.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/assets/asset_check.h"
#include "engine/input/input.h"
#include "engine/render/camera/camera.h"
#include "engine/render/camera/frame.h"
#include "engine/render/display.h"
#include "engine/render/window/main_loop.h"
#include "engine/render/window/window.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/pointer/pointer_router.h"
#include "play/runner/on_screen.h"
#include "play/runner/script.h"

namespace kinfolds::play {

using namespace engine;

namespace {

// Counts both the frames in which a drag moves and the frames for which it then rests on its end
// point.
constexpr int kDragFrames = 10;
// Pixels that a target may move in a frame and still be taken as standing still.
constexpr float kStill = 1.5f;

using Search = std::function<std::vector<SceneObject*>()>;

// Waits until the frontmost match that the pointer can reach has stopped moving.
Vector2 WaitForTarget(Run& run, const Search& search) {
    // Lives outside the predicate because it carries the point from one check to the next, and
    // after a timeout it still tells whether the last check found a reachable match.
    std::optional<Vector2> point;
    const bool found = run.PlayUntil([&] {
        // Emptying point on each check means that a target which drops out of reach has to be seen
        // twice again; a stale position can't count as standing still.
        const std::optional<Vector2> before = std::exchange(point, std::nullopt);
        for (const SceneObject* match : search()) {
            // Later matches overwrite earlier ones, so the last reachable match wins. Matches
            // further to the front come later in the list, which is also why other helpers take
            // back().
            if (const auto reachable = ReachablePoint(*match)) point = reachable;
        }
        // Needs two checks in a row with a point, so the first check can't succeed. A target at x
        // 100 and then 101 passes, since 1 is below 1.5; one that went from 100 to 102 has to be
        // checked again.
        return point && before && glm::distance(*point, *before) < kStill;
    });
    if (found) return *point;
    // Only reached on a timeout: the search runs afresh to pick the message. No match at all comes
    // first, because back() below needs a list that isn't empty.
    const std::vector<SceneObject*> matches = search();
    if (matches.empty()) throw PlayFailure("nothing like that is on screen");
    const SceneObject* cover = PointerRouter::HitTest(CentreOf(*matches.back()));
    throw PlayFailure(point   ? "it does not stand still"
                      : cover ? "it is covered by " + cover->PathInScene()
                              : "it takes no presses");
}

Vector2 WaitForPath(Run& run, const std::string& path) {
    return WaitForTarget(run, [&] { return ShownAtPath(path); });
}

// Turns fractions of the display into pixels: on a display of 1920 by 1080, 0.5 and 0.25 give 960
// and 270. Values aren't clamped, so drag-by can use negative ones as an offset to the left or
// down.
Vector2 ScreenPoint(const std::string& x, const std::string& y) {
    return Vector2(Parse<float>(x), Parse<float>(y)) * Vector2(Display::Size());
}

// The step between down and up gives the game a frame with the pointer held; without it both
// events would fall into the same frame. Seconds lengthens that hold, and the default of 0 makes a
// tap.
void Press(Run& run, Vector2 point, double seconds = 0) {
    Input::InjectPointerDown(point);
    run.Step();
    run.Play(seconds);
    Input::InjectPointerUp(point);
    run.Step(2);
}

// It rests before it lets go, so nothing is flung.
void Drag(Run& run, Vector2 from, Vector2 to) {
    Input::InjectPointerDown(from);
    run.Step();
    for (int frame = 1; frame <= kDragFrames; ++frame) {
        // The cast keeps this from being integer division, which would give 0 until the last
        // frame. Frame 1 moves a tenth of the way and frame 10 lands exactly on the end point,
        // where the pointer is later released.
        Input::InjectPointerMove(Lerp(from, to, static_cast<float>(frame) / kDragFrames));
        run.Step();
    }
    run.Step(kDragFrames);
    Input::InjectPointerUp(to);
    run.Step(2);
}

void PressKey(Run& run, Key key) {
    Input::InjectKey(key);
    run.Step(2);
}

// The object may be covered.
Vector2 WaitForPlace(Run& run, const std::string& path) {
    // Asks only that the object is shown, where WaitForTarget also wants it reachable and still.
    // The centre is read from a new search after the wait, so it is the object's place at that
    // time and not when it was first looked for.
    run.WaitFor(path, [&] { return !ShownAtPath(path).empty(); });
    return CentreOf(*ShownAtPath(path).back());
}

// The start must be reachable, as the press has to land on that very object; the end need only be
// shown, since it is merely where the pointer lets go. Both points are fixed before the pointer
// goes down.
void DragBetween(Run& run, const Arguments& paths) {
    const Vector2 from = WaitForPath(run, paths[0]);
    Drag(run, from, WaitForPlace(run, paths[1]));
}

// Takes the start by its place alone, so the press lands on whatever covers it. WaitForPath would
// time out here, because a covered object has no reachable point.
void DragOver(Run& run, const Arguments& paths) {
    const Vector2 from = WaitForPlace(run, paths[0]);
    Drag(run, from, WaitForPlace(run, paths[1]));
}

void Scroll(Run& run, const Arguments& arguments) {
    Input::InjectPointerMove(WaitForPath(run, arguments[0]));
    // The sign is turned round so that a positive count in the script scrolls down: 3 notches
    // inject -3. The pointer is moved first, so that the wheel turns over the object.
    Input::InjectWheel(-Parse<float>(arguments[1]));
    run.Step(2);
}

// Looks once and doesn't wait. A missing object fails as well, so that a mistyped path can't pass
// for a covered one, and of several matches only the frontmost is judged.
void ExpectCovered(Run&, const Arguments& path) {
    const std::vector<SceneObject*> matches = ShownAtPath(path[0]);
    if (matches.empty()) throw PlayFailure("nothing like that is on screen");
    if (ReachablePoint(*matches.back())) throw PlayFailure("it can be tapped");
}

void ExpectWhole(Run& run, const Arguments& path) {
    // Returns the reason for failing, or nothing when all is well, so one lambda serves as both
    // the condition and the message.
    const auto cutOff = [&] {
        const std::vector<SceneObject*> matches = ShownAtPath(path[0]);
        const auto cut = std::ranges::find_if(matches, [](const SceneObject* match) { return !IsWhollyShown(*match); });
        // The empty case has to be asked first: with no matches the search also ends at end(),
        // which would otherwise read as nothing being cut off.
        return matches.empty()        ? std::optional<std::string>("nothing like that is on screen")
               : cut != matches.end() ? std::optional<std::string>("it is cut off: " + (*cut)->PathInScene())
                                      : std::nullopt;
    };
    if (!run.PlayUntil([&] { return !cutOff(); }, 5)) throw PlayFailure(*cutOff());
}

void ExpectValue(Run&, const Arguments& arguments) {
    const std::vector<SceneObject*> matches = ShownAtPath(arguments[0]);
    const auto slider = matches.empty() ? nullptr : matches.back()->GetComponent<Slider>();
    if (!slider) throw PlayFailure("no slider like that is on screen");
    // Allows for rounding and for the coarseness of a drag: an expected 0.5 accepts values from
    // about 0.48 to 0.52. The value is read once, without waiting for a slider that still moves.
    if (std::abs(slider->NormalizedValue() - Parse<float>(arguments[1])) > 0.02f)
        throw PlayFailure(Format("it stands at {0}", slider->NormalizedValue()));
}

// The points where a control that takes presses can be reached.
std::vector<Vector2> ReachableControls() {
    std::vector<Vector2> points;
    for (const SceneObject* object : ShownObjects()) {
        if (!object->GetComponent<PressHandler>()) continue;
        if (const auto point = ReachablePoint(*object)) points.push_back(*point);
    }
    return points;
}

// Half of the presses go to a control, the rest anywhere: a press on nothing must be as harmless as one on a button.
Vector2 MonkeyPoint(Random& random, const std::vector<Vector2>& controls, Vector2 anywhere) {
    // With 3 controls the picks 0, 1 and 2 name a control and larger ones mean anywhere. With
    // none, 0 is not less than 0, so the empty list is never indexed; cmp_less compares the signed
    // pick with the unsigned size by value.
    const int pick = random.Range(0, 2 * static_cast<int>(controls.size()) + 1);
    return std::cmp_less(pick, controls.size()) ? controls[pick] : anywhere;
}

// Judges the control that a press at this point would go to, which need not be the one the point
// was chosen for. A point with no control under it is allowed, and so is everything when the game
// has set no monkeyAvoids.
bool MonkeyMayPress(const Run& run, Vector2 point) {
    const SceneObject* control = PointerRouter::PressTargetAt(point);
    return !control || !run.monkeyAvoids || !run.monkeyAvoids(*control);
}

// One random act: a tap, a hold, a drag, a turn of the wheel, the back key, time away, a jump of the clock while
// playing, or some mischief of the game's. True when it went away while the game waited on the server.
bool MonkeyAct(Run& run, Random& random, const std::vector<Vector2>& controls, bool wild) {
    // The braces matter: they fix the order of the two draws, x before y, where function arguments
    // could be evaluated in either order and the same seed could then give different points.
    const auto anywhere = [&] { return Vector2{random.Value(), random.Value()} * Vector2(Display::Size()); };
    // The bounds below share out the rolls: 700 of 1000 for taps, 40 for holds, 100 for drags, 40
    // for the wheel, 90 for the back key, 10 for time away and 5 for clock jumps. The rest goes to
    // mischief, or to nothing when the run isn't wild or the game offers none. Moving a bound
    // changes what an old seed replays.
    const int roll = random.Range(0, 1000);
    // The point anywhere is drawn even when a control is picked or the act uses no point, so each
    // act begins with the same sequence of draws.
    const Vector2 point = MonkeyPoint(random, controls, anywhere());
    if (roll < 700) {
        if (MonkeyMayPress(run, point)) Press(run, point);
    } else if (roll < 740) {
        if (MonkeyMayPress(run, point)) Press(run, point, random.Range(0.3f, 2.0f));
    } else if (roll < 840) {
        if (MonkeyMayPress(run, point)) Drag(run, point, anywhere());
    } else if (roll < 880) {
        Input::InjectPointerMove(point);
        Input::InjectWheel(static_cast<float>(random.Range(-5, 6)));
        run.Step(2);
    } else if (roll < 970) {
        PressKey(run, Key::Escape);
    } else if (roll < 980) {
        // Has to be read before going away, because the request may be settled by the time the
        // game resumes.
        const bool waiting = run.waitsOnServer && run.waitsOnServer();
        run.Away(random.Range(1, 7200));
        return waiting;
    } else if (roll < 985) {
        run.PassTime(random.Range(1, 3600));
    } else if (wild && run.monkeyMischief) {
        run.monkeyMischief(random);
    }
    return false;
}

void Monkey(Run& run, const Arguments& arguments) {
    // Rejects any second word but wild, which is why the next line need only look at the count.
    if (arguments.size() > 1 && arguments[1] != "wild") throw PlayFailure("write it as: monkey COUNT [wild]");
    const bool wild = arguments.size() > 1;
    // The same seed gives the same draws, but the acts also depend on how many controls are in
    // reach, so a replay holds only as long as the game itself behaves the same.
    Random random(run.options.seed);
    // Game time with no control that a player could reach; a loading screen or a battle's intro is far shorter.
    double stuck = 0;
    for (int act = 0; act < Parse<int>(arguments[0]); ++act) {
        // Gathered anew for each act, since the act before may have opened, closed or moved
        // anything.
        const std::vector<Vector2> controls = ReachableControls();
        const auto before = Time::FrameCount();
        // One act that starts with a control in reach clears the count, so only an unbroken row of
        // acts without any can exceed kPatience.
        if (!controls.empty()) stuck = 0;
        const bool leftWhileWaiting = MonkeyAct(run, random, controls, wild);
        run.Step(random.Range(0, 12));
        // Counted in frames, so that time away is not taken for waiting; a restart starts the count again.
        if (controls.empty())
            stuck +=
                static_cast<double>(std::max<decltype(before)>(Time::FrameCount() - before, 0)) / Run::kFramesPerSecond;
        if (stuck > Run::kPatience) throw PlayFailure(Format("the input stays blocked after {0} acts", act + 1));
        // Expected errors are taken out before FailOnErrors looks at what is left; the other way
        // round they would end the run. The result is ignored, as they may come but need not.
        for (const std::string& expected : run.monkeyExpects) {
            run.TakeErrors(expected);
        }
        // These further errors are excused only in the act that went away during a request; in
        // other acts the loop runs over an empty list.
        for (const std::string& expected : leftWhileWaiting ? run.monkeyExpectsAfterAway : Arguments{}) {
            run.TakeErrors(expected);
        }
        run.FailOnErrors();
    }
}

// The heap in use, printed with its growth since the run's first reading; with a bound, more growth fails.
void Memory(Run&, const Arguments& most) {
    // Static, so it outlives the call: the first memory line of the process sets the mark, prints
    // a growth of 0, and later lines measure against it.
    static std::optional<std::size_t> first;
    // Both figures are needed: glibc serves large blocks by mmap and counts them in hblkhd, not in
    // uordblks. Memory that was freed but is still kept by the allocator isn't counted.
    const std::size_t kib = (mallinfo2().uordblks + mallinfo2().hblkhd) / 1024;
    if (!first) first = kib;
    // Signed, because the heap may have shrunk: from 5000 to 4800 KiB is a growth of -200, where
    // unsigned arithmetic would wrap to a huge number and break any bound.
    const auto growth = static_cast<std::int64_t>(kib) - static_cast<std::int64_t>(*first);
    std::cout << "heap_kib " << kib << " growth_kib " << growth << std::endl;
    if (!most.empty() && growth > Parse<std::int64_t>(most[0]))
        throw PlayFailure(Format("the heap grew by {0} KiB", growth));
}

// Found by name and made only when absent, so that all templates spawned in one scene share one
// canvas.
Transform& PreviewCanvas() {
    Ref<SceneObject> canvas = SceneObject::Find("PreviewCanvas");
    if (!canvas) canvas = SceneObject::Create<RectTransform>("PreviewCanvas");
    canvas->GetOrAddComponent<Canvas>();
    return canvas->GetTransform();
}

// Looks at a point one unit above the origin.
void AimPreviewCamera(float pitch, float yaw, float distance) {
    Ref<SceneObject> object = SceneObject::Find("PreviewCamera");
    if (!object) object = SceneObject::Create("PreviewCamera");
    const Ref<Camera> camera = object->GetOrAddComponent<Camera>();
    camera->backgroundColor = *Color::TryParseHtml("#171b3a");
    // The rotation has to be set before Forward() is read in the next line, which backs the camera
    // away along its own line of sight. A distance of 21 puts it 21 units from the point it looks
    // at, whatever the angles.
    object->GetTransform().SetEulerAngles({pitch, yaw, 0});
    object->GetTransform().SetPosition(kUp - object->GetTransform().Forward() * distance);
}

void Spawn(Run& run, const Arguments& arguments) {
    const Ref<SceneObject> mould = Assets::Load<SceneObject>(arguments[0]);
    // A template laid out by a RectTransform needs a canvas above it unless it brings its own;
    // other templates are placed without a parent, and then no preview canvas is made.
    const bool needsCanvas = mould->GetComponent<RectTransform>() && !mould->GetComponent<Canvas>();
    const Ref<SceneObject> object = Instantiate(mould, needsCanvas ? &PreviewCanvas() : nullptr);
    // Missing numbers count as 0, so an address followed by 1 and 2 is placed at (1, 2, 0). With
    // no numbers at all the template keeps its own position, and without the fourth its own
    // rotation.
    const auto number = [&](std::size_t i) { return i < arguments.size() ? Parse<float>(arguments[i]) : 0.0f; };
    if (arguments.size() > 1) object->GetTransform().SetLocalPosition({number(1), number(2), number(3)});
    if (arguments.size() > 4) object->GetTransform().SetLocalEulerAngles({0, number(4), 0});
    // Steps in only when no camera is enabled, so a camera of the scene, or one the script has
    // aimed before, keeps its view.
    if (Camera::Enabled().empty()) AimPreviewCamera(27, 0, 21);
    run.Step();
}

void Call(Run& run, const Arguments& arguments) {
    const Ref<SceneObject> object = SceneObject::Find(arguments[0]);
    if (!object) throw PlayFailure("there is no such object");
    const Node argument = arguments.size() > 2 ? Node::Parse(arguments[2], "argument") : Node();
    if (!InvokeOperation(*object, arguments[1], argument)) throw PlayFailure("it has no such operation");
    run.Step();
}

// From here the window's main loop drives the frames instead of the script, and the next script
// line has to wait until that loop returns. The lines printed tell whoever reads the output what
// reached the game; std::endl flushes each at once, so they can be followed live.
void ShowWindow(Run& run, const Arguments&) {
    Window window("Playtest", Window::Kind::Shown);
    Owner ticker;
    Engine::Get().On(Phase::EndOfFrame).Add(&ticker, [&run] {
        // Game time moves by a fixed share for each frame, not by the wall clock: at a target of
        // 60 frames a second, 60 frames make one second however long they really took.
        run.clock.Advance(1.0 / Engine::Get().targetFrameRate);
    });
    Engine::Get().On(Phase::Draw).Add(&ticker, [] {
        if (Input::PointerPressed()) std::cout << "pressed" << std::endl;
        if (Input::PointerReleased()) std::cout << "released" << std::endl;
        if (Time::FrameCount() % 10 == 0) std::cout << "ten frames" << std::endl;
    });
    Engine::Get().pauseChanged.Add(&ticker,
                                   [](bool paused) { std::cout << (paused ? "paused" : "resumed") << std::endl; });
    // Printed after the hooks are in place and before the loop blocks, so a reader who waits for
    // this line won't miss the presses that follow.
    std::cout << "window open" << std::endl;
    RunMainLoop(window);
}

// Loading is the check: an unknown field, component, binding or address fails with its file and line.
void CheckAssets(Run&, const Arguments& prefix) {
    std::string faults;
    // The qualifier is needed: inside this function the bare name would find the verb itself,
    // which hides the engine's function. Faults are collected before throwing, so one run lists
    // them all.
    for (const AssetFault& fault : engine::CheckAssets(prefix.empty() ? "" : prefix[0])) {
        faults += Format("\n  {0}: {1}: {2}", fault.address, fault.place, fault.complaint);
    }
    if (!faults.empty()) throw PlayFailure("there are faulty assets:" + faults);
}

// Usage words in brackets may be missing, so the handlers of such verbs test the number of
// arguments before they read them.
Verbs PointerVerbs() {
    return {
        {"tap PATH", "press and release on the object whose path ends so",
         [](Run& run, const Arguments& path) { Press(run, WaitForPath(run, path[0])); }},
        {"tap-if PATH", "the same if it comes within two seconds; go on if not",
         [](Run& run, const Arguments& path) {
             const auto reachable = [&] {
                 const std::vector<SceneObject*> matches = ShownAtPath(path[0]);
                 return !matches.empty() && ReachablePoint(*matches.back());
             };
             // Only an object that never comes into reach is passed over. Once it has, WaitForPath
             // applies its full rules, and an object that keeps moving still fails the line.
             if (run.PlayUntil(reachable, 2)) Press(run, WaitForPath(run, path[0]));
         }},
        {"tap-text TEXT", "the same on a text, in any case",
         [](Run& run, const Arguments& text) {
             Press(run, WaitForTarget(run, [&] { return ShownWithText(text[0]); }));
         }},
        {"tap-at X Y", "the same on a point; 0 0 is the bottom left and 1 1 the top right",
         [](Run& run, const Arguments& at) { Press(run, ScreenPoint(at[0], at[1])); }},
        {"hold PATH SECONDS", "keep an object pressed",
         [](Run& run, const Arguments& it) { Press(run, WaitForPath(run, it[0]), Parse<double>(it[1])); }},
        {"drag PATH PATH", "drag from one object to another", DragBetween},
        {"drag-over PATH PATH", "the same with whatever lies over the first, as a hero over its slot", DragOver},
        {"drag-by PATH X Y", "drag by fractions of the display, to the right and up",
         [](Run& run, const Arguments& it) {
             const Vector2 from = WaitForPath(run, it[0]);
             // The two numbers are an offset, not a place: 0.25 and 0 on a display 1920 wide drag
             // 480 pixels to the right of the object's own point.
             Drag(run, from, from + ScreenPoint(it[1], it[2]));
         }},
        {"scroll PATH NOTCHES", "turn the wheel down over an object", Scroll},
        {"type TEXT", "type into the selected field",
         [](Run& run, const Arguments& text) {
             Input::InjectText(text[0]);
             run.Step(2);
         }},
        {"key NAME", "press Return, Backspace, Space, ...",
         [](Run& run, const Arguments& name) {
             const std::optional<Key> key = ParseEnum<Key>(name[0], true);
             if (!key) throw PlayFailure("there is no such key");
             PressKey(run, *key);
         }},
        {"back", "press the back key", [](Run& run, const Arguments&) { PressKey(run, Key::Escape); }},
        {"monkey COUNT [wild]",
         "seeded random taps, holds, drags, wheel turns, backs, pauses and clock jumps; wild adds "
         "refused and lost requests and restarts",
         Monkey},
    };
}

// Most of these wait through the Run, but expect-covered and expect-value judge the screen as it
// is when their line runs, so a script must let movement settle first.
Verbs ExpectationVerbs() {
    return {
        {"expect PATH", "wait until the object is on screen",
         [](Run& run, const Arguments& path) { run.WaitFor("it", [&] { return !ShownAtPath(path[0]).empty(); }); }},
        {"expect-no PATH", "wait until it is not",
         [](Run& run, const Arguments& path) {
             run.WaitFor("it to go", [&] { return ShownAtPath(path[0]).empty(); });
         }},
        {"expect-text TEXT", "wait until a text on screen holds this",
         [](Run& run, const Arguments& text) { run.WaitFor("it", [&] { return !ShownWithText(text[0]).empty(); }); }},
        {"expect-text-at PATH TEXT", "wait until the text of the object whose path ends so is this",
         [](Run& run, const Arguments& it) {
             run.WaitFor("it", [&] {
                 // One match with the right text is enough. The whole text is compared, ignoring
                 // case, where expect-text is content with a part.
                 return std::ranges::any_of(ShownAtPath(it[0]), [&](const SceneObject* object) {
                     return EqualsIgnoreCase(TextOf(*object), it[1]);
                 });
             });
         }},
        {"note NAME PATH", "remember the text of the object whose path ends so, as $NAME in later lines",
         [](Run& run, const Arguments& it) {
             run.WaitFor("it", [&] { return !ShownAtPath(it[1]).empty(); });
             // Takes the text of the frontmost match as it stands when the wait ends; noting the
             // same name again replaces the earlier text.
             run.notes[it[0]] = TextOf(*ShownAtPath(it[1]).back());
         }},
        {"expect-no-text TEXT", "wait until none does",
         [](Run& run, const Arguments& text) {
             run.WaitFor("it to go", [&] { return ShownWithText(text[0]).empty(); });
         }},
        {"check-assets [PREFIX]", "every asset whose address starts so loads", CheckAssets},
        {"expect-covered PATH", "the object is on screen and cannot be tapped", ExpectCovered},
        {"expect-whole PATH", "wait until every object whose path ends so is shown whole, cut off by no edge or mask",
         ExpectWhole},
        {"expect-value PATH SHARE", "the slider stands at about this share of its way", ExpectValue},
        {"expect-error TEXT", "the line before logged, or soon leads to, an error that holds this",
         [](Run& run, const Arguments& text) { run.WaitFor("it", [&] { return run.TakeErrors(text[0]); }); }},
        {"tolerate-errors on|off", "let errors, but not exceptions, pass during an outage",
         [](Run& run, const Arguments& state) { run.TolerateErrors(state[0] == "on"); }},
    };
}

// Handlers that change the stage mostly end with a step, so that the next script line meets a game
// that has already had a frame with the change.
Verbs StageVerbs() {
    return {
        {"run SECONDS", "let the game play", [](Run& run, const Arguments& time) { run.Play(Parse<double>(time[0])); }},
        {"away SECONDS", "pause, let the time pass, resume",
         [](Run& run, const Arguments& time) { run.Away(Parse<double>(time[0])); }},
        {"set-date SECONDS", "move the date on or back by this much as a user would, while the game keeps playing",
         [](Run& run, const Arguments& span) {
             // Counts from the run's own clock, not the machine's: 3600 moves the date an hour on
             // and -3600 an hour back.
             run.clock.SetUtcNow(run.clock.UtcNow() + TimeSpan::FromSeconds(Parse<double>(span[0])));
             run.Step();
         }},
        {"tree [TEXT]", "print the controls and texts on screen whose path holds this",
         [](Run&, const Arguments& text) { PrintTree(std::cout, text.empty() ? "" : text[0]); }},
        {"memory [MOST_GROWTH_KIB]", "print the size of the heap in use; fail if it grew more since the first", Memory},
        {"shot FILE", "write a picture into the shots folder",
         [](Run& run, const Arguments& file) { SaveScreenshot(run.options.shotFolder / file[0]); }},
        {"size WIDTH HEIGHT", "resize the display",
         [](Run& run, const Arguments& size) {
             Display::SetSize({Parse<int>(size[0]), Parse<int>(size[1])});
             run.Step(2);
         }},
        {"spawn ADDRESS [X Y Z YAW]", "instantiate a template, with a canvas and a camera if it needs them", Spawn},
        {"scene NAME", "open a scene in place of what is there",
         [](Run& run, const Arguments& name) {
             SceneManager::LoadScene(name[0]);
             run.Step();
         }},
        {"camera PITCH YAW DISTANCE", "look at the origin with a camera of the script's own",
         [](Run&, const Arguments& it) {
             AimPreviewCamera(Parse<float>(it[0]), Parse<float>(it[1]), Parse<float>(it[2]));
         }},
        {"call PATH OPERATION [ARGUMENT]", "call what a template could bind", Call},
        {"window", "hand over to a real window until it is closed", ShowWindow},
        {"wait-file FILE [SECONDS]", "let the game play until this file exists, two minutes unless told",
         [](Run& run, const Arguments& it) {
             const double seconds = it.size() > 1 ? Parse<double>(it[1]) : 120;
             // The game keeps playing between checks, so it can go on working while something
             // outside prepares the file. A relative name is looked up from the working directory
             // of the process.
             if (!run.PlayUntil([&] { return std::filesystem::exists(it[0]); }, seconds))
                 throw PlayFailure("gave up waiting for " + it[0]);
         }},
        {"sh COMMAND", "run a shell command, to change what lies around the game, such as its data folder",
         [](Run&, const Arguments& command) {
             // Blocks until the command has ended, so no game frames run meanwhile; any status
             // other than 0 fails the line.
             if (std::system(command[0].c_str()) != 0) throw PlayFailure("the command failed");
         }},
    };
}

}  // namespace

// Adds to the end and leaves the verbs already in the list alone. The groups are copied, since the
// elements of a braced list are const and can't be moved from.
void AddEngineVerbs(Verbs& verbs) {
    for (const Verbs& group : {PointerVerbs(), ExpectationVerbs(), StageVerbs()}) {
        verbs.insert(verbs.end(), group.begin(), group.end());
    }
}

}  // namespace kinfolds::play
