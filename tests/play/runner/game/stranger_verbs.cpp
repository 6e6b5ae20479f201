#include "play/runner/game/stranger_verbs.h"

#include <iostream>
#include <map>

#include "base/format.h"
#include "base/frame_time.h"
#include "base/owner.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/pointer/pointer_router.h"
#include "play/runner/game/game_verbs.h"
#include "play/runner/on_screen.h"
#include "tutorial/overlay/tutorial_ui_dialogue_popup.h"
#include "tutorial/overlay/tutorial_ui_highlight.h"
#include "tutorial/overlay/tutorial_ui_popup.h"
#include "tutorial/overlay/tutorial_ui_root.h"
#include "tutorial/tutorial_sequence.h"
#include "tutorial/tutorial_service.h"
#include "tutorial/tutorial_step.h"
#include "ui/framework/menu/main_menu.h"
#include "ui/framework/panels/modal_panel.h"
#include "ui/framework/ui_service.h"
#include "ui/widgets/tutorial_ui_element.h"

namespace kinfolds::play {
namespace {

using engine::SceneObject;
using engine::Vector2;
using foundation::ServiceLocator;
using SequenceState = tutorial::TutorialSequence::State;

// Seconds of play, not counting time away, within which a sequence that has started must have come to its end.
constexpr double kSequenceBound = 600;
// Seconds of play within which the whole tutorial must be over.
constexpr double kWholeBound = 3600;
// Seconds after a message comes in which a tap cannot be an answer to it: such a tap must not close it.
constexpr double kGlance = 0.3;
constexpr std::array kTabs = {"ShopButton",       "HeroesButton",   "CampaignButton",
                              "AdventuresButton", "MissionsButton", "KinfoldButton"};
// The shapes a window is played in: a phone upright, a desktop window, a small phone.
constexpr std::array kSizes = {glm::ivec2{540, 960}, glm::ivec2{1280, 720}, glm::ivec2{360, 640}};

double PlayedSeconds() {
    return static_cast<double>(Time::FrameCount()) / Run::kFramesPerSecond;
}

tutorial::ITutorialService* Tutorials() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    return locator.IsRegistered<tutorial::ITutorialService>() ? locator.Get<tutorial::ITutorialService>().get()
                                                              : nullptr;
}

ui::IUIService* Interface() {
    const ServiceLocator& locator = ServiceLocator::Instance();
    return locator.IsRegistered<ui::IUIService>() ? locator.Get<ui::IUIService>().get() : nullptr;
}

std::string CurrentScreenId() {
    ui::IUIService* service = Interface();
    const auto screen = service ? service->GetCurrentScreen() : nullptr;
    return screen ? screen->screenId() : std::string();
}

// The first screen, and a popup that hides the main menu, answer the back key by offering to quit.
bool BackOffersToQuitHere() {
    ui::IUIService* service = Interface();
    const auto screen = service ? service->GetCurrentScreen() : nullptr;
    if (!screen) return false;
    const auto* popup = dynamic_cast<const ui::Popup*>(screen.get());
    return screen->screenIsRoot() || (popup && popup->PopupIsFullscreen());
}

bool AnySequenceRunning() {
    tutorial::ITutorialService* tutorials = Tutorials();
    if (!tutorials) return false;
    return std::ranges::any_of(tutorials->sequencesBySku(),
                               [](const auto& entry) { return entry.second->state() == SequenceState::Running; });
}

SceneObject* ExitDialogButton(const char* name) {
    for (SceneObject* object : ShownAtPath(name)) {
        const auto panel = object->GetComponentInParent<ui::ModalPanel>();
        if (panel && panel->reason() == ui::IUIService::ModalPanelReason::ExitGame) return object;
    }
    return nullptr;
}

// What the tutorial asks the player to tap now, as it shows it: the continue button of a dialogue, the card of a
// message, or the first target of a highlight.
struct Cue {
    Vector2 point;
    std::string what;
    // Whether taps elsewhere must be held back while it shows.
    bool holdsTheRest = true;
};

std::optional<Cue> DialogueCue() {
    for (const SceneObject* object : ShownAtPath("Continue")) {
        const auto dialogue = object->GetComponentInParent<tutorial::TutorialUIDialoguePopup>();
        if (!dialogue || dialogue->state() != ui::Screen::State::Foreground) continue;
        if (const auto point = ReachablePoint(*object)) return Cue{*point, "the dialogue's continue button"};
    }
    return std::nullopt;
}

std::optional<Cue> MessageCue() {
    ui::IUIService* service = Interface();
    const auto popup = service ? service->GetScreen<tutorial::TutorialUIPopup>() : nullptr;
    if (!popup || popup->state() != ui::Screen::State::Foreground || !popup->currentLayout()) return std::nullopt;
    const auto& layout = *popup->currentLayout();
    if (!layout.GetSceneObject().ActiveInHierarchy()) return std::nullopt;
    for (const SceneObject* object : ShownAtPath("Background")) {
        if (!object->GetComponentInParent<tutorial::TutorialUIPopupLayout>()) continue;
        if (const auto point = ReachablePoint(*object)) return Cue{*point, "the tutorial's message"};
    }
    return std::nullopt;
}

// The text id of the message that the tutorial's popup has opened, empty when it has none; also while the popup is
// still coming in or lies under another.
std::string OpenMessage() {
    ui::IUIService* service = Interface();
    const auto popup = service ? service->GetScreen<tutorial::TutorialUIPopup>() : nullptr;
    if (!popup || popup->state() == ui::Screen::State::Closed || !popup->currentLayout()) return {};
    const auto& layout = *popup->currentLayout();
    return layout.GetSceneObject().ActiveInHierarchy() ? layout.params().tidMessage : std::string();
}

std::optional<Cue> HighlightCue() {
    ui::IUIService* service = Interface();
    const auto root = service && service->isTutorialUIInitialized() ? service->tutorialUI() : nullptr;
    if (!root || !root->highlightsLoader) return std::nullopt;
    for (const auto& [id, highlight] : root->highlightsLoader->loadedInstances) {
        if (!highlight || !highlight->GetSceneObject().ActiveInHierarchy() || highlight->targets.empty()) continue;
        const auto& target = highlight->targets.front();
        if (!target) continue;
        if (const auto point = ReachablePoint(target->GetSceneObject()))
            return Cue{*point, Format("the highlighted {0}", target->GetSceneObject().Name()), false};
    }
    return std::nullopt;
}

std::optional<Cue> TutorialCue() {
    if (auto cue = DialogueCue()) return cue;
    if (auto cue = MessageCue()) return cue;
    return HighlightCue();
}

// Each sequence that has started, with its state and the step it is at.
std::string DescribeSequences() {
    std::vector<std::string> parts;
    if (tutorial::ITutorialService* tutorials = Tutorials()) {
        for (const auto& [sku, sequence] : tutorials->sequencesBySku()) {
            if (sequence->state() == SequenceState::Standby) continue;
            const tutorial::TutorialStep* step = sequence->GetCurrentStep();
            parts.push_back(Format("{0} {1} at {2}", sku, sequence->state(), step ? step->sku() : "no step"));
        }
    }
    return Join(parts, ", ");
}

// A player who follows the tutorial in an order and at a pace of their own. A wayward one also resizes the window,
// taps twice in a row, backs out of a step as soon as it is taken, closes popups as they open and leaves the game
// for a moment while a request is on its way; those draws come from a chance of their own, so that the detours of
// the plain stranger stay as its seed has them.
class Stranger {
public:
    Stranger(Run& run, bool wayward)
        : m_run(run),
          m_random(run.options.seed ^ 0x5157a11e),
          m_wayward(run.options.seed ^ 0x3a7a1d),
          m_isWayward(wayward) {}

