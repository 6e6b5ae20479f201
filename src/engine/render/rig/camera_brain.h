#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/render/rig/virtual_camera.h"
#include "engine/scene/animation_curve.h"

namespace kinfolds::engine {

// How the view goes over from one virtual camera to the next.
struct CameraBlend {
    enum class Style { Cut, EaseInOut, EaseIn, EaseOut, Linear, Custom };

    static void Describe(Fields<CameraBlend>& fields);

    float Duration() const { return style == Style::Cut ? 0 : time; }
    float WeightAt(float elapsed) const;

    Style style = Style::EaseInOut;
    float time = 1;
    AnimationCurve customCurve;
    // For an entry of a brain's own blends: the names of the cameras that it is for. An empty one is any camera.
    std::string from;
    std::string to;
};

// Drives the Camera on its object from the virtual cameras, late in each frame, blending when the choice changes
// and shaking with the impulses.
class CameraBrain : public Component {
public:
    using BlendOverride = std::function<CameraBlend(const VirtualCamera& from, const VirtualCamera& to,
                                                    const CameraBlend& defaultBlend, const CameraBrain& owner)>;

    static void Describe(Fields<CameraBrain>& fields);

    // The first enabled one.
    static Ref<CameraBrain> Active();
    // Has the last word on every brain's blends.
    static void SetBlendOverride(BlendOverride choose);

    // The camera whose shot is shown, or is being blended to.
    Ref<VirtualCamera> ActiveVirtualCamera() const { return m_active; }
    // Also true for the camera that a blend is leaving.
    bool IsLive(const VirtualCamera& camera) const;
    bool IsBlending() const { return m_blend.has_value(); }
    // Takes up a change of camera now, without letting time pass.
    void ManualUpdate() { Advance(0); }

    CameraBlend defaultBlend;
    // The first that matches is used.
    std::vector<CameraBlend> customBlends;
    bool ignoreTimeScale = false;
    Event<CameraBrain&> cameraUpdated;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct RunningBlend {
        CameraBlend definition;
        // Empty when it took over from another blend, and so starts from a fixed state.
        Ref<VirtualCamera> outgoing;
        CameraState from;
        float elapsed = 0;
    };

    void Tick();
    void Advance(float deltaTime);
    void SwitchTo(VirtualCamera& camera);
    CameraBlend BlendBetween(const VirtualCamera& from, const VirtualCamera& to) const;

    Ref<VirtualCamera> m_active;
    std::optional<RunningBlend> m_blend;
    CameraState m_state;
};

// Shakes every brain's camera with a wave that dies away.
class ImpulseSource : public Component {
public:
    static void Describe(Fields<ImpulseSource>& fields);

    // The velocity is the direction and size of the first swing, in the camera's space; zero uses the default one.
    void GenerateImpulseAt(Vector3 position, Vector3 velocity) const;

    Vector3 defaultVelocity{0, -1, 0};
    float amplitude = 0.2f;
    float duration = 0.3f;
    float frequency = 9;
    // Farther than this from the impulse, the shake is weaker in proportion.
    float radius = 30;
};

}  // namespace kinfolds::engine
