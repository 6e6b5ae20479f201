#pragma once

#include <nlohmann/json_fwd.hpp>

namespace kinfolds {

// Objects keep their keys in insertion order. Write `Json a = b`: braces would wrap the value in an array.
using Json = nlohmann::ordered_json;

}  // namespace kinfolds