    void Play() {
        std::cout << "stranger seed " << m_run.options.seed << std::endl;
        Boot(m_run, {});
        const double start = PlayedSeconds();
        while (!AllFinished()) {
            if (PlayedSeconds() - start > kWholeBound)
                throw PlayFailure(Format("the tutorial is not over after {0} s of play", kWholeBound));
            Act();
            CheckSequences();
            CheckInput();
            m_run.FailOnErrors();
        }
        std::cout << Format("stranger seed {0}: every sequence finished after {1} s of play, {2} detours, {3} taps",
                            m_run.options.seed, static_cast<int>(PlayedSeconds() - start), m_detours, m_taps)
                  << std::endl;
    }

private:
    void Act() {
        if (SceneObject* stay = ExitDialogButton("CloseButton")) {
            Note("stays in the game");
            Press(*stay);
            m_run.PlayUntil([] { return !ExitDialogButton("YesButton"); }, 2);
            return;
        }
        if (m_isWayward && m_wayward.Range(0, 100) < 20) return WaywardDetour();
        if (m_random.Range(0, 100) < 30) return Detour();
        if (const auto cue = TutorialCue()) {
            // Read slowly or tapped away at once.
            m_run.Play(m_random.Range(0, 2) == 0 ? 0.1 : m_random.Range(0.0f, 5.0f));
            if (const auto again = TutorialCue()) {
                Note(Format("taps {0}", again->what));
                return Tap(again->point);
            }
            return;
        }
        MoveOn();
    }

