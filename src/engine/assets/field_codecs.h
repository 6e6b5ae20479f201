#pragma once

#include <array>
#include <optional>
#include <unordered_map>

#include "base/enum_names.h"
#include "engine/assets/assets.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/color.h"

namespace kinfolds::engine {

// Where a value is being read: the object whose component holds it, or none in a settings asset.
struct ReadContext {
    SceneObject* object = nullptr;
};

// From the objects and components of an original to those of its copy.
using CloneMap = std::unordered_map<const Object*, Object*>;

// How a field of type T is read from YAML. Specialise it for a new type with
//     static void Read(const Node& node, T& value, const ReadContext& context);
// and, if the type holds links, static void Remap(T& value, const CloneMap& copies). A struct with a Describe needs
// none.
template <class T>
struct FieldCodec;

template <class T>
void RemapLinks(T& value, const CloneMap& copies) {
    if constexpr (requires { FieldCodec<T>::Remap(value, copies); }) FieldCodec<T>::Remap(value, copies);
}

template <class T>
T Node::As() const {
    T value{};
    FieldCodec<T>::Read(*this, value, {});
    return value;
}

// A vector is [x, y, z], or one number for every axis; a rotation is Euler degrees. A colour is a name from the theme,
// "#rrggbb" in quotes or [r, g, b, a]; "ink/0.5" sets the opacity. An asset reference must name an existing file.
void ReadValue(const Node& node, bool& value);
void ReadValue(const Node& node, std::int32_t& value);
void ReadValue(const Node& node, std::uint32_t& value);
void ReadValue(const Node& node, std::int64_t& value);
void ReadValue(const Node& node, std::uint64_t& value);
void ReadValue(const Node& node, float& value);
void ReadValue(const Node& node, double& value);
void ReadValue(const Node& node, std::string& value);
void ReadValue(const Node& node, Vector2& value);
void ReadValue(const Node& node, Vector3& value);
void ReadValue(const Node& node, Vector4& value);
void ReadValue(const Node& node, glm::ivec2& value);
void ReadValue(const Node& node, Quaternion& value);
void ReadValue(const Node& node, Color& value);
void ReadValue(const Node& node, AnimationCurve& value);
void ReadValue(const Node& node, AssetReference& value);
inline void ReadValue(const Node& node, Node& value) {
    value = node;
}

template <class T>
    requires requires(const Node& node, T& value) { ReadValue(node, value); }
struct FieldCodec<T> {
    static void Read(const Node& node, T& value, const ReadContext&) { ReadValue(node, value); }
};

int ReadEnumValue(const Node& node, const std::vector<EnumEntry>& entries);

// By name, in any case, or by number.
template <NamedEnum E>
struct FieldCodec<E> {
    static void Read(const Node& node, E& value, const ReadContext&) {
        value = static_cast<E>(ReadEnumValue(node, EnumEntries<E>()));
    }
};

// The object or component that a link names (docs/engine.md, "Links"); `matches` tells what it may point at.
Object* ReadLink(const Node& node, const ReadContext& context, bool (*matches)(Object&), const std::type_info& type);
// The items of a list, where "Slot*" stands for the names of all the nearest objects that start so.
std::vector<Node> ReadLinkList(const Node& node, const ReadContext& context);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Node& node, Ref<T>& value, const ReadContext& context) {
        value = dynamic_cast<T*>(
            ReadLink(node, context, [](Object& each) { return dynamic_cast<T*>(&each) != nullptr; }, typeid(T)));
    }
    static void Remap(Ref<T>& value, const CloneMap& copies) {
        if (const auto copy = copies.find(value.GetObject()); copy != copies.end())
            value = dynamic_cast<T*>(copy->second);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Node& node, std::vector<T>& values, const ReadContext& context) {
        values.clear();
        for (const Node& item : requires(T link) { link.GetObject(); } ? ReadLinkList(node, context) : node.Items()) {
            T value{};
            FieldCodec<T>::Read(item, value, context);
            values.push_back(std::move(value));
        }
    }
    static void Remap(std::vector<T>& values, const CloneMap& copies) {
        if constexpr (!std::is_arithmetic_v<T>) {
            for (T& value : values) {
                RemapLinks(value, copies);
            }
        }
    }
};

template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Node& node, std::optional<T>& value, const ReadContext& context) {
        value.reset();
        if (node) FieldCodec<T>::Read(node, value.emplace(), context);
    }
    static void Remap(std::optional<T>& value, const CloneMap& copies) {
        if (value) RemapLinks(*value, copies);
    }
};

// Any map type, written as a YAML map. One that is stored as two parallel lists may be given as those.
template <class Map>
    requires requires(Map map, typename Map::key_type key) { map[key] = typename Map::mapped_type(); }
struct FieldCodec<Map> {
    static void Read(const Node& node, Map& map, const ReadContext& context) {
        map = Map();
        if constexpr (requires { map.OnAfterDeserialize(); }) {
            if (node["m_keys"]) {
                node.AllowOnly({"m_keys", "m_values"});
                FieldCodec<decltype(map.m_keys)>::Read(node["m_keys"], map.m_keys, context);
                FieldCodec<decltype(map.m_values)>::Read(node["m_values"], map.m_values, context);
                return map.OnAfterDeserialize();
            }
        }
        for (const auto& [key, value] : node.Entries()) {
            FieldCodec<typename Map::mapped_type>::Read(
                value, map[value.WithText(key).template As<typename Map::key_type>()], context);
        }
    }
    static void Remap(Map& map, const CloneMap& copies) {
        for (const auto& [key, value] : map) {
            RemapLinks(map[key], copies);
        }
    }
};

// An address, or a map that is the asset itself. Its `type` may be left out when `fallbackType` is meant.
std::shared_ptr<Asset> ReadAsset(const Node& node, const ReadContext& context, const std::type_info* fallbackType,
                                 const std::string& defaultName = {});
[[noreturn]] void FailWrongType(const Node& node, const std::type_info& wanted);

template <class T>
    requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<T>> {
    static void Read(const Node& node, std::shared_ptr<T>& value, const ReadContext& context) {
        const std::shared_ptr<Asset> asset = ReadAsset(node, context, &typeid(T));
        value = std::dynamic_pointer_cast<T>(asset);
        if (asset && !value) FailWrongType(node, typeid(T));
    }
};

}  // namespace kinfolds::engine
