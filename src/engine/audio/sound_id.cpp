/*
 * Reads sound ids out of asset nodes and puts them to one check shared by the whole process, which
 * SetSoundIdCheck replaces.
 */
#include "engine/audio/sound_id.h"

#include "base/format.h"

namespace kinfolds::engine {
namespace {

std::function<bool(const std::string&)>& SoundIdCheck() {
    static std::function<bool(const std::string&)> s_isKnown;
    return s_isKnown;
}

}  // namespace

void FieldCodec<SoundIdValue>::Read(const Node& node, SoundIdValue& value, const ReadContext&) {
    ReadValue(node, value.id);
    // An empty id is never tested, and an empty function turns the test off.
    if (!value.id.empty() && SoundIdCheck() && !SoundIdCheck()(value.id)) {
        node.Fail(Format("unknown sound id '{0}'", value.id));
    }
}

void SetSoundIdCheck(std::function<bool(const std::string& id)> isKnown) {
    SoundIdCheck() = std::move(isKnown);
}

}  // namespace kinfolds::engine