    // Something other than what the tutorial points at.
    void Detour() {
        ++m_detours;
        const int roll = m_random.Range(0, 100);
        if (roll < 35) {
            const float seconds = m_random.Range(0.0f, 5.0f);
            Note(Format("waits {0} s", seconds));
            return m_run.Play(seconds);
        }
        if (roll < 60) return TapTab();
        if (roll < 70) return HurryToTab();
        if (roll < 88) return PressBack();
        if (roll < 95) {
            const int seconds = m_random.Range(30, 4 * 3600);
            Note(Format("is away for {0} s", seconds));
            return ComeBackAfter(seconds);
        }
        Note("restarts");
        Restart(m_run, {});
    }

    void WaywardDetour() {
        ++m_detours;
        const int roll = m_wayward.Range(0, 100);
        if (roll < 20) return Resize();
        if (roll < 45) return DoubleTap();
        if (roll < 60) return BackOutOfAStep();
        if (roll < 75) return CloseAPopupAsItOpens();
        if (roll < 85) return LeaveWhileARequestIsOut();
        TapTabsInARow();
    }

    void Resize() {
        const glm::ivec2 size = kSizes[m_wayward.Range(0, static_cast<int>(kSizes.size()))];
        Note(Format("resizes the window to {0} x {1}", size.x, size.y));
        engine::Display::SetSize(size);
        m_run.Step(2);
    }

    // What the tutorial points at, or else any control, tapped twice within a frame or two.
    void DoubleTap() {
        std::optional<Vector2> point;
        std::string what;
        if (const auto cue = TutorialCue()) {
            point = cue->point;
            what = cue->what;
        } else if (const auto control = AnyControl()) {
            point = CentreOf(*control);
            what = control->Name();
        }
        if (!point || !MayPress(*point)) return;
        Note(Format("taps {0} twice", what));
        Tap(*point, 0);
        m_run.Step(m_wayward.Range(0, 3));
        if (MayPress(*point)) Tap(*point, 0);
        m_run.Step(2);
    }

    // Takes the step the tutorial points at and presses back at once, before what it opens has come in.
    void BackOutOfAStep() {
        const auto cue = TutorialCue();
        if (!cue) return;
        Note(Format("taps {0} and backs out at once", cue->what));
        Tap(cue->point, 0);
        m_run.Step(m_wayward.Range(0, 6));
        PressBack();
    }

    // Taps something and presses back in the first frames after a popup opens.
    void CloseAPopupAsItOpens() {
        const std::optional<Vector2> point = AnyControlPoint();
        if (!point) return;
        const std::string before = CurrentScreenId();
        Note("taps a control, to close what it opens at once");
        Tap(*point, 0);
        for (int frame = 0; frame < 2 * Run::kFramesPerSecond && CurrentScreenId() == before; ++frame)
            m_run.Step();
        if (CurrentScreenId() == before) return;
        m_run.Step(m_wayward.Range(0, 4));
        PressBack();
    }

    // Taps a control and leaves the game for a moment, most likely while its request is still on the wire.
    void LeaveWhileARequestIsOut() {
        const std::optional<Vector2> point = AnyControlPoint();
        if (!point) return;
        const double seconds = m_wayward.Range(0.1f, 5.0f);
        Note(Format("taps a control and leaves for {0} s", seconds));
        Tap(*point, 0);
        m_run.Away(seconds);
        m_run.Play(1);
    }

    void TapTabsInARow() {
        Note("taps three tabs in a row");
        for (int tab = 0; tab < 3; ++tab) {
            const std::vector<SceneObject*> shown =
                ShownAtPath(kTabs[m_wayward.Range(0, static_cast<int>(kTabs.size()))]);
            if (shown.empty()) continue;
            const auto point = ReachablePoint(*shown.back());
            if (point && MayPress(*point)) Tap(*point, m_wayward.Range(0, 2));
        }
        m_run.Step(2);
    }

