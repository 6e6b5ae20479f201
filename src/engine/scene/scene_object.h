#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/fwd.h"
#include "engine/scene/math.h"
#include "engine/scene/routine.h"

namespace kinfolds::engine {

template <class T>
const TypeInfo& TypeOf();

// Finding components, from an object or from any of its components. T may be a base class or an interface. Searches
// below and above include the object itself, and pass over other inactive objects unless asked not to.
class ComponentSearch {
public:
    template <class T>
    Ref<T> GetComponent() const {
        return First<T>(Reach::Self, true);
    }
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        return First<T>(Reach::Below, includeInactive);
    }
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const {
        return First<T>(Reach::Above, includeInactive);
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        return All<T>(Reach::Self, true);
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        return All<T>(Reach::Below, includeInactive);
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInParent(bool includeInactive = false) const {
        return All<T>(Reach::Above, includeInactive);
    }

protected:
    SceneObject* m_sceneObject = nullptr;

private:
    enum class Reach { Self, Below, Above };
    // Answers true to end the search.
    using Visitor = bool (*)(Component& component, void* result);
    bool Search(Reach reach, bool includeInactive, Visitor visit, void* result) const;

    template <class T>
    Ref<T> First(Reach reach, bool includeInactive) const {
        T* found = nullptr;
        Search(
            reach, includeInactive,
            [](Component& each, void* result) {
                return (*static_cast<T**>(result) = dynamic_cast<T*>(&each)) != nullptr;
            },
            &found);
        return found;
    }

    template <class T>
    std::vector<Ref<T>> All(Reach reach, bool includeInactive) const {
        std::vector<Ref<T>> found;
        Search(
            reach, includeInactive,
            [](Component& each, void* result) {
                if (auto* match = dynamic_cast<T*>(&each)) static_cast<std::vector<Ref<T>>*>(result)->push_back(match);
                return false;
            },
            &found);
        return found;
    }
};

// A piece of behaviour or data on a scene object. A component that templates use declares its fields in a static
// Describe(Fields<T>&) (engine/assets/fields.h) and is listed in its library's type registration.
//
// Awake runs once, when the object is first active, and OnEnable follows at once; both run inside the call that added,
// cloned or activated it, parents before children. Start runs before the first Update. OnDisable runs inside the call
// that disables it, and before OnDestroy, which runs only after an Awake. A hook's failure is logged and goes no
// further.
//
// A component starts on a cache line of its own, and what the frame reads of every component (its object, its
// transform, its place in the frame's lists and its flags) fills that first line, so that a frame touches few lines of
// the many components it passes.
class alignas(64) Component : public Object, public ComponentSearch {
public:
    SceneObject& GetSceneObject() const { return *m_sceneObject; }
    Transform& GetTransform() const { return *m_transform; }
    const std::string& Name() const;
    const TypeInfo& GetTypeInfo() const { return *m_type; }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // True from just before OnEnable until just before OnDisable.
    bool IsActiveAndEnabled() const { return m_live; }
    // Shorthand for GetSceneObject().SetActive(active).
    void SetObjectActive(bool active) const;

