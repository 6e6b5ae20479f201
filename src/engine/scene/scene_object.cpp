/*
 * Keeps the hooks of components in step with the active state of the object tree. Adding a
 * component, enabling it or switching its object ends in Component::SyncState, which compares the
 * flags with what has already run and calls the hooks that are due. A switch on an object first
 * recomputes the flags of the tree below it, then syncs the components it affected. Searches,
 * paths and creation work on the same tree, while World holds the scenes, update lists, routines
 * and pending destruction.
 */
#include "engine/scene/scene_object.h"

#include "base/console.h"
#include "base/format.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {

// Takes the type's name from the end of a compiler-made signature: "[with T = Foo]" is cut after
// the last "= " to "Foo]", and then loses its last character.
void ThrowEmptyRef(const char* function) {
    const std::string_view signature = function;
    const std::string_view type = signature.substr(signature.rfind("= ") + 2);
    throw NullReferenceException(
        Format("Followed an empty or destroyed link to {0}.", type.substr(0, type.size() - 1)));
}

// The object's own components are visited whatever its state. Going down, an inactive child hides
// its whole branch; going up, an inactive ancestor is passed over but those above it are still
// visited. The walk is depth first, so a parent's match comes before its children's.
bool ComponentSearch::Search(Reach reach, bool includeInactive, Visitor visit, void* result) const {
    for (const auto& component : m_sceneObject->Components()) {
        if (visit(*component, result)) return true;
    }
    const Transform& transform = m_sceneObject->GetTransform();
    if (reach == Reach::Below) {
        for (const Transform* child : transform.Children()) {
            if ((includeInactive || child->GetSceneObject().ActiveSelf()) &&
                child->Search(reach, includeInactive, visit, result))
                return true;
        }
    } else if (reach == Reach::Above) {
        for (const Transform* above = transform.Parent(); above; above = above->Parent()) {
            if ((includeInactive || above->GetSceneObject().ActiveSelf()) &&
                above->Search(Reach::Self, true, visit, result))
                return true;
        }
    }
    return false;
}

const std::string& Component::Name() const {
    return m_sceneObject->Name();
}

void Component::SetObjectActive(bool active) const {
    m_sceneObject->SetActive(active);
}

void Component::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (m_awake) SyncState();
}

// Safe to enter again from a hook, since each flag changes before its hook runs. If Awake calls
// SetEnabled(false), the inner call returns at the m_inAwake test; the outer one then finds m_live
// false and the wanted state false, so OnEnable does not run.
void Component::SyncState() {
    OnSwitched();
    // Asked afresh each time, because Awake may switch the object off.
    const auto isActive = [this] { return m_sceneObject->ActiveInHierarchy() && !m_dying; };
    if (!m_awake && isActive()) {
        m_awake = m_inAwake = true;
        Guarded([this] { Awake(); });
        m_inAwake = false;
    }
    if (!isActive()) StopAllRoutines();
    if (m_inAwake || m_live == (m_enabled && isActive())) return;

    m_live = !m_live;
    if (m_live) {
        if (this != &GetTransform()) World::Get().AddToUpdates(*this);
        Guarded([this] { OnEnable(); });
    } else {
        if (m_updateSlot >= 0) World::Get().RemoveFromUpdates(*this);
        Guarded([this] { OnDisable(); });
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!m_sceneObject->ActiveInHierarchy() || m_dying) {
        Console::Error(Format("A routine cannot start on the inactive object {0}.", m_sceneObject->PathInScene()));
        return {};
    }
    // Set before Start, which runs the routine's first step at once, so that a StopAllRoutines
    // inside that step takes effect.
    m_hostsRoutines = true;
    return World::Get().Routines().Start(std::move(routine), this);
}

void Component::StopAllRoutines() {
    // The flag spares components that host nothing a pass over the list of routines.
    if (std::exchange(m_hostsRoutines, false)) World::Get().Routines().StopAll(this);
}

Ref<SceneObject> SceneObject::Create(std::string name, Transform* parent, const TypeInfo& transformType) {
    SceneObject& object = World::Get().NewObject(std::move(name), transformType);
    if (parent) {
        // The layer is copied once; a later change to the parent's layer does not reach the child.
        object.m_layer = parent->GetSceneObject().m_layer;
        object.GetTransform().SetParent(parent, false);
    } else {
        World::Get().PlaceAtRoot(object.GetTransform(), &World::Get().ActiveScene());
    }
    return object;
}

