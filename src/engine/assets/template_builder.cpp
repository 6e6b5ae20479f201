/*
 * Builds live scene objects from a template's plan in two passes. AddObject first makes the
 * objects and components, parents before children, and queues the fields of each in m_unread.
 * ReadComponent then goes through that queue, connects the events to operations and reads the
 * remaining fields. A failure in either pass destroys what was built and goes on to the caller.
 */
#include "engine/assets/template_builder.h"

#include "base/format.h"
#include "engine/scene/names.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {
namespace {

// A type that exists but cannot be made as a component is refused with the same message as an
// unknown name.
const TypeInfo& ComponentType(const std::string& name, const Node& origin) {
    const TypeInfo* type = FindType(name);
    if (!type || !type->createComponent) origin.Fail(Format("unknown component '{0}'", name));
    return *type;
}

// The first match in the object's order of components wins; null when there is none.
Component* ComponentWithOperation(const SceneObject& object, const std::string& name) {
    for (const auto& component : object.Components()) {
        if (component->GetTypeInfo().FindOperation(name)) return component.get();
    }
    return nullptr;
}

}  // namespace

void TemplateBindings::Connect(Component& source, Binding binding) {
    if (!binding.target) return;
    // The handler keeps its own copy of the binding, so the move below cannot empty it. The casts
    // to void* give the address of the whole object, whatever base the pointer was of.
    binding.event->subscribe(dynamic_cast<void*>(&source), binding.target.get(), [binding](const std::any& passed) {
        binding.operation->invoke(dynamic_cast<void*>(binding.target.get()), passed, binding.argument,
                                  {&binding.target->GetSceneObject()});
    });
    if (!source.m_bindings) source.m_bindings = std::make_shared<TemplateBindings>();
    source.m_bindings->bindings.push_back(std::move(binding));
}

Ref<SceneObject> TemplateBuilder::Build(const std::string& address) {
    TemplateBuilder builder;
    try {
        // Fields are read once every object exists, so that a link can point at a later one.
        builder.AddObject(ObjectPlan::Read(address), nullptr, false);
        for (const Unread& unread : builder.m_unread) {
            ReadComponent(*unread.component, unread.fields);
        }
    } catch (...) {
        // Each further object is put under its parent right after it is made, so the half-built
        // tree hangs from m_root.
        DestroyImmediate(builder.m_root);
        throw;
    }
    return builder.m_root;
}

void TemplateBuilder::AddObject(const ObjectPlan& plan, Transform* parent, bool parentIsRect) {
    const Node& settings = plan.settings;
    // A child of a rect is a rect too, unless it gives a `position`. One that does becomes a plain
    // Transform, and so do its children unless they give a `rect`.
    const bool isRect = settings["rect"] || (parentIsRect && !settings["position"]);
    SceneObject& object =
        World::Get().NewObject(plan.name, ComponentType(isRect ? "RectTransform" : "Transform", settings));
    if (!parent) m_root = object;
    object.GetTransform().SetParent(parent, false);
    object.SetActive(settings.Get("active", true));
    // Its own layer, else the parent's, else 0. The parent's is already set, as children are added
    // last.
    object.SetLayer(settings["layer"] ? NameToLayer(settings["layer"].Text())
                    : parent          ? parent->GetSceneObject().Layer()
                                      : 0);
    // The two settings used above are taken out, and the rest are read as fields of the transform.
    m_unread.push_back({&object.GetTransform(), settings.Without("active").Without("layer")});

    for (const auto& [key, fields] : plan.components) {
        m_unread.push_back({&object.AddComponent(ComponentType(WithoutOrdinal(key), fields)), fields});
    }
    for (const ObjectPlan& child : plan.children) {
        AddObject(child, &object.GetTransform(), isRect);
    }
}

void TemplateBuilder::ReadComponent(Component& component, Node fields) {
    const TypeInfo& type = component.GetTypeInfo();
    component.m_enabled = fields.Get("enabled", true);
    for (const EventInfo& event : type.events) {
        const Node bound = fields[event.name];
        // An event takes one binding or a list of them; an absent one gives an empty list and
        // binds nothing.
        for (const Node& binding : bound.IsScalar() ? std::vector{bound} : bound.Items()) {
            ReadBinding(component, event, binding);
        }
        // What is left for type.Read must be fields only, so each event's entry is dropped once it
        // is bound.
        fields = fields.Without(event.name);
    }
    type.Read(dynamic_cast<void*>(&component), fields.Without("enabled"), {&component.GetSceneObject()});
}

// "[Object.]Operation[(argument)]". Without an object, the nearest component at or above the source that has it.
void TemplateBuilder::ReadBinding(Component& source, const EventInfo& event, const Node& node) {
    const std::string& text = node.Text();
    const size_t open = text.ends_with(')') ? text.find('(') : std::string::npos;
    // For "Door.Open(3)" the bracket is at 9 of 12 characters, which leaves one character, "3".
    // Empty brackets give an empty text, not an absent argument.
    const Node argument =
        open == std::string::npos ? Node() : node.WithText(text.substr(open + 1, text.size() - open - 2));
    // Searching back from the bracket keeps a dot in the argument, as in "Set(0.5)", from being
    // taken for the end of an object's name.
    const size_t dot = text.rfind('.', open);
    // Without a dot the position is npos, and adding 1 wraps it to 0, which keeps the whole name.
    const std::string name = text.substr(0, open).substr(dot + 1);

    Component* target = nullptr;
    if (dot != std::string::npos) {
        Ref<SceneObject> object;
        FieldCodec<Ref<SceneObject>>::Read(node.WithText(text.substr(0, dot)), object, {&source.GetSceneObject()});
        target = ComponentWithOperation(*object, name);
    } else {
        // Starts at the source's own object, so the source itself can be the target, and climbs
        // until a component is found or the parents end.
        for (const Transform* at = &source.GetTransform(); at && !target; at = at->Parent()) {
            target = ComponentWithOperation(at->GetSceneObject(), name);
        }
    }
    if (!target) node.Fail(Format("no component has the operation '{0}'", name));
    TemplateBindings::Connect(source, {&event, target, target->GetTypeInfo().FindOperation(name), argument});
}

}  // namespace kinfolds::engine