    // A control that takes presses and can be reached, other than one that would confirm quitting.
    const SceneObject* AnyControl() {
        std::vector<const SceneObject*> controls;
        for (const SceneObject* object : ShownObjects()) {
            if (object->GetComponent<engine::PressHandler>() && ReachablePoint(*object)) controls.push_back(object);
        }
        if (controls.empty()) return nullptr;
        return controls[m_wayward.Range(0, static_cast<int>(controls.size()))];
    }

    std::optional<Vector2> AnyControlPoint() {
        const SceneObject* control = AnyControl();
        if (!control) return std::nullopt;
        const auto point = ReachablePoint(*control);
        return point && MayPress(*point) ? point : std::nullopt;
    }

    bool MayPress(Vector2 point) const {
        const SceneObject* control = engine::PointerRouter::PressTargetAt(point);
        return !control || !m_run.monkeyAvoids || !m_run.monkeyAvoids(*control);
    }

    // A tab of the main menu, pressed where it lies whatever covers it: a tutorial message or a locked highlight must
    // keep the press from it.
    void TapTab() {
        const char* tab = kTabs[m_random.Range(0, static_cast<int>(kTabs.size()))];
        const std::vector<SceneObject*> shown = ShownAtPath(tab);
        if (shown.empty()) return;
        const Vector2 point = CentreOf(*shown.back());
        const std::optional<Cue> cue = TutorialCue();
        const SceneObject* reached = engine::PointerRouter::PressTargetAt(point);
        if (cue && cue->holdsTheRest && reached && reached->GetComponentInParent<ui::MainMenu>())
            throw PlayFailure(Format("{0} can be tapped past {1} on {2}", tab, cue->what, CurrentScreenId()));
        Note(Format("taps {0}", tab));
        Tap(point);
    }

    // On the way to a tab as a message comes: the tap lands in the moment the message appears, and must leave it
    // up to be read, or the player is left with a finger that nothing explains.
    void HurryToTab() {
        if (!OpenMessage().empty()) return TapTab();
        const int patience = 5 * Run::kFramesPerSecond;
        for (int frame = 0; frame < patience && OpenMessage().empty(); ++frame)
            m_run.Step();
        const std::string came = OpenMessage();
        if (came.empty()) return TapTab();
        const int late = m_random.Range(0, static_cast<int>(kGlance * Run::kFramesPerSecond) + 1);
        m_run.Step(late);
        const auto popup = Interface()->GetScreen<tutorial::TutorialUIPopup>();
        if (OpenMessage() != came || !popup) return;
        bool closed = false;
        Owner owner;
        popup->onLayoutClosed.Add(&owner, [&closed] { closed = true; });
        TapTab();
        if (popup) popup->onLayoutClosed.RemoveAll(&owner);
        if (closed)
            throw PlayFailure(Format("a tap {0} ms after the message {1} came on {2} closed it before it could be read",
                                     late * 1000 / Run::kFramesPerSecond, came, CurrentScreenId()));
    }

    void PressBack() {
        const bool running = AnySequenceRunning();
        const bool quitting = BackOffersToQuitHere();
        Note("presses back");
        engine::Input::InjectKey(engine::Key::Escape);
        m_run.Step(3);
        if (ExitDialogButton("YesButton") && !running && !quitting)
            throw PlayFailure(Format("the back key on {0} offers to quit while no tutorial runs", CurrentScreenId()));
    }

    // What the game asks of a player when the tutorial asks nothing: claim, go on, and fight the next stage.
    void MoveOn() {
        static const std::map<std::string, std::vector<const char*>> kTapsByScreen = {
            {"CampaignLoopsVictoryPopupScreen", {"ClaimButton"}},
            {"CampaignLoopsDefeatPopupScreen", {"ExitButton"}},
            {"NewHeroScreen", {"ContinueButton"}},
            {"CampaignInfoScreen", {"BattleButton"}},
            {"CampaignPreBattleScreen", {"AutoFillButton", "LaunchButton"}},
        };
        const std::string screen = CurrentScreenId();
        // A message that is still coming in.
        if (screen.starts_with("TutorialUI")) return m_run.Play(0.5);
        if (screen == "CampaignBattleScreen") return ComeBackAfter(60);
        const auto taps = kTapsByScreen.find(screen);
        if (taps == kTapsByScreen.end()) {
            if (!TapIfShown("CampaignButton")) PressBack();
            return;
        }
        for (const char* path : taps->second)
            TapIfShown(path);
    }

