#pragma once

#include "engine/animation/ease.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/color.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

enum class LoopType { Restart, Yoyo, Incremental };

// A handle to a change of a value over time, or to a sequence of such changes. Nothing moves until Play:
//
//     m_tween = Tweens::Scale(GetTransform(), {1, 1, 1}, 0.3f).SetEase(Ease::OutBack).OnComplete(done).Play();
//
// A tween runs on while its object is inactive, and ends silently with its target; bind callbacks that use anything
// else. An empty or killed handle ignores every call.
class Tween {
public:
    struct State;

    Tween() = default;
    explicit Tween(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    // OutQuad unless set.
    Tween SetEase(Ease ease) const;
    // An empty curve keeps the ease.
    Tween SetEase(AnimationCurve curve) const;
    Tween SetDelay(float seconds) const;
    // -1 is endless.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is added to the start value. On a sequence it holds for every tween in it.
    Tween SetRelative() const;
    // Jumps to the end value now and plays back to the present one. Call SetRelative first if both are wanted.
    Tween From() const;
    // The start value is otherwise read when the tween first moves.
    Tween CaptureStart() const;
    Tween SetUnscaledTime(bool unscaled = true) const;
    // Off for a tween that is replayed; otherwise completing kills it.
    Tween SetAutoKill(bool autoKill) const;
    Tween OnUpdate(Action callback) const;
    // Replaces an earlier one. Like every callback it may do anything to the tween.
    Tween OnComplete(Action callback) const;

    // For sequences, which from then on drive the tween that they are given.
    Tween Insert(float atSeconds, const Tween& tween) const;
    Tween Append(const Tween& tween) const;
    Tween InsertCallback(float atSeconds, Action callback) const;

    // Goes on in the direction it last had. One of no length completes in the next update.
    Tween Play() const;
    Tween PlayForward() const;
    Tween PlayBackwards() const;
    Tween Restart() const;
    void Pause() const;
    // Puts the start values back and pauses.
    void Rewind() const;
    // Seeks, counting from the end of the delay, and pauses. Reaching the end completes it.
    void Goto(float seconds) const;
    // Does nothing to an endless one.
    void Complete() const;
    void Kill(bool complete = false) const;

    bool IsAlive() const;
    explicit operator bool() const { return IsAlive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    // Without the delay; infinite for endless loops.
    float Duration(bool includeLoops = true) const;

private:
    std::shared_ptr<State> m_state;
};

// Makes tweens. The target is what a tween ends with and what Kill finds it by.
class Tweens {
public:
    static Tween Sequence(const Owner& target);

    // Each calls `set` with values from `from` to `to`.
    static Tween Value(const Owner& target, float from, float to, float seconds, std::function<void(float)> set);
    static Tween Value(const Owner& target, Vector2 from, Vector2 to, float seconds, std::function<void(Vector2)> set);
    static Tween Value(const Owner& target, Vector3 from, Vector3 to, float seconds, std::function<void(Vector3)> set);
    static Tween Value(const Owner& target, Color from, Color to, float seconds, std::function<void(Color)> set);

    // The general form, which reads its start value when it first moves.
    static Tween To(const Owner& target, std::function<Vector4()> get, std::function<void(Vector4)> set, Vector4 end,
                    float seconds);
    // A declared field of a component: Field(*group, "alpha", 0, 0.2f), Field(*image, "color", color, 0.2f).
    static Tween Field(Component& target, std::string_view field, Vector4 end, float seconds);
    static Tween Field(Component& target, std::string_view field, float end, float seconds) {
        return Field(target, field, Vector4(end), seconds);
    }
    static Tween Field(Component& target, std::string_view field, Vector2 end, float seconds) {
        return Field(target, field, Vector4(end, 0, 0), seconds);
    }
    static Tween Field(Component& target, std::string_view field, Color end, float seconds) {
        return Field(target, field, end.ToVector(), seconds);
    }

    static Tween Move(Transform& target, Vector3 position, float seconds);
    static Tween LocalMove(Transform& target, Vector3 position, float seconds);
    static Tween Scale(Transform& target, Vector3 scale, float seconds);
    // These two take the shortest way unless they are relative.
    static Tween Rotate(Transform& target, Vector3 degrees, float seconds);
    static Tween LocalRotate(Transform& target, Vector3 degrees, float seconds);
    // These two add to whatever else moves the target, other such tweens included.
    static Tween MoveBy(Transform& target, Vector3 worldOffset, float seconds);
    static Tween LocalRotateBy(Transform& target, Vector3 degrees, float seconds);

    static void Kill(const Owner& target, bool complete = false);
    static void KillAll();
};

}  // namespace kinfolds::engine
