/*
 * Runs tweens, which are handles sharing a State that either interpolates a value through `get`
 * and `set` or, without `set`, places child tweens in time as a sequence. The runner advances
 * playing tweens in the animation phase through MoveTo, which seeking uses too. From there Show
 * picks the loop, and ShowLoop writes the value or passes the time to the children, which go
 * through their own MoveTo. Start values are read once the delay is over, unless From or
 * CaptureStart asks earlier. Callbacks may kill, restart or move tweens, so liveness is tested
 * again after them.
 */
#include "engine/animation/tween.h"

#include <limits>
#include <ranges>

#include "base/console.h"
#include "base/format.h"
#include "base/frame_time.h"
#include "engine/assets/fields.h"
#include "engine/scene/engine.h"

namespace kinfolds::engine {

namespace {
// The position of a tween that has not begun. It differs from 0 for one of no length, which is over at 0.
constexpr float kBeforeStart = -1;
}  // namespace

// What the handles of one tween share. `position` includes the delay: with a delay of 1, a
// duration of 2 and 3 loops, the tween waits from 0 to 1, plays from 1 to 7 and is complete at 7.
// A negative loop count makes the end infinite, so such a tween never completes.
struct Tween::State {
    struct Child {
        float start;
        std::shared_ptr<State> tween;
    };

    bool IsAlive() const { return !killed && token.IsAlive(); }
    float Length() const { return loops < 0 ? std::numeric_limits<float>::infinity() : duration * loops; }
    float End() const { return delay + Length(); }
    bool IsComplete() const { return position >= End(); }

    void Capture();
    // `outerLoops` counts the finished incremental loops of the sequences around it. `seeking` writes the values even
    // when the position stays the same.
    void MoveTo(float newPosition, bool seeking, int outerLoops = 0);
    void Show(float elapsed, bool seeking, int outerLoops);
    void ShowLoop(float time, bool seeking, int loopsDone);
    void ShowChildren(float time, bool seeking, int loopsDone);
    void Finish();

    // Find compares this address. It is dereferenced only after IsAlive, which asks the token
    // whether the owner still exists.
    const Owner* target = nullptr;
    LifetimeToken token;
    std::function<Vector4()> get;
    std::function<void(Vector4)> set;
    Vector4 start{0};
    Vector4 end{0};
    std::vector<Child> children;
    Action onUpdate;
    Action onComplete;

    Ease ease = Ease::OutQuad;
    AnimationCurve curve;
    float duration = 0;
    float delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool angles = false;
    bool relative = false;
    bool unscaled = false;
    bool autoKill = true;

    float position = kBeforeStart;
    // The loop shown last, by which Show notices that a sequence has crossed into another one.
    int shownLoop = 0;
    bool captured = false;
    // Set for a tween inside a sequence. Its parent moves it, so Play ignores it, Find skips it
    // and finishing does not kill it.
    bool nested = false;
    bool playing = false;
    // Whether the runner's playing list holds it; this keeps a tween that is paused and played
    // again from being entered twice.
    bool listed = false;
    bool backwards = false;
    bool killed = false;
};

namespace {

using State = Tween::State;

// Advances the playing tweens. It owns only those, so a tween that nobody plays or holds is simply gone.
class TweenRunner : public Owner {
public:
    TweenRunner() { Engine::Get().On(Phase::Animation).Add(this, &TweenRunner::Update); }

    void Remember(const std::shared_ptr<State>& tween) {
        // Expired entries are swept only when the vector is full and would have to grow, so most
        // calls are a plain push.
        if (m_all.size() == m_all.capacity()) std::erase_if(m_all, [](const auto& each) { return each.expired(); });
        m_all.push_back(tween);
    }

    void Play(const std::shared_ptr<State>& tween) {
        tween->playing = true;
        if (!std::exchange(tween->listed, true)) m_playing.push_back(tween);
    }

    // Null finds all.
    std::vector<Tween> Find(const Owner* target) const {
        // Returns handles that own their tweens, so callers can go on iterating while callbacks
        // create or kill others.
        std::vector<Tween> found;
        for (const auto& each : m_all) {
            const auto tween = each.lock();
            if (tween && !tween->nested && (!target || tween->target == target)) found.emplace_back(tween);
        }
        return found;
    }

private:
    void Update() {
        // Those that callbacks start wait for the next frame.
        for (std::size_t i = 0, count = m_playing.size(); i < count; ++i) {
            // The copy keeps the tween alive and the reference valid when a callback adds to
            // `m_playing` and the vector moves its storage.
            const std::shared_ptr<State> tween = m_playing[i];
            // A tween whose step fails is killed, so it does not fail again in the next frame.
            if (tween->playing && tween->IsAlive() && !Guarded([&] { Advance(*tween); })) tween->killed = true;
        }
        // The predicate updates `listed` while it tests, so the flag keeps matching what is in the
        // list.
        std::erase_if(m_playing,
                      [](const auto& tween) { return !(tween->listed = tween->playing && tween->IsAlive()); });
    }

