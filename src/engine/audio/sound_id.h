#pragma once

#include <functional>
#include <string>

#include "engine/assets/fields.h"

namespace kinfolds::engine {

// A sound's id as a field reads it. The banks of sounds come with a scene, so a template cannot know them as it
// loads; where a test of the ids is set, as the asset check sets one from every bank, an id that fails it fails the
// asset with its file and line rather than a warning when the sound would play. By default any id is taken.
struct SoundIdValue {
    std::string id;
};

template <>
struct FieldCodec<SoundIdValue> {
    static void Read(const Node& node, SoundIdValue& value, const ReadContext& context);
};

void SetSoundIdCheck(std::function<bool(const std::string& id)> isKnown);

// Declares a string member that holds a sound's id.
template <class T>
void DescribeSoundId(Fields<T>& fields, const char* name, std::string T::* member, bool required = false) {
    fields.Property(
        name, [member](T& self) { return SoundIdValue{self.*member}; },
        [member](T& self, SoundIdValue value) { self.*member = std::move(value.id); }, required);
}

}  // namespace kinfolds::engine
