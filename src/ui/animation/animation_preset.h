#pragma once

#include "base/collections.h"
#include "ui/animation/show_hide_animation.h"

namespace kinfolds::ui {

// The settings of one step of any kind, kept for authoring.
struct AnimatorPreset {
    AnimatorPreset() = default;
    explicit AnimatorPreset(const BaseAnimator& step);

    bool m_active = false;
    AnimationType m_type = AnimationType::Show;
    engine::Vector3 m_from_vector3{0};
    engine::Vector3 m_to_vector3{0};
    bool m_useAnchor = false;
    // These two are not saved.
    engine::Ref<engine::Transform> m_fromAnchor;
    engine::Ref<engine::Transform> m_toAnchor;
    float m_from_float = 0;
    float m_to_float = 0;
    RotateMode m_rotateMode = RotateMode::Fast;
    float m_delaySecs = 0;
    float m_durationSecs = 0;
    int m_loops = 0;
    engine::LoopType m_loopType = engine::LoopType::Restart;
    BaseAnimator::EasingType m_easingType = BaseAnimator::EasingType::Ease;
    engine::Ease m_easeCurve = engine::Ease::Linear;
    engine::AnimationCurve m_animationCurve;
};

// The settings of a whole animation.
struct AnimationPreset {
    AnimationPreset() = default;
    explicit AnimationPreset(const ShowHideAnimation& animation);

    int m_id = 0;
    std::string m_name;
    AnimationType m_animationType = AnimationType::Show;
    AnimatorPreset m_moveAnimator;
    AnimatorPreset m_rotateAnimator;
    AnimatorPreset m_scaleAnimator;
    AnimatorPreset m_UISizeAnimator;
    AnimatorPreset m_fadeAnimator;
};

// A library of presets by id, stored as JSON. The running game never reads it.
class AnimationPresetCollection {
public:
    // Gives the preset the next id, and answers it.
    int Add(AnimationPreset preset);
    void Modify(int id, AnimationPreset preset) { m_presets[id] = std::move(preset); }
    void Remove(int id) { m_presets.erase(id); }
    std::vector<AnimationPreset> GetPresetsByType(AnimationType type) const;
    int GetNextId() const;

    std::string ToJson() const;
    // An empty or a faulty text leaves the presets as they are; a faulty one also throws.
    void FromJson(std::string_view json);

private:
    OrderedMap<int, AnimationPreset> m_presets;
};

}  // namespace kinfolds::ui
