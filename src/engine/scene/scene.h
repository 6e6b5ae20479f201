#pragma once

#include "base/event.h"
#include "engine/assets/asset_handle.h"
#include "engine/scene/scene_object.h"

namespace kinfolds::engine {

enum class LoadSceneMode { Single, Additive };

// An ordered set of root objects that came from one file.
class Scene final : public Object {
public:
    const std::string& Name() const { return m_name; }
    std::vector<Ref<SceneObject>> RootObjects() const;

    // False for a scene that was loaded without activation: its objects exist, but nothing of them has run.
    bool IsActivated() const { return m_activated; }
    // In single mode this is the moment at which the other scenes go.
    void Activate();

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class Transform;
    friend class World;

    std::string m_name;
    LoadSceneMode m_mode = LoadSceneMode::Additive;
    std::vector<Transform*> m_roots;
    bool m_activated = true;
};

using SceneHandle = OperationHandle<Ref<Scene>>;

// Opens and closes scenes. A scene is named by its address, or by its file's name ("SC_Game"). Loading in single mode
// destroys every object that is not kept. Asynchronous work ends at the start of a later frame, higher priorities
// first; an unload goes ahead of every load.
class SceneManager {
public:
    // Throws AssetException. Not for use inside a component's hook in single mode, which would destroy the caller's
    // scene.
    static Ref<Scene> LoadScene(const std::string& nameOrAddress, LoadSceneMode mode = LoadSceneMode::Single,
                                bool activate = true);
    static SceneHandle LoadSceneAsync(std::string nameOrAddress, LoadSceneMode mode = LoadSceneMode::Single,
                                      bool activate = true, int priority = 100);
    static SceneHandle UnloadSceneAsync(Ref<Scene> scene);

    static std::vector<Ref<Scene>> OpenScenes();
    static Ref<Scene> GetSceneByName(std::string_view name);
    // Where new root objects go.
    static Ref<Scene> ActiveScene();
    static void SetActiveScene(const Ref<Scene>& scene);
    static void MoveToScene(SceneObject& root, Scene& scene);
};

}  // namespace kinfolds::engine
