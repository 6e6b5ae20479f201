#pragma once

#include <functional>
#include <string>

#include "engine/assets/fields.h"

namespace kinfolds::engine {

// A text id as a field reads it. The engine knows no texts: where a test of them is set, an id that fails it fails the
// asset with its file and line. The asset check sets one, and so does the game once its texts are read; by default any
// id is taken. It may be set while assets are read.
struct TextIdValue {
    std::string tid;
};

template <>
struct FieldCodec<TextIdValue> {
    static void Read(const Node& node, TextIdValue& value, const ReadContext& context);
};

void SetTextIdCheck(std::function<bool(const std::string& tid)> isKnown);

// Declares an optional string member that holds a text id.
template <class T>
void DescribeTextId(Fields<T>& fields, const char* name, std::string T::* member) {
    fields.Property(
        name, [member](T& self) { return TextIdValue{self.*member}; },
        [member](T& self, TextIdValue value) { self.*member = std::move(value.tid); });
}

}  // namespace kinfolds::engine
