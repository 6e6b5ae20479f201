#pragma once

#include "engine/assets/node.h"

namespace kinfolds::engine {

// What a template file says of one object, once the templates it uses, their parameters, its overrides, repeats and
// styles have been worked in. Nothing in it has been checked against the types yet.
struct ObjectPlan {
    struct ComponentPlan {
        // The type's name, with "#2" and so on for further ones of a type.
        std::string key;
        Node fields;
    };

    static ObjectPlan Read(const std::string& address);

    std::string name;
    // `active`, `layer` and the transform's fields.
    Node settings;
    std::vector<ComponentPlan> components;
    std::vector<ObjectPlan> children;
};

// A template's node with its parameters worked in. A value that is just "$name" becomes the parameter, whatever its
// kind; inside a text or a key it is spelt out.
Node FillParameters(const Node& node, const Node& parameters);

// "Slot#2" is a second "Slot": keys of a YAML map must differ, names and types need not.
inline std::string WithoutOrdinal(const std::string& key) {
    return key.substr(0, key.find('#'));
}

}  // namespace kinfolds::engine
