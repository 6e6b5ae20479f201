#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>

#include "engine/scene/scene.h"

namespace kinfolds::engine {

// The engine's own book of what exists: it owns every object and scene, knows which components are due their frame
// hooks, and carries out destruction. Game code reaches it through SceneObject, SceneManager and Destroy.
class World {
public:
    World();
    ~World();
    static World& Get();

    // An object in no scene. It stays inactive until it, or its root, is placed in one.
    SceneObject& NewObject(std::string name, const TypeInfo& transformType);
    void PlaceAtRoot(Transform& transform, Scene* scene);

    Scene& AddScene(std::string name);
    void Activate(Scene& scene);
    void Unload(Scene& scene);
    std::vector<Ref<Scene>> Scenes() const;
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene) { m_activeScene = scene; }
    Scene& KeptScene() { return m_keptScene; }
    std::vector<Transform*> Roots() const;

    void AddToUpdates(Component& component);
    void RemoveFromUpdates(Component& component);
    // Runs Start on every enabled component that is due it, in the order they were enabled.
    void StartDue() { StartDue(m_updates.size()); }
    // Runs a frame hook on every enabled component, in the order they were enabled, with Start first where it is due:
    // each component's Start runs just before its hook would, whether it has one or not.
    void RunHook(Component::FrameHook hook);
    RoutineRunner& Routines() { return m_routines; }

    // How many objects and components have been destroyed so far, for code that keeps plain pointers into the tree and
    // must look at its links again after any destruction.
    std::uint64_t Destructions() const { return m_destructions; }
    void QueueDestroy(Ref<Object> target, double atGameTime);
    void DestroyNow(Object& target);
    // Destroys what is due and frees what has been destroyed.
    void EndFrame();
    void DestroyEverything();

private:
    struct Doomed {
        Ref<Object> target;
        double atGameTime;
    };

    // Starts those due from the first that may be waiting up to `end` of the enabled components.
    void StartDue(size_t end);
    void DestroyObject(SceneObject& object);
    void DestroyComponent(Component& component);
    static void RunDestroyHooks(const std::vector<Component*>& components);
    static void Condemn(SceneObject& object, std::vector<Component*>& components);
    void Bury(SceneObject& object);
    void DestroyRoots(Scene& scene);

    RoutineRunner m_routines;
    Scene m_keptScene;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Ref<Scene> m_activeScene;
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> m_objects;
    // Every enabled component but the transforms, in the order they were enabled; a gap for one disabled in the frame.
    std::vector<Component*> m_updates;
    // Those from here on may still be waiting for Start.
    size_t m_firstUnstarted = 0;
    // For each frame hook, the same less those known to have nothing to do in it.
    std::array<std::vector<Component*>, Component::kFrameHookCount> m_hooks;
    // The first gap of each of those lists, to close at the end of the frame.
    static constexpr std::size_t kNoGap = SIZE_MAX;
    std::size_t m_updatesGap = kNoGap;
    std::array<std::size_t, Component::kFrameHookCount> m_hookGaps{kNoGap, kNoGap, kNoGap};
    std::uint64_t m_destructions = 0;
    std::vector<Doomed> m_doomed;
    std::vector<std::unique_ptr<Object>> m_buried;
};

}  // namespace kinfolds::engine
