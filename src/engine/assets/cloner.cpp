/*
 * Copies a tree of scene objects in two passes, then places the copy under a parent or at the root
 * of the active scene. The first pass creates every object and component and maps each original to
 * its copy; the second copies the fields, when each link into the tree already has a copy to lead
 * to. The map is never cleared, so a Cloner serves for one clone, and the functions at the end
 * make a new one each time.
 */
#include "engine/assets/template_builder.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {

// Copies one tree of objects. The copy is filled in outside any scene, so its hooks find every field in place.
class Cloner {
public:
    // Answers the copy of `wanted`, which is the original or something in it.
    Ref<Object> Clone(const SceneObject& original, const Object& wanted, Transform* parent) {
        if (parent && parent->IsDestroyed()) throw NullReferenceException("The parent has been destroyed.");
        SceneObject& copy = CopyTree(original, nullptr);
        // Only the top object is renamed: "Door" becomes "Door(Clone)", and its children keep
        // their names.
        copy.SetName(original.Name() + "(Clone)");
        for (const auto& [from, to] : m_components) {
            CopyFields(*from, *to);
        }
        // Throws when `wanted` is not part of the copied tree.
        const Ref<Object> result = m_copies.at(&wanted);
        if (parent) {
            copy.GetTransform().SetParent(parent, false);
        } else {
            World::Get().PlaceAtRoot(copy.GetTransform(), &World::Get().ActiveScene());
        }
        return result;
    }

private:
    SceneObject& CopyTree(const SceneObject& original, Transform* parent) {
        SceneObject& copy = World::Get().NewObject(original.Name(), original.GetTransform().GetTypeInfo());
        copy.GetTransform().SetParent(parent, false);
        copy.SetActive(original.ActiveSelf());
        copy.SetLayer(original.Layer());
        m_copies[&original] = &copy;
        // The new object already has a transform of the original's type, so that one is mapped and
        // only the other components are added.
        for (const auto& from : original.Components()) {
            Component& to =
                from.get() == &original.GetTransform() ? copy.GetTransform() : copy.AddComponent(from->GetTypeInfo());
            m_copies[from.get()] = &to;
            m_components.emplace_back(from.get(), &to);
        }
        for (const Transform* child : original.GetTransform().Children()) {
            CopyTree(child->GetSceneObject(), &copy.GetTransform());
        }
        return copy;
    }

    void CopyFields(Component& from, Component& to) const {
        to.m_enabled = from.m_enabled;
        // The cast to void* gives the address of the complete object, whichever base the reference
        // was taken through.
        from.GetTypeInfo().Copy(dynamic_cast<void*>(&from), dynamic_cast<void*>(&to), m_copies);
        if (!from.m_bindings) return;
        // Taken by value: the links are remapped in this copy and the original's bindings stay as
        // they were, ready for another clone.
        for (TemplateBindings::Binding binding : from.m_bindings->bindings) {
            RemapLinks(binding.target, m_copies);
            TemplateBindings::Connect(to, std::move(binding));
        }
    }

    CloneMap m_copies;
    std::vector<std::pair<Component*, Component*>> m_components;
};

Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, Transform* parent) {
    return Cloner().Clone(*original, *original, parent).As<SceneObject>();
}

// Clones the component's whole object with everything below it, and answers the counterpart of the
// component.
Ref<Component> InstantiateComponent(Component& original, Transform* parent) {
    return Cloner().Clone(original.GetSceneObject(), original, parent).As<Component>();
}

}  // namespace kinfolds::engine
