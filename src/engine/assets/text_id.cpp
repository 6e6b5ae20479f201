#include "engine/assets/text_id.h"

#include "base/format.h"

namespace kinfolds::engine {
namespace {

std::function<bool(const std::string&)>& TextIdCheck() {
    static std::function<bool(const std::string&)> s_isKnown;
    return s_isKnown;
}

}  // namespace

void FieldCodec<TextIdValue>::Read(const Node& node, TextIdValue& value, const ReadContext&) {
    ReadValue(node, value.tid);
    if (!value.tid.empty() && TextIdCheck() && !TextIdCheck()(value.tid)) {
        node.Fail(Format("unknown text id '{0}'", value.tid));
    }
}

void SetTextIdCheck(std::function<bool(const std::string& tid)> isKnown) {
    TextIdCheck() = std::move(isKnown);
}

}  // namespace kinfolds::engine