    bool TapIfShown(const char* path) {
        for (const SceneObject* object : ShownAtPath(path) | std::views::reverse) {
            if (const auto point = ReachablePoint(*object)) {
                Note(Format("taps {0}", path));
                Tap(*point);
                return true;
            }
        }
        m_run.Play(0.5);
        return false;
    }

    // A player who comes back looks at the game for a moment before doing anything.
    void ComeBackAfter(int seconds) {
        m_run.Away(seconds);
        m_run.Play(2);
    }

    // Printed, so that a failure shows what led to it.
    void Note(const std::string& what) const {
        std::cout << Format("  {0} s, {1}: {2}", static_cast<int>(PlayedSeconds()), CurrentScreenId(), what)
                  << std::endl;
    }

    void Press(const SceneObject& object) {
        if (const auto point = ReachablePoint(object)) Tap(*point);
    }

    void Tap(Vector2 point, int framesAfter = 2) {
        ++m_taps;
        engine::Input::InjectPointerDown(point);
        m_run.Step();
        engine::Input::InjectPointerUp(point);
        m_run.Step(framesAfter);
    }

    bool AllFinished() const {
        tutorial::ITutorialService* tutorials = Tutorials();
        if (!tutorials || tutorials->sequencesBySku().empty()) return false;
        return std::ranges::all_of(tutorials->sequencesBySku(),
                                   [](const auto& entry) { return entry.second->state() == SequenceState::Finished; });
    }

    // Two sequences at once would share the overlay, and the messages of one would cover the other's.
    void CheckSequences() {
        tutorial::ITutorialService* tutorials = Tutorials();
        if (!tutorials) return;
        const auto running = std::ranges::count_if(tutorials->sequencesBySku(), [](const auto& entry) {
            return entry.second->state() == SequenceState::Running;
        });
        if (running > 1) throw PlayFailure("two tutorials run at once; " + DescribeSequences());
        for (const auto& [sku, sequence] : tutorials->sequencesBySku()) {
            if (sequence->state() == SequenceState::Standby) continue;
            const auto started = m_startedAt.try_emplace(sku, PlayedSeconds()).first->second;
            if (sequence->state() == SequenceState::Finished) continue;
            if (PlayedSeconds() - started <= kSequenceBound) continue;
            const tutorial::TutorialStep* step = sequence->GetCurrentStep();
            throw PlayFailure(Format("{0} has not finished {1} s after it started; it is at {2} on {3}", sku,
                                     kSequenceBound, step ? step->sku() : std::string("no step"), CurrentScreenId()));
        }
    }

    // Counted in frames, so that time away is not taken for waiting.
    void CheckInput() {
        bool reachable = false;
        for (const SceneObject* object : ShownObjects()) {
            if (object->GetComponent<engine::PressHandler>() && ReachablePoint(*object)) {
                reachable = true;
                break;
            }
        }
        if (reachable) {
            m_blockedSince.reset();
            return;
        }
        if (!m_blockedSince) m_blockedSince = PlayedSeconds();
        if (PlayedSeconds() - *m_blockedSince > Run::kPatience) {
            PrintTree(std::cout, "");
            throw PlayFailure(Format("the input stays blocked on {0}; {1}", CurrentScreenId(), DescribeSequences()));
        }
    }

    Run& m_run;
    Random m_random;
    Random m_wayward;
    bool m_isWayward;
    std::map<std::string, double> m_startedAt;
    std::optional<double> m_blockedSince;
    int m_detours = 0;
    int m_taps = 0;
};

}  // namespace

void AddStrangerVerbs(Verbs& verbs) {
    verbs.push_back({"stranger [wayward]",
                     "boot and play every tutorial through, with seeded detours, delays, backs, time away and "
                     "restarts between the taps it asks for; wayward adds resizes, double taps, backing out of steps, "
                     "popups closed as they open and moments away while a request is out",
                     [](Run& run, const Arguments& arguments) {
                         if (!arguments.empty() && arguments[0] != "wayward")
                             throw PlayFailure("write it as: stranger [wayward]");
                         Stranger(run, !arguments.empty()).Play();
                     }});
}

}  // namespace kinfolds::play
