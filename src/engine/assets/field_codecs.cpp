/*
 * Turns the nodes of a document into field values: numbers, vectors, colours, curves, enums, links
 * and assets. Input that does not fit ends in Fail on the node concerned, so a reader that returns
 * has set its value. Readers of compound values go back through As for their parts and so share
 * the checks of the simpler ones. Links are resolved from the object in the context, or from a
 * template's address, and then narrowed to the wanted type.
 */
#include "engine/assets/field_codecs.h"

#include "base/format.h"
#include "base/numbers.h"
#include "engine/assets/fields.h"
#include "engine/assets/theme.h"

namespace kinfolds::engine {
namespace {

// `expected` completes the message, as in "'abc' is not a number".
template <class T>
T ReadNumber(const Node& node, const char* expected) {
    const auto value = TryParse<T>(node.Text());
    if (!value) node.Fail(Format("'{0}' is not {1}", node.Text(), expected));
    return *value;
}

template <class Vector>
Vector ReadVector(const Node& node) {
    using Number = typename Vector::value_type;
    // A lone number fills every component: 2 read as a Vector3 is (2, 2, 2).
    if (node.IsScalar()) return Vector(node.As<Number>());
    if (std::ssize(node.Items()) != Vector::length()) node.Fail(Format("{0} numbers are expected", Vector::length()));
    Vector vector;
    for (int i = 0; i < Vector::length(); ++i) {
        vector[i] = node.Items()[i].As<Number>();
    }
    return vector;
}

AnimationCurve NamedCurve(const Node& node) {
    const std::string& name = node.Text();
    if (name == "linear") return AnimationCurve::Linear();
    if (name == "easeInOut") return AnimationCurve::EaseInOut();
    if (name == "easeIn") return {{{0, 0, 0, 0}, {1, 1, 2, 0}}};
    if (name == "easeOut") return {{{0, 0, 0, 2}, {1, 1, 0, 0}}};
    // Any other text must be a number and makes a curve with a single key at time 0.
    return {{{0, ReadNumber<float>(node, "a curve")}}};
}

// The shallowest objects that match, looking below the object first and then below each of its parents in turn.
std::vector<SceneObject*> FindNearest(SceneObject& from, const std::function<bool(const SceneObject&)>& matches) {
    std::vector<SceneObject*> found;
    // For a Door in a Room in a House, this searches below Door, then below Room, then below
    // House. It stops at the first depth with a match but finishes that depth, so the caller sees
    // every candidate there.
    for (Transform* scope = &from.GetTransform(); scope && found.empty(); scope = scope->Parent()) {
        for (std::vector<Transform*> level = scope->Children(); !level.empty() && found.empty();) {
            // The exchange empties `level` for the next depth while the loop runs over the old
            // one.
            for (const Transform* each : std::exchange(level, {})) {
                if (matches(each->GetSceneObject())) found.push_back(&each->GetSceneObject());
                level.insert(level.end(), each->Children().begin(), each->Children().end());
            }
        }
        // Every other object is tested as a child of some scope; only the topmost has no parent
        // and needs a test of its own, after all else.
        if (found.empty() && !scope->Parent() && matches(scope->GetSceneObject()))
            found.push_back(&scope->GetSceneObject());
    }
    return found;
}

SceneObject& FindLinkedObject(const Node& node, const ReadContext& context) {
    const std::string& path = node.Text();
    if (path.starts_with("Assets/")) {
        // The reference outlives this local pointer because Assets keeps what it has loaded.
        const auto mould = node.As<std::shared_ptr<Template>>();
        return *mould->root;
    }
    if (!context.object) node.Fail(Format("'{0}' is not a template's address", path));
    const Transform& transform = context.object->GetTransform();
    if (path == ".") return *context.object;
    if (path == ".." && transform.Parent()) return transform.Parent()->GetSceneObject();
    const auto found = FindNearest(*context.object, [&](const SceneObject& each) { return each.PathEndsWith(path); });
    if (found.empty()) node.Fail(Format("there is no object '{0}'", path));
    // Two matches at the nearest depth are an error rather than a silent choice; matches farther
    // away do not count.
    if (found.size() > 1)
        node.Fail(Format("'{0}' could be {1} or {2}", path, found[0]->PathInScene(), found[1]->PathInScene()));
    return *found.front();
}

}  // namespace

void ReadValue(const Node& node, bool& value) {
    value = ReadNumber<bool>(node, "true or false");
}
void ReadValue(const Node& node, std::int32_t& value) {
    value = ReadNumber<std::int32_t>(node, "a whole number");
}
void ReadValue(const Node& node, std::uint32_t& value) {
    value = ReadNumber<std::uint32_t>(node, "a count");
}
void ReadValue(const Node& node, std::int64_t& value) {
    value = ReadNumber<std::int64_t>(node, "a whole number");
}
void ReadValue(const Node& node, std::uint64_t& value) {
    value = ReadNumber<std::uint64_t>(node, "a count");
}
void ReadValue(const Node& node, float& value) {
    value = ReadNumber<float>(node, "a number");
}
void ReadValue(const Node& node, double& value) {
    value = ReadNumber<double>(node, "a number");
}
void ReadValue(const Node& node, std::string& value) {
    // A missing node reads as an empty string.
    value = node ? node.Text() : "";
}
void ReadValue(const Node& node, Vector2& value) {
    value = ReadVector<Vector2>(node);
}
void ReadValue(const Node& node, Vector3& value) {
    value = ReadVector<Vector3>(node);
}
void ReadValue(const Node& node, Vector4& value) {
    value = ReadVector<Vector4>(node);
}
void ReadValue(const Node& node, glm::ivec2& value) {
    value = ReadVector<glm::ivec2>(node);
}
void ReadValue(const Node& node, Quaternion& value) {
    // The three numbers are Euler angles, not the quaternion's own components.
    value = Euler(ReadVector<Vector3>(node));
}

void ReadValue(const Node& node, Color& value) {
    if (node.IsList()) {
        // Three numbers get an alpha of 1. Any other count is read as a Vector4, which fails
        // unless there are four.
        value = Color::FromVector(node.Items().size() == 3 ? Vector4(node.As<Vector3>(), 1) : node.As<Vector4>());
        return;
    }
    // "accent/0.25" is the theme's colour "accent" with an alpha of 0.25. Without a slash, substr
    // takes the whole text and the colour keeps its own alpha.
    const size_t slash = node.Text().find('/');
    const auto color = Theme::FindColor(node.Text().substr(0, slash));
    if (!color) node.Fail(Format("unknown colour '{0}'", node.Text()));
    value = slash == std::string::npos ? *color
                                       : color->WithAlpha(node.WithText(node.Text().substr(slash + 1)).As<float>());
}

// A key of two numbers is joined to its neighbours by straight lines; one of four numbers brings
// its own tangents. For [0, 0], [1, 2], [3, 2] the slopes are 2 and 0, so the middle key arrives
// with 2 and leaves with 0.
void ReadValue(const Node& node, AnimationCurve& value) {
    value = node.IsScalar() ? NamedCurve(node) : AnimationCurve();
    if (node.IsScalar()) return;
    bool lastWasStraight = false;
    for (const Node& item : node.Items()) {
        const bool straight = item.Items().size() == 2;
        const Vector4 numbers = straight ? Vector4(item.As<Vector2>(), 0, 0) : item.As<Vector4>();
        Keyframe key{numbers.x, numbers.y, numbers.z, numbers.w};
        if (!value.keys.empty()) {
            Keyframe& last = value.keys.back();
            // Rising times also keep the division below from being by zero.
            if (key.time <= last.time) item.Fail("a curve's times must rise");
            const float slope = (key.value - last.value) / (key.time - last.time);
            // The slope out of a key is known only once the next key is read, so it is filled in
            // one step late.
            if (lastWasStraight) last.outTangent = slope;
            if (straight) key.inTangent = slope;
        }
        value.keys.push_back(key);
        lastWasStraight = straight;
    }
}

void ReadValue(const Node& node, AssetReference& value) {
    value = AssetReference(node.As<std::string>());
    // Only checks that the asset exists; loading is left to the reference. An empty address is
    // accepted as naming nothing.
    if (value.RuntimeKeyIsValid() && !Assets::Exists(value.Address()))
        node.Fail("there is no asset at " + value.Address());
}

int ReadEnumValue(const Node& node, const std::vector<EnumEntry>& entries) {
    // Names go before numbers. A number is taken as it stands, without being looked up among the
    // entries.
    if (const auto value = kinfolds::detail::FindEnumValue(entries, node.Text(), true)) return *value;
    if (const auto number = TryParse<int>(node.Text())) return *number;
    std::string names;
    for (const EnumEntry& entry : entries) {
        names += " " + entry.name;
    }
    node.Fail(Format("'{0}' is none of:{1}", node.Text(), names));
}

// The object itself is tried before its components, and the first component that matches wins. A
// missing node is a null link.
Object* ReadLink(const Node& node, const ReadContext& context, bool (*matches)(Object&), const std::type_info& type) {
    if (!node) return nullptr;
    SceneObject& object = FindLinkedObject(node, context);
    if (matches(object)) return &object;
    for (const auto& component : object.Components()) {
        if (matches(*component)) return component.get();
    }
    FailWrongType(node, type);
}

// "Slot*" becomes one node for each object at the nearest matching depth whose name starts with
// "Slot". Each node holds that object's path in the scene, so it can be read like any written
// link. Without the star or a context object, the node's own items are the links.
std::vector<Node> ReadLinkList(const Node& node, const ReadContext& context) {
    if (!node.IsScalar() || !node.Text().ends_with('*') || !context.object) return node.Items();
    const std::string start = node.Text().substr(0, node.Text().size() - 1);
    std::vector<Node> links;
    for (const SceneObject* each :
         FindNearest(*context.object, [&](const SceneObject& each) { return each.Name().starts_with(start); })) {
        links.push_back(node.WithText(each->PathInScene()));
    }
    if (links.empty()) node.Fail(Format("there is no object '{0}'", node.Text()));
    return links;
}

std::shared_ptr<Asset> ReadAsset(const Node& node, const ReadContext& context, const std::type_info* fallbackType,
                                 const std::string& defaultName) {
    if (!node) return nullptr;
    if (node.IsScalar()) {
        try {
            return Assets::LoadAny(node.Text());
        } catch (const AssetException& error) {
            // Failing through the node ties the loader's message to the place that names the
            // asset.
            node.Fail(error.what());
        }
    }
    // A stated `type` wins over the field's own type; with neither, Require fails.
    const std::string typeName =
        node["type"] || !fallbackType ? node.Require("type").Text() : ShortTypeName(*fallbackType);
    const TypeInfo* type = FindType(typeName);
    // A registered type that is not an asset has no createAsset and is refused as well.
    if (!type || !type->createAsset) node.Fail(Format("unknown asset type '{0}'", typeName));
    const std::shared_ptr<Asset> asset = type->createAsset();
    asset->name = node.Get("name", defaultName);
    // `type` only chose the class, and `name` is set above, so both are withheld from the field
    // reader. A type that has a `name` field of its own still gets it.
    type->Read(dynamic_cast<void*>(asset.get()),
               type->FindField("name") ? node.Without("type") : node.Without("type").Without("name"), context);
    // Comes last, as OnLoaded may use any field.
    asset->OnLoaded();
    return asset;
}

void FailWrongType(const Node& node, const std::type_info& wanted) {
    node.Fail(Format("'{0}' holds no {1}", node.IsScalar() ? node.Text() : "this", ShortTypeName(wanted)));
}

}  // namespace kinfolds::engine