Ref<SceneObject> SceneObject::Find(std::string_view pathTail) {
    for (const Ref<Transform>& transform : FindObjectsOfType<Transform>()) {
        if (transform->GetSceneObject().PathEndsWith(pathTail)) return transform->GetSceneObject();
    }
    return nullptr;
}

std::string SceneObject::PathInScene() const {
    const Transform* parent = m_transform->Parent();
    return parent ? parent->GetSceneObject().PathInScene() + "/" + m_name : m_name;
}

// Compares whole names from the right. For "Menu/Play" this object must be called "Play" and its
// parent's path must end in "Menu"; "lay" does not match "Play".
bool SceneObject::PathEndsWith(std::string_view tail) const {
    const size_t slash = tail.rfind('/');
    if (slash == std::string_view::npos) return tail == m_name;
    const Transform* parent = m_transform->Parent();
    return tail.substr(slash + 1) == m_name && parent && parent->GetSceneObject().PathEndsWith(tail.substr(0, slash));
}

Ref<Scene> SceneObject::GetScene() const {
    return m_transform->Root().GetSceneObject().m_scene;
}

void SceneObject::SetActive(bool active) {
    if (std::exchange(m_activeSelf, active) == active) return;
    // Runs when the object's own flag is new but the flags in the hierarchy are still old.
    if (const Transform* parent = m_transform->Parent()) parent->GetSceneObject().NotifyChildrenChanged();
    RefreshActive();
}

// All flags change before any hook runs. Hooks may change the tree again, so each component looks at the flags afresh.
void SceneObject::RefreshActive() {
    std::vector<Component*> changed;
    UpdateActiveFlags(changed);
    for (Component* component : changed) {
        component->SyncState();
    }
}

// Collects the components of each object whose state flips, parents before children, which gives
// the hooks their order. An object that is on by itself under an inactive parent stays inactive.
void SceneObject::UpdateActiveFlags(std::vector<Component*>& changed) {
    const Transform* parent = m_transform->Parent();
    const bool placed = parent ? parent->GetSceneObject().m_activeInHierarchy : m_scene && m_scene->IsActivated();
    const bool active = m_activeSelf && placed && !m_dying;
    // An unchanged result ends the descent, as the objects below depend on this one only through
    // that flag.
    if (std::exchange(m_activeInHierarchy, active) == active) return;
    for (const auto& component : m_components) {
        changed.push_back(component.get());
    }
    for (const Transform* child : m_transform->Children()) {
        child->GetSceneObject().UpdateActiveFlags(changed);
    }
}

// Reaches inactive objects too, unlike the walk that updates the active flags.
void SceneObject::NotifyParentChanged() {
    for (const auto& component : m_components) {
        component->OnParentChanged();
    }
    for (const Transform* child : m_transform->Children()) {
        child->GetSceneObject().NotifyParentChanged();
    }
}

void SceneObject::NotifyChildrenChanged() {
    for (const auto& component : m_components) {
        component->OnChildrenChanged();
    }
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.createComponent) throw InvalidOperationException(type.name + " cannot be made without arguments.");
    std::unique_ptr<Component> component = type.createComponent();
    Component& added = *component;
    Attach(std::move(component), type);
    return added;
}

// The first component attached must be a Transform, or the cast throws. Links and type are set and
// the component is listed before SyncState, because that may run Awake, which can already use them
// and search the object.
void SceneObject::Attach(std::unique_ptr<Component> component, const TypeInfo& type) {
    Component& added = *component;
    added.m_sceneObject = this;
    added.m_type = &type;
    if (!m_transform) m_transform = &dynamic_cast<Transform&>(added);
    added.m_transform = m_transform;
    m_components.push_back(std::move(component));
    added.SyncState();
}

void Destroy(const Ref<Object>& target) {
    Destroy(target, 0);
}

void Destroy(const Ref<Object>& target, float afterSeconds) {
    if (target) World::Get().QueueDestroy(target, Time::GameTime() + afterSeconds);
}

void DestroyImmediate(const Ref<Object>& target) {
    if (target) World::Get().DestroyNow(*target);
}

// MoveToScene cuts the parent first, so a child passed here becomes a root of the kept scene.
void KeepAcrossScenes(SceneObject& root) {
    SceneManager::MoveToScene(root, World::Get().KeptScene());
}

std::vector<Transform*> AllRoots() {
    return World::Get().Roots();
}

}  // namespace kinfolds::engine
