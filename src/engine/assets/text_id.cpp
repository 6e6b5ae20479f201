#include "engine/assets/text_id.h"

#include <memory>
#include <mutex>

#include "base/format.h"

namespace kinfolds::engine {
namespace {

using Check = std::function<bool(const std::string&)>;

// Assets are read on workers too, while the game may set the test, so it is read and set under a lock.
struct TextIdCheck {
    std::mutex lock;
    std::shared_ptr<const Check> isKnown;
};

TextIdCheck& CurrentCheck() {
    static TextIdCheck s_check;
    return s_check;
}

std::shared_ptr<const Check> IsKnownCheck() {
    TextIdCheck& check = CurrentCheck();
    const std::scoped_lock lock(check.lock);
    return check.isKnown;
}

}  // namespace

void FieldCodec<TextIdValue>::Read(const Node& node, TextIdValue& value, const ReadContext&) {
    ReadValue(node, value.tid);
    if (value.tid.empty()) return;
    if (const auto isKnown = IsKnownCheck(); isKnown && !(*isKnown)(value.tid)) {
        node.Fail(Format("unknown text id '{0}'", value.tid));
    }
}

void SetTextIdCheck(std::function<bool(const std::string& tid)> isKnown) {
    TextIdCheck& check = CurrentCheck();
    const std::scoped_lock lock(check.lock);
    check.isKnown = isKnown ? std::make_shared<const Check>(std::move(isKnown)) : nullptr;
}

}  // namespace kinfolds::engine
