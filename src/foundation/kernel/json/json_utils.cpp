/*
 * Looks up values in parsed JSON, giving null for a missing one, and reprints JSON with
 * indentation. The pointers returned lead into the node that was searched, so they must not
 * outlive it.
 */
#include "foundation/kernel/json/json_utils.h"

#include "base/collections.h"

namespace kinfolds::foundation {

// The order of `keys` sets the priority when the object holds several of them.
const Json* JsonUtils::GetValueWithMultipleKeys(const Json& object, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (const Json* value = JsonNodeExtensions::Find(object, key)) return value;
    }
    return nullptr;
}

std::string JsonUtils::PrettyPrint(const std::string& text) {
    return text.empty() ? text : PrettyPrint(ParseJson(text));
}

std::string JsonUtils::PrettyPrint(const Json& object) {
    return JsonText(object, 2);
}

const Json* JsonNodeExtensions::Find(const Json& node, const std::string& key) {
    const auto member = node.find(key);
    return member == node.end() ? nullptr : &*member;
}

const Json* JsonNodeExtensions::Find(const Json& node, int index) {
    // Kind and range are tested first, so that only an existing element is indexed.
    return node.is_array() && HasIndex(node, index) ? &node[index] : nullptr;
}

}  // namespace kinfolds::foundation