    static void Advance(State& tween) {
        const float step = tween.unscaled ? Time::UnscaledDeltaTime() : Time::DeltaTime();
        // A tween that has not begun stands at -1, but its first step counts from 0: a step of 0.1
        // leads to 0.1, not -0.9.
        const float from = std::max(tween.position, 0.0f);
        if (tween.backwards) {
            // `playing` is settled before MoveTo, so a callback that starts the tween again is not
            // overruled. With 0.05 left and a step of 0.1, the tween stops and goes to the
            // position before its start.
            tween.playing = from > step;
            tween.MoveTo(tween.playing ? from - step : kBeforeStart, false);
        } else if (tween.IsComplete()) {
            tween.playing = false;
        } else {
            tween.MoveTo(from + step, false);
        }
    }

    std::vector<std::weak_ptr<State>> m_all;
    std::vector<std::shared_ptr<State>> m_playing;
};

std::shared_ptr<State> MakeState(const Owner& target) {
    auto state = std::make_shared<State>();
    state->target = &target;
    state->token = target.Token();
    Engine::System<TweenRunner>().Remember(state);
    return state;
}

std::shared_ptr<State> MakeState(const Owner& target, std::function<Vector4()> get, std::function<void(Vector4)> set,
                                 Vector4 end, float seconds) {
    auto state = MakeState(target);
    state->get = std::move(get);
    state->set = std::move(set);
    state->end = end;
    state->duration = std::max(seconds, 0.0f);
    return state;
}

template <class V>
Tween ValueTween(const Owner& target, V from, V to, float seconds, std::function<void(V)> set) {
    // State handles numbers as Vector4 only, so this converts them back to V. The getter returns
    // the fixed `from` instead of reading the target.
    const auto setNumbers = [set = std::move(set)](Vector4 numbers) {
        V value{};
        detail::FromNumbers(numbers, value);
        set(value);
    };
    return Tweens::To(target, [from] { return detail::ToNumbers(from); }, setNumbers, detail::ToNumbers(to), seconds);
}

Tween TransformTween(Transform& target, Vector3 (Transform::*get)() const, void (Transform::*set)(Vector3), Vector3 end,
                     float seconds, bool angles = false) {
    // Both lambdas hold the target by reference. They rely on MoveTo, From and CaptureStart
    // testing the token first.
    const auto state = MakeState(
        target, [&target, get] { return Vector4((target.*get)(), 0); },
        [&target, set](Vector4 numbers) { (target.*set)(numbers); }, Vector4(end, 0), seconds);
    state->angles = angles;
    return Tween(state);
}

// Hands on only what has changed since the last step.
Tween AdditiveTween(Transform& target, Vector3 total, float seconds, std::function<void(Vector3)> add) {
    // Because only differences are added, several such tweens on one target sum up. Going from 4
    // to 7 adds 3, and rewinding from 7 to 0 adds -7.
    return Tweens::Value(
        target, Vector3(0), total, seconds,
        [add = std::move(add), last = Vector3(0)](Vector3 value) mutable { add(value - std::exchange(last, value)); });
}

}  // namespace

void State::Capture() {
    // Runs once, since a second pass would add `start` to a relative `end` again.
    if (!IsAlive() || std::exchange(captured, true)) return;
    // Children inherit `relative` before they are reached, and so before they capture their own
    // start.
    for (const Child& child : children) {
        child.tween->relative |= relative;
    }
    if (!get) return;
    start = get();
    if (relative) {
        // A relative tween by 3 that starts at 5 ends at 8. Relative angles take this branch too,
        // so a turn by 720 is kept at full length.
        end += start;
    } else if (angles) {
        for (int axis = 0; axis < 3; ++axis) {
            // Restates the end as start plus DeltaAngle, so that interpolation follows that
            // difference: from 350 with a difference of 20 it runs up to 370 instead of back to
            // 10.
            end[axis] = start[axis] + DeltaAngle(start[axis], end[axis]);
        }
    }
}

void State::MoveTo(float newPosition, bool seeking, int outerLoops) {
    // Any negative position becomes the one value for not begun, so the equality test below works.
    // The upper limit turns an infinite request into the exact end.
    newPosition = newPosition < 0 ? kBeforeStart : std::min(newPosition, End());
    if (!IsAlive() || (newPosition == position && !seeking)) return;
    // Both are read before `position` changes, because completion and the return into the delay
    // are handled as transitions.
    const bool wasComplete = IsComplete();
    const bool wasUnderWay = position >= delay;
    position = newPosition;

    if (position >= delay) {
        Capture();
        Show(position - delay, seeking, outerLoops);
        // Calls a copy, since the callback may replace `onUpdate` while it runs.
        if (onUpdate && IsAlive()) Action{onUpdate}();
    } else if (captured && (wasUnderWay || seeking)) {
        shownLoop = 0;
        ShowLoop(kBeforeStart, seeking, outerLoops);
    }
    // `wasComplete` keeps a seek to the end of a finished tween from calling `onComplete` twice.
    if (IsAlive() && IsComplete() && !wasComplete) Finish();
}

void State::Show(float elapsed, bool seeking, int outerLoops) {
    const bool atEnd = IsComplete() || duration <= 0;
    // At the end the last loop stays in place: with 3 loops of 2 seconds, 6 / 2 would give index
    // 3, but the last is 2. It also avoids dividing by a duration of 0.
    const int loop = atEnd ? std::max(loops, 1) - 1 : FloorToInt(elapsed / duration);
    const auto loopsDone = [&](int index) { return outerLoops + (loopType == LoopType::Incremental ? index : 0); };

    // A sequence plays out the loop it leaves, so that no callback is missed, and is wound back for the next.
    if (const int left = std::exchange(shownLoop, loop);
        left != loop && !children.empty() && loopType != LoopType::Yoyo) {
        // Only the loop being left is played out; a step from loop 0 to loop 3 does not play 1 and
        // 2. Going backwards needs no playing out.
        if (loop > left) ShowChildren(duration, seeking, loopsDone(left));
        // Winding back returns the children to not begun, so their callbacks can fire again in the
        // next loop.
        ShowChildren(kBeforeStart, true, loopsDone(loop));
    }
    const float time = atEnd ? duration : std::clamp(elapsed - duration * loop, 0.0f, duration);
    // Odd yoyo loops run in reverse: with a duration of 2, an elapsed 2.5 is 0.5 into loop 1 and
    // shows 1.5. Two yoyo loops therefore end on the start value.
    ShowLoop(loopType == LoopType::Yoyo && loop % 2 == 1 ? duration - time : time, seeking, loopsDone(loop));
}

void State::ShowLoop(float time, bool seeking, int loopsDone) {
    // A sequence passes on plain time; its own ease and curve play no part.
    if (!set) return ShowChildren(time, seeking, loopsDone);
    // The order covers a duration of 0 without dividing: before the start gives 0, anything later
    // gives 1.
    const float progress = time < 0 ? 0 : time >= duration ? 1 : time / duration;
    const float eased = curve.IsEmpty() ? EvaluateEase(ease, progress) : curve.Evaluate(progress);
    // Finished incremental loops shift the share by whole steps: from 0 to 10, halfway through the
    // third loop with a linear ease, the share is 2.5 and the value 25. A share of exactly 1
    // writes `end` itself, free of rounding.
    const float share = eased + static_cast<float>(loopsDone);
    set(share == 1 ? end : LerpUnclamped(start, end, share));
}

// Later tweens are undone first and played last, so that the right one has the last word on a shared value.
void State::ShowChildren(float time, bool seeking, int loopsDone) {
    // With children at 0, 1 and 3, time 2 winds back the third here; the loop below then moves the
    // first to 2 and the second to 1.
    for (std::size_t i = children.size(); i-- > 0 && IsAlive();) {
        if (time < children[i].start) children[i].tween->MoveTo(kBeforeStart, seeking, loopsDone);
    }
    // Can stop at the first child that starts later, because Insert keeps them sorted by start.
    for (std::size_t i = 0; i < children.size() && time >= children[i].start && IsAlive(); ++i) {
        State& child = *children[i].tween;
        // At the end of the sequence, finite children go to their exact end, as rounding in the
        // subtraction could leave them just short of completing.
        const bool over = time >= duration && child.loops >= 0;
        child.MoveTo(over ? child.End() : time - children[i].start, seeking, loopsDone);
    }
}

void State::Finish() {
    // Cleared before the callback, so that `playing` being set afterwards means the callback
    // started the tween again and it must not be killed.
    playing = false;
    if (onComplete) Action{onComplete}();
    // The callback may have started it again.
    if (autoKill && !nested && !playing && IsComplete()) killed = true;
}

bool Tween::IsAlive() const {
    return m_state && m_state->IsAlive();
}

bool Tween::IsPlaying() const {
    return IsAlive() && m_state->playing;
}

// Does not ask whether the tween is alive, so one that was killed automatically on finishing still
// counts as complete.
bool Tween::IsComplete() const {
    return m_state && m_state->IsComplete();
}

float Tween::Duration(bool includeLoops) const {
    if (!IsAlive()) return 0;
    return includeLoops ? m_state->Length() : m_state->duration;
}

Tween Tween::SetEase(Ease ease) const {
    if (m_state) m_state->ease = ease;
    return *this;
}

// A curve that is not empty takes precedence over the Ease value in ShowLoop, whichever was set
// last.
Tween Tween::SetEase(AnimationCurve curve) const {
    if (m_state) m_state->curve = std::move(curve);
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    if (m_state) m_state->delay = std::max(seconds, 0.0f);
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    if (!m_state) return *this;
    // Zero loops count as one; negative numbers mean endless.
    m_state->loops = loops == 0 ? 1 : loops;
    m_state->loopType = type;
    return *this;
}

Tween Tween::SetRelative() const {
    if (m_state) m_state->relative = true;
    return *this;
}

// Captures at once, swaps the ends and writes the new start immediately. A target at 5 with an end
// of 8 jumps to 8 and then runs to 5. SetRelative has to come before this, as the capture has
// already used it.
Tween Tween::From() const {
    if (!IsAlive() || !m_state->set) return *this;
    m_state->Capture();
    std::swap(m_state->start, m_state->end);
    m_state->set(m_state->start);
    return *this;
}

Tween Tween::CaptureStart() const {
    if (!IsAlive()) return *this;
    // The parent goes first, because its capture hands `relative` to the children. They then start
    // from the present values, not from those an earlier child leaves behind.
    m_state->Capture();
    for (const State::Child& child : m_state->children) {
        Tween(child.tween).CaptureStart();
    }
    return *this;
}

Tween Tween::SetUnscaledTime(bool unscaled) const {
    if (m_state) m_state->unscaled = unscaled;
    return *this;
}

Tween Tween::SetAutoKill(bool autoKill) const {
    if (m_state) m_state->autoKill = autoKill;
    return *this;
}

Tween Tween::OnUpdate(Action callback) const {
    if (m_state) m_state->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(Action callback) const {
    if (m_state) m_state->onComplete = std::move(callback);
    return *this;
}

Tween Tween::Insert(float atSeconds, const Tween& tween) const {
    if (!IsAlive() || !tween.IsAlive()) return *this;
    State& child = *tween.m_state;
    if (m_state->set || child.loops < 0)
        throw InvalidOperationException("Only a sequence takes tweens, and only finite ones.");
    child.nested = true;
    // Takes the child away from the runner, which drops it at its next update.
    child.playing = false;
    const float start = std::max(atSeconds, 0.0f);
    auto& children = m_state->children;
    // Goes behind children with the same start, so those keep the order in which they were
    // inserted.
    children.insert(std::ranges::upper_bound(children, start, {}, &State::Child::start), {start, tween.m_state});
    // A child with an end of 1 inserted at 1.5 extends a duration of 2 to 2.5. The child's delay
    // and loops count as they are now; later changes do not extend the sequence.
    m_state->duration = std::max(m_state->duration, start + child.End());
    return *this;
}

Tween Tween::Append(const Tween& tween) const {
    return Insert(Duration(false), tween);
}

Tween Tween::InsertCallback(float atSeconds, Action callback) const {
    if (!IsAlive()) return *this;
    // The callback is the completion of an empty sequence of length 0, which finishes as soon as
    // the parent reaches its start.
    return Insert(atSeconds, Tweens::Sequence(*m_state->target).OnComplete(std::move(callback)));
}

Tween Tween::Play() const {
    if (IsAlive() && !m_state->nested) Engine::System<TweenRunner>().Play(m_state);
    return *this;
}

Tween Tween::PlayForward() const {
    if (m_state) m_state->backwards = false;
    return Play();
}

Tween Tween::PlayBackwards() const {
    if (m_state) m_state->backwards = true;
    return Play();
}

// Rewinds to before the delay, so the delay is waited out again.
Tween Tween::Restart() const {
    const Tween self = *this;
    self.Rewind();
    return self.PlayForward();
}

void Tween::Pause() const {
    if (m_state) m_state->playing = false;
}

// These work on a copy of the handle, since a callback may overwrite the variable that they were called on.
void Tween::Rewind() const {
    Pause();
    if (const auto state = m_state) state->MoveTo(kBeforeStart, true);
}

void Tween::Goto(float seconds) const {
    Pause();
    // `seconds` counts from the end of the delay, and negative values mean its start.
    if (const auto state = m_state) state->MoveTo(state->delay + std::max(seconds, 0.0f), true);
}

void Tween::Complete() const {
    // MoveTo cuts infinity down to the end. Endless tweens are left alone, as they have no last
    // value to go to.
    if (m_state && m_state->loops >= 0) Goto(std::numeric_limits<float>::infinity());
}

void Tween::Kill(bool complete) const {
    const Tween self = *this;
    // Has to come before `killed` is set, since MoveTo ignores a dead tween.
    if (complete) self.Complete();
    if (self.m_state) self.m_state->killed = true;
}

Tween Tweens::Sequence(const Owner& target) {
    return Tween(MakeState(target));
}

Tween Tweens::To(const Owner& target, std::function<Vector4()> get, std::function<void(Vector4)> set, Vector4 end,
                 float seconds) {
    return Tween(MakeState(target, std::move(get), std::move(set), end, seconds));
}

Tween Tweens::Value(const Owner& target, float from, float to, float seconds, std::function<void(float)> set) {
    return ValueTween(target, from, to, seconds, std::move(set));
}

Tween Tweens::Value(const Owner& target, Vector2 from, Vector2 to, float seconds, std::function<void(Vector2)> set) {
    return ValueTween(target, from, to, seconds, std::move(set));
}

Tween Tweens::Value(const Owner& target, Vector3 from, Vector3 to, float seconds, std::function<void(Vector3)> set) {
    return ValueTween(target, from, to, seconds, std::move(set));
}

Tween Tweens::Value(const Owner& target, Color from, Color to, float seconds, std::function<void(Color)> set) {
    return ValueTween(target, from, to, seconds, std::move(set));
}

Tween Tweens::Field(Component& target, std::string_view field, Vector4 end, float seconds) {
    const FieldInfo* info = target.GetTypeInfo().FindField(field);
    if (!info || !info->setNumbers) {
        throw ArgumentException(
            Format("{0} has no field '{1}' that can be animated", target.GetTypeInfo().name, field));
    }
    // Yields the address of the complete object, which can differ from that of its Component base.
    void* object = dynamic_cast<void*>(&target);
    return To(
        target, [=] { return info->getNumbers(object); }, [=](Vector4 numbers) { info->setNumbers(object, numbers); },
        end, seconds);
}

Tween Tweens::Move(Transform& target, Vector3 position, float seconds) {
    return TransformTween(target, &Transform::Position, &Transform::SetPosition, position, seconds);
}

Tween Tweens::LocalMove(Transform& target, Vector3 position, float seconds) {
    return TransformTween(target, &Transform::LocalPosition, &Transform::SetLocalPosition, position, seconds);
}

Tween Tweens::Scale(Transform& target, Vector3 scale, float seconds) {
    return TransformTween(target, &Transform::LocalScale, &Transform::SetLocalScale, scale, seconds);
}

Tween Tweens::Rotate(Transform& target, Vector3 degrees, float seconds) {
    return TransformTween(target, &Transform::EulerAngles, &Transform::SetEulerAngles, degrees, seconds, true);
}

Tween Tweens::LocalRotate(Transform& target, Vector3 degrees, float seconds) {
    return TransformTween(target, &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles, degrees, seconds,
                          true);
}

Tween Tweens::MoveBy(Transform& target, Vector3 worldOffset, float seconds) {
    return AdditiveTween(target, worldOffset, seconds,
                         [&target](Vector3 step) { target.SetPosition(target.Position() + step); });
}

Tween Tweens::LocalRotateBy(Transform& target, Vector3 degrees, float seconds) {
    return AdditiveTween(target, degrees, seconds, [&target](Vector3 step) {
        // Multiplying on the right turns about the object's own axes. Normalizing keeps rounding
        // errors from building up over many steps.
        target.SetLocalRotation(glm::normalize(target.LocalRotation() * Euler(step)));
    });
}

void Tweens::Kill(const Owner& target, bool complete) {
    // Finds tweens by their own target and leaves out nested ones; those end with the sequence
    // that holds them.
    for (const Tween& tween : Engine::System<TweenRunner>().Find(&target)) {
        tween.Kill(complete);
    }
}

void Tweens::KillAll() {
    for (const Tween& tween : Engine::System<TweenRunner>().Find(nullptr)) {
        tween.Kill();
    }
}

}  // namespace kinfolds::engine