    // Runs the routine's first step inside the call. It stops when this component is destroyed or its object becomes
    // inactive; disabling the component does not stop it. On an inactive object nothing starts, and an error is logged.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that keeps these as they are is called once and then passed over; an override must not call them.
    virtual void FixedUpdate() { m_emptyHooks |= 1 << kFixedUpdate; }
    virtual void Update() { m_emptyHooks |= 1 << kUpdate; }
    virtual void LateUpdate() { m_emptyHooks |= 1 << kLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // For components that keep something derived from the tree. The first runs on every component at or below an object
    // that got a new parent; the second on those of an object whose children were added, removed, reordered or switched
    // on or off. They also run before Awake, and must not change the tree.
    virtual void OnParentChanged() {}
    virtual void OnChildrenChanged() {}
    // For components that must notice what gives them no OnEnable or OnDisable while they are disabled. It runs on
    // every component of an object that is switched on or off, and on one that is added, enabled or disabled, before
    // Awake, OnEnable or OnDisable, and must not change the tree.
    virtual void OnSwitched() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class World;
    friend class TemplateBuilder;
    friend class Cloner;
    friend struct TemplateBindings;

    // The hooks that run every frame or every fixed step.
    enum FrameHook { kFixedUpdate, kUpdate, kLateUpdate, kFrameHookCount };

    // Brings the hooks in line with the flags.
    void SyncState();

    // Its object's, which never changes; kept here so that reaching it reads only this line.
    Transform* m_transform = nullptr;
    // Its place in the world's list of enabled components, or -1.
    int m_updateSlot = -1;
    // The frame hooks that proved to be the empty ones above, a bit for each.
    std::uint8_t m_emptyHooks = 0;
    bool m_enabled = true;
    bool m_awake = false;
    bool m_inAwake = false;
    bool m_live = false;
    bool m_started = false;
    bool m_dying = false;
    bool m_hostsRoutines = false;

    const TypeInfo* m_type = nullptr;
    std::shared_ptr<struct TemplateBindings> m_bindings;
    // Its places in the world's lists of each frame hook while enabled, or -1.
    std::array<int, kFrameHookCount> m_hookSlots{-1, -1, -1};
};

// A named node of the scene tree. It has a transform, holds components, and its later children draw on top.
class SceneObject final : public Object, public ComponentSearch {
public:
    // A new active object under `parent`, or at the root of the active scene. Pass RectTransform for interface objects.
    template <class TransformType = Transform>
    static Ref<SceneObject> Create(std::string name, Transform* parent = nullptr) {
        return Create(std::move(name), parent, TypeOf<TransformType>());
    }
    static Ref<SceneObject> Create(std::string name, Transform* parent, const TypeInfo& transformType);

    // The first active object in any scene with this name, or whose path ends in "Parent/Name".
    static Ref<SceneObject> Find(std::string_view pathTail);

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // "Root/Child/This".
    std::string PathInScene() const;
    bool PathEndsWith(std::string_view tail) const;

    Transform& GetTransform() const { return *m_transform; }
    // Empty for a template's own objects.
    Ref<Scene> GetScene() const;

    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInHierarchy() const { return m_activeInHierarchy; }
    void SetActive(bool active);

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        const Ref<T> added = component.get();
        Attach(std::move(component), TypeOf<T>());
        return added;
    }
    template <class T>
    Ref<T> GetOrAddComponent() {
        const Ref<T> found = GetComponent<T>();
        return found ? found : AddComponent<T>();
    }
    Component& AddComponent(const TypeInfo& type);
    // The transform comes first.
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class Transform;
    friend class World;
    friend class Component;

    explicit SceneObject(std::string name) : m_name(std::move(name)) { m_sceneObject = this; }
    void Attach(std::unique_ptr<Component> component, const TypeInfo& type);
    void RefreshActive();
    void UpdateActiveFlags(std::vector<Component*>& changed);
    void NotifyParentChanged();
    void NotifyChildrenChanged();

    std::string m_name;
    Transform* m_transform = nullptr;
    // Set on roots only.
    Scene* m_scene = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_dying = false;
};

// An object's place in the tree and in space.
class Transform : public Component {
public:
    static void Describe(Fields<Transform>& fields);

