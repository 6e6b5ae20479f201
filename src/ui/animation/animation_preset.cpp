/*
 * Turns show and hide animations into plain preset records and keeps a collection of these by id,
 * with JSON in both directions. A record copies the settings of a live animation's steps, and the
 * animation classes take one back through their Apply methods. For JSON, one field list per record
 * type drives both Write and Read, which call themselves for nested records.
 */
#include "ui/animation/animation_preset.h"

#include "base/json.h"
#include "base/numbers.h"

namespace kinfolds::ui {

using engine::Vector3;

namespace {

// Each lists its record's saved fields once, for both directions.
template <class Step, class Visit>
    requires std::is_same_v<std::remove_const_t<Step>, AnimatorPreset>
void VisitFields(Step& step, Visit visit) {
    // The names are the keys in stored JSON, so renaming one makes Read skip the old entry and
    // keep the default.
    visit("m_active", step.m_active);
    visit("m_type", step.m_type);
    visit("m_from_vector3", step.m_from_vector3);
    visit("m_to_vector3", step.m_to_vector3);
    visit("m_useAnchor", step.m_useAnchor);
    visit("m_from_float", step.m_from_float);
    visit("m_to_float", step.m_to_float);
    visit("m_rotateMode", step.m_rotateMode);
    visit("m_delaySecs", step.m_delaySecs);
    visit("m_durationSecs", step.m_durationSecs);
    visit("m_loops", step.m_loops);
    visit("m_loopType", step.m_loopType);
    visit("m_easingType", step.m_easingType);
    visit("m_easeCurve", step.m_easeCurve);
    visit("m_animationCurve", step.m_animationCurve);
}

// The constraint strips const, so one template takes a const record from Write and a mutable one
// from Read, while the record type picks the overload.
template <class Preset, class Visit>
    requires std::is_same_v<std::remove_const_t<Preset>, AnimationPreset>
void VisitFields(Preset& preset, Visit visit) {
    visit("m_id", preset.m_id);
    visit("m_name", preset.m_name);
    visit("m_animationType", preset.m_animationType);
    visit("m_moveAnimator", preset.m_moveAnimator);
    visit("m_rotateAnimator", preset.m_rotateAnimator);
    visit("m_scaleAnimator", preset.m_scaleAnimator);
    visit("m_UISizeAnimator", preset.m_UISizeAnimator);
    visit("m_fadeAnimator", preset.m_fadeAnimator);
}

template <class T>
constexpr bool kIsPreset = std::is_same_v<T, AnimatorPreset> || std::is_same_v<T, AnimationPreset>;

template <class T>
Json Write(const T& value) {
    Json json;
    if constexpr (kIsPreset<T>) {
        VisitFields(value, [&](const char* name, const auto& field) { json[name] = Write(field); });
    } else if constexpr (std::is_same_v<T, Vector3>) {
        json = Json::array({JsonFloat(value.x), JsonFloat(value.y), JsonFloat(value.z)});
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve>) {
        // An explicit array makes a curve without keys come out as [] and not as null, which Read
        // would pass over.
        json = Json::array();
        for (const engine::Keyframe& key : value.keys) {
            // A key at time 0 with value 1 and both tangents 2 becomes [0, 1, 2, 2]; Read expects
            // the same order.
            json.push_back(
                {JsonFloat(key.time), JsonFloat(key.value), JsonFloat(key.inTangent), JsonFloat(key.outTangent)});
        }
    } else if constexpr (std::is_same_v<T, float>) {
        json = JsonFloat(value);
    } else {
        json = value;
    }
    return json;
}

template <class T>
void Read(const Json& json, T& value) {
    if constexpr (kIsPreset<T>) {
        VisitFields(value, [&](const char* name, auto& field) {
            // A missing or null entry keeps the field's present value, so a stored preset that
            // lacks a field still loads.
            if (json.contains(name) && !json[name].is_null()) Read(json[name], field);
        });
    } else if constexpr (std::is_same_v<T, Vector3>) {
        value = {json.at(0).get<float>(), json.at(1).get<float>(), json.at(2).get<float>()};
    } else if constexpr (std::is_same_v<T, engine::AnimationCurve>) {
        for (const auto& key : json.get<std::vector<std::array<float, 4>>>()) {
            value.keys.push_back({key[0], key[1], key[2], key[3]});
        }
    } else {
        json.get_to(value);
    }
}

}  // namespace

AnimatorPreset::AnimatorPreset(const BaseAnimator& step)
    : m_active(step.active()),
      m_delaySecs(step.delaySecs()),
      m_durationSecs(step.durationSecs()),
      m_loops(step.loops()),
      m_loopType(step.loopType()),
      m_easingType(step.easingType()),
      m_easeCurve(step.easeCurve()),
      m_animationCurve(step.animationCurve()) {
    if (const auto* vectors = dynamic_cast<const FromToAnimator<Vector3>*>(&step)) {
        m_from_vector3 = vectors->from();
        m_to_vector3 = vectors->to();
    } else if (const auto* size = dynamic_cast<const UISizeAnimator*>(&step)) {
        // A size has two parts and is padded with z = 0, so (100, 40) is kept as (100, 40, 0);
        // applying the preset converts it back to two.
        m_from_vector3 = {size->from(), 0};
        m_to_vector3 = {size->to(), 0};
    } else if (const auto* fade = dynamic_cast<const FadeAnimator*>(&step)) {
        m_from_float = fade->from();
        m_to_float = fade->to();
    }
    // Move and rotate steps took the Vector3 branch above, as scale steps do, so their own
    // settings need a second chain.
    if (const auto* move = dynamic_cast<const MoveAnimator*>(&step)) {
        m_useAnchor = move->useAnchor();
        m_fromAnchor = move->fromAnchor();
        m_toAnchor = move->toAnchor();
    } else if (const auto* rotate = dynamic_cast<const RotateAnimator*>(&step)) {
        m_rotateMode = rotate->rotateMode();
    }
}

AnimationPreset::AnimationPreset(const ShowHideAnimation& animation)
    : m_animationType(animation.animationType),
      m_moveAnimator(animation.moveAnimator),
      m_rotateAnimator(animation.rotateAnimator),
      m_scaleAnimator(animation.scaleAnimator),
      m_UISizeAnimator(animation.uiSizeAnimator),
      m_fadeAnimator(animation.fadeAnimator) {}

int AnimationPresetCollection::GetNextId() const {
    // Starting at 0 makes the first id 1. Ids 1, 2 and 7 give 8, as gaps are not filled; once 7 is
    // removed the answer is 3.
    int largest = 0;
    for (const auto& [id, preset] : m_presets) {
        largest = std::max(largest, id);
    }
    return SaturatingAdd(largest, 1);
}

int AnimationPresetCollection::Add(AnimationPreset preset) {
    // The id is written into the preset before the move, so the record and its key agree.
    const int id = preset.m_id = GetNextId();
    Modify(id, std::move(preset));
    return id;
}

std::vector<AnimationPreset> AnimationPresetCollection::GetPresetsByType(AnimationType type) const {
    std::vector<AnimationPreset> found;
    for (const auto& [id, preset] : m_presets) {
        // Copies are handed out, so a change to one reaches the collection only through Modify.
        if (preset.m_animationType == type) found.push_back(preset);
    }
    return found;
}

std::string AnimationPresetCollection::ToJson() const {
    Json json = Json::object();
    for (const auto& [id, preset] : m_presets) {
        json[std::to_string(id)] = Write(preset);
    }
    return JsonText(json, 2);
}

void AnimationPresetCollection::FromJson(std::string_view json) {
    if (json.empty()) return;
    const Json parsed = ParseJson(json);
    // Read can throw partway. With the result built aside, m_presets stays untouched until the
    // last step.
    OrderedMap<int, AnimationPreset> presets;
    for (const auto& [id, preset] : parsed.items()) {
        // The key of the JSON object, not the m_id inside the record, decides where a preset is
        // stored.
        Read(preset, presets[Parse<int>(id)]);
    }
    m_presets = std::move(presets);
}

}  // namespace kinfolds::ui
