#pragma once

#include "engine/assets/fields.h"
#include "engine/assets/object_plan.h"

namespace kinfolds::engine {

// The event bindings that a component's template gave it. Clones take them over, unlike listeners added by code.
struct TemplateBindings {
    struct Binding {
        const EventInfo* event;
        Ref<Component> target;
        const OperationInfo* operation;
        Node argument;
    };

    // Subscribes the target's operation to the source's event, and remembers it on the source.
    static void Connect(Component& source, Binding binding);

    std::vector<Binding> bindings;
};

// Makes the objects that a template or scene file describes. They are in no scene, so nothing of them runs.
class TemplateBuilder {
public:
    // Throws AssetException, leaving nothing behind.
    static Ref<SceneObject> Build(const std::string& address);

private:
    struct Unread {
        Component* component;
        Node fields;
    };

    void AddObject(const ObjectPlan& plan, Transform* parent, bool parentIsRect);
    static void ReadComponent(Component& component, Node fields);
    static void ReadBinding(Component& source, const EventInfo& event, const Node& node);

    Ref<SceneObject> m_root;
    std::vector<Unread> m_unread;
};

}  // namespace kinfolds::engine