    Transform* Parent() const { return m_parent; }
    Transform& Root();
    // Null makes it a root of the scene it is in. It becomes the last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true) {
        SetParent(parent.get(), worldPositionStays);
    }
    // Walk a copy when the loop can change the tree.
    const std::vector<Transform*>& Children() const { return m_children; }
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform& GetChild(int index) const { return *m_children.at(index); }
    // A direct child, or a path "Child/Grandchild" from here.
    Ref<Transform> Find(std::string_view path) const;
    // The shallowest object below this one whose path ends in `pathTail`.
    Ref<Transform> FindDeep(std::string_view pathTail) const;
    // True for itself too.
    bool IsChildOf(const Transform& ancestor) const;

    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(std::numeric_limits<int>::max()); }

    Vector3 LocalPosition() const { return m_localPosition; }
    Quaternion LocalRotation() const { return m_localRotation; }
    Vector3 LocalScale() const { return m_localScale; }
    Vector3 LocalEulerAngles() const { return ToEuler(m_localRotation); }
    virtual void SetLocalPosition(Vector3 position);
    void SetLocalRotation(Quaternion rotation);
    void SetLocalScale(Vector3 scale);
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Euler(degrees)); }

    Vector3 Position() const { return LocalToWorld()[3]; }
    Quaternion Rotation() const;
    Vector3 EulerAngles() const { return ToEuler(Rotation()); }
    Vector3 LossyScale() const;
    void SetPosition(Vector3 position);
    void SetRotation(Quaternion rotation);
    void SetEulerAngles(Vector3 degrees) { SetRotation(Euler(degrees)); }

    Vector3 Forward() const { return Rotation() * kForward; }
    Vector3 Right() const { return Rotation() * kRight; }
    Vector3 Up() const { return Rotation() * kUp; }
    // Does nothing when the point is its own position.
    void LookAt(Vector3 point, Vector3 up = kUp);

    const Matrix4& LocalToWorld() const;
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorld() * Vector4(local, 1); }
    Vector3 TransformVector(Vector3 local) const { return LocalToWorld() * Vector4(local, 0); }
    // An axis that is scaled to nothing gives 0.
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 InverseTransformVector(Vector3 world) const;

    // Set whenever the transform or one above it moves; whoever watches it clears it.
    bool hasChanged = true;

private:
    friend class World;

    void MarkMoved();
    Vector3 UndoRotationAndScale(Vector3 inParent) const;
    std::vector<Transform*>* Siblings() const;
    void Detach();

    // In the order that moving reads them: what marking a move below it reads and writes first, beside the component's
    // own fields, then its place, and last what is worked out from them for drawing.
    mutable bool m_matrixIsStale = true;
    mutable bool m_rotationIsStale = true;
    std::vector<Transform*> m_children;
    Transform* m_parent = nullptr;
    Vector3 m_localPosition{0};
    Quaternion m_localRotation;
    Vector3 m_localScale{1};
    mutable Matrix4 m_localToWorld;
    mutable Quaternion m_rotation;
};

// Destroys an object with everything below it, or one component, at the end of the frame. Empty links are ignored.
void Destroy(const Ref<Object>& target);
void Destroy(const Ref<Object>& target, float afterSeconds);
void DestroyImmediate(const Ref<Object>& target);

// Moves a root object out of reach of scene loads.
void KeepAcrossScenes(SceneObject& root);

// Copies a template or a live object, with everything below it, under `parent` (null: the active scene). The copy keeps
// the original's local placement and its name gains "(Clone)". Described fields and template bindings are copied, links
// into the original then point into the copy, and listeners added by code are left behind.
Ref<SceneObject> Instantiate(const Ref<SceneObject>& original, Transform* parent = nullptr);

// The same for the object of a component, answering that component's copy.
Ref<Component> InstantiateComponent(Component& original, Transform* parent);
template <class T>
Ref<T> Instantiate(const Ref<T>& original, Transform* parent = nullptr) {
    return InstantiateComponent(dynamic_cast<Component&>(*original), parent).template As<T>();
}

// Every root object of every open scene, kept objects last.
std::vector<Transform*> AllRoots();

template <class T>
std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) {
    std::vector<Ref<T>> found;
    for (const Transform* root : AllRoots()) {
        if (!includeInactive && !root->GetSceneObject().ActiveSelf()) continue;
        const auto below = root->GetComponentsInChildren<T>(includeInactive);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <class T>
Ref<T> FindObjectOfType(bool includeInactive = false) {
    const auto found = FindObjectsOfType<T>(includeInactive);
    return found.empty() ? Ref<T>() : found.front();
}

}  // namespace kinfolds::engine
