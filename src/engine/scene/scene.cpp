/*
 * Turns a template built from an address into a scene, and leaves it to World to hold, activate
 * and unload scenes. A load builds a temporary holder object, makes the holder's children the
 * roots of a new scene, then destroys the holder. The asynchronous forms wrap the same work in an
 * operation with a priority.
 */
#include "engine/scene/scene.h"

#include "engine/assets/assets.h"
#include "engine/assets/template_builder.h"
#include "engine/scene/world.h"

namespace kinfolds::engine {
namespace {

// Ahead of every load: what a scene holds goes before the loads waiting behind it make more, rather than a frame or
// more later, when the loading frames' share of time has been spent on them.
constexpr int UnloadPriority = 1000;

}  // namespace

std::vector<Ref<SceneObject>> Scene::RootObjects() const {
    std::vector<Ref<SceneObject>> objects;
    objects.reserve(m_roots.size());
    for (const Transform* root : m_roots) {
        objects.emplace_back(root->GetSceneObject());
    }
    return objects;
}

void Scene::Activate() {
    if (!m_activated) World::Get().Activate(*this);
}

Ref<Scene> SceneManager::LoadScene(const std::string& nameOrAddress, LoadSceneMode mode, bool activate) {
    const std::string address = Assets::SceneAddress(nameOrAddress);
    const Ref<SceneObject> holder = TemplateBuilder::Build(address);
    Scene& scene = World::Get().AddScene(Path(address).stem());
    scene.m_mode = mode;
    // Set before any root is placed: objects count as active only in an activated scene, so none
    // gets its Awake during the loop. Activation comes last, when the scene is whole.
    scene.m_activated = false;
    // Walks a copy, because placing a child at the root takes it out of the holder's list. The
    // holder is then destroyed without them.
    for (Transform* root : std::vector(holder->GetTransform().Children())) {
        World::Get().PlaceAtRoot(*root, &scene);
    }
    DestroyImmediate(holder);
    const Ref<Scene> loaded = scene;
    if (activate) scene.Activate();
    return loaded;
}

SceneHandle SceneManager::LoadSceneAsync(std::string nameOrAddress, LoadSceneMode mode, bool activate, int priority) {
    return SceneHandle::Start(nameOrAddress, [=] { return LoadScene(nameOrAddress, mode, activate); }, priority);
}

SceneHandle SceneManager::UnloadSceneAsync(Ref<Scene> scene) {
    return SceneHandle::Start(
        "Unload scene",
        [scene] {
            // Tested when the operation runs, since the scene may have gone after the request.
            if (scene) World::Get().Unload(*scene);
            return scene;
        },
        UnloadPriority);
}

std::vector<Ref<Scene>> SceneManager::OpenScenes() {
    return World::Get().Scenes();
}

// The first match wins when open scenes share a name; no match gives an empty link.
Ref<Scene> SceneManager::GetSceneByName(std::string_view name) {
    for (const Ref<Scene>& scene : OpenScenes()) {
        if (scene->Name() == name) return scene;
    }
    return nullptr;
}

Ref<Scene> SceneManager::ActiveScene() {
    return World::Get().ActiveScene();
}

void SceneManager::SetActiveScene(const Ref<Scene>& scene) {
    World::Get().SetActiveScene(*scene);
}

void SceneManager::MoveToScene(SceneObject& root, Scene& scene) {
    root.GetTransform().SetParent(nullptr);
    World::Get().PlaceAtRoot(root.GetTransform(), &scene);
}

}  // namespace kinfolds::engine
