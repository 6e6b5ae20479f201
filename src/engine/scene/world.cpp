/*
 * Owns the objects and scenes, runs the frame hooks of enabled components and carries out
 * destruction. Enabled components sit in lists where removal leaves a null gap, so that loops over
 * them by index stay valid while hooks enable, disable or destroy things. Destruction first marks
 * a whole subtree as dying, then runs its hooks, and then moves ownership to m_buried, which keeps
 * the memory readable until EndFrame. EndFrame carries out the destructions that are due, closes
 * the gaps and frees what is buried, so it must not run while a hook list is being walked.
 */
#include "engine/scene/world.h"

#include "base/console.h"
#include "base/frame_time.h"

namespace kinfolds::engine {
namespace {

World* s_world = nullptr;

// The item must be among the owners. The others keep their order, and the caller gets the
// ownership.
template <class T>
std::unique_ptr<T> TakeFrom(std::vector<std::unique_ptr<T>>& owners, const T& item) {
    const auto found = std::ranges::find(owners, &item, &std::unique_ptr<T>::get);
    std::unique_ptr<T> taken = std::move(*found);
    owners.erase(found);
    return taken;
}

// Closes the gaps of a list of components from its first one on, telling those that move their new places.
template <class SlotOf>
void Compact(std::vector<Component*>& list, std::size_t firstGap, SlotOf slotOf) {
    // Without a gap firstGap is kNoGap, which is past the end of any list. With A, null, B, null,
    // C and a first gap of 1, the list becomes A, B, C, and B and C are told 1 and 2.
    if (firstGap >= list.size()) return;
    list.erase(std::remove(list.begin() + static_cast<std::ptrdiff_t>(firstGap), list.end(), nullptr), list.end());
    for (std::size_t slot = firstGap; slot < list.size(); ++slot) {
        slotOf(*list[slot]) = static_cast<int>(slot);
    }
}

}  // namespace

World::World() {
    if (s_world) throw InvalidOperationException("Only one engine can exist at a time.");
    s_world = this;
    m_keptScene.m_name = "Kept";
}

World::~World() {
    // Destroy hooks may still call Get, which throws once s_world is null.
    DestroyEverything();
    s_world = nullptr;
}

World& World::Get() {
    if (!s_world) throw InvalidOperationException("No engine is running.");
    return *s_world;
}

SceneObject& World::NewObject(std::string name, const TypeInfo& transformType) {
    std::unique_ptr<SceneObject> owned(new SceneObject(std::move(name)));
    SceneObject& object = *owned;
    // The address is the key under which Bury later finds the owner. The object is owned here
    // before its transform is added.
    m_objects.emplace(&object, std::move(owned));
    object.AddComponent(transformType);
    return object;
}

// Makes the transform a root of the scene, or of no scene when it is null. Its local values stay
// as they are, so under a parent that was moved, turned or scaled its world place changes.
void World::PlaceAtRoot(Transform& transform, Scene* scene) {
    const bool hadParent = transform.Parent() != nullptr;
    transform.Detach();
    SceneObject& object = transform.GetSceneObject();
    object.m_scene = scene;
    if (scene) scene->m_roots.push_back(&transform);
    transform.MarkMoved();
    if (hadParent) object.NotifyParentChanged();
    object.RefreshActive();
}

Scene& World::AddScene(std::string name) {
    m_scenes.push_back(std::make_unique<Scene>());
    m_scenes.back()->m_name = std::move(name);
    return *m_scenes.back();
}

void World::Activate(Scene& scene) {
    if (scene.m_mode == LoadSceneMode::Single) {
        // Unload takes scenes out of m_scenes, so the loop goes over a copy. A reference in it
        // turns up empty if a destroy hook has already unloaded that scene.
        for (const Ref<Scene>& other : Scenes()) {
            if (other && other != &scene) Unload(*other);
        }
        m_activeScene = scene;
    }
    scene.m_activated = true;
    // Every root reads as active before any hook runs, so that objects of one scene can find each other in Awake.
    std::vector<Component*> woken;
    for (const Transform* root : scene.m_roots) {
        root->GetSceneObject().UpdateActiveFlags(woken);
    }
    // Hooks may destroy components that are still to come in this list; the pointers hold because
    // memory is freed in EndFrame.
    for (Component* component : woken) {
        component->SyncState();
    }
}

void World::DestroyRoots(Scene& scene) {
    // Starts again from the front each time, since destroy hooks may add or remove roots.
    while (!scene.m_roots.empty()) {
        Transform& root = *scene.m_roots.front();
        DestroyObject(root.GetSceneObject());
        // It is still listed when its destruction was already under way.
        if (!scene.m_roots.empty() && scene.m_roots.front() == &root) root.Detach();
    }
}

void World::Unload(Scene& scene) {
    DestroyRoots(scene);
    // A destroy hook may have unloaded this same scene, and then it is no longer in m_scenes for
    // TakeFrom to find.
    if (scene.IsDestroyed()) return;
    scene.MarkDestroyed();
    m_buried.push_back(TakeFrom(m_scenes, scene));
}

std::vector<Ref<Scene>> World::Scenes() const {
    std::vector<Ref<Scene>> scenes;
    scenes.reserve(m_scenes.size());
    for (const auto& scene : m_scenes) {
        scenes.emplace_back(scene.get());
    }
    return scenes;
}

// Without a chosen scene, falls back to the first activated one, or adds an empty one, and
// remembers the choice.
Scene& World::ActiveScene() {
    if (m_activeScene) return *m_activeScene;
    const auto open = std::ranges::find_if(m_scenes, &Scene::IsActivated);
    m_activeScene = open != m_scenes.end() ? open->get() : &AddScene("Untitled");
    return *m_activeScene;
}

std::vector<Transform*> World::Roots() const {
    std::vector<Transform*> roots;
    for (const auto& scene : m_scenes) {
        if (scene->m_activated) roots.insert(roots.end(), scene->m_roots.begin(), scene->m_roots.end());
    }
    roots.insert(roots.end(), m_keptScene.m_roots.begin(), m_keptScene.m_roots.end());
    return roots;
}

void World::AddToUpdates(Component& component) {
    component.m_updateSlot = static_cast<int>(m_updates.size());
    m_updates.push_back(&component);
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        // A set bit means there is nothing to do in that hook. With m_emptyHooks at binary 101 the
        // component joins m_hooks[1] alone.
        if (component.m_emptyHooks & (1 << hook)) continue;
        component.m_hookSlots[hook] = static_cast<int>(m_hooks[hook].size());
        m_hooks[hook].push_back(&component);
    }
}

// The component must be in m_updates. Its places are set to null instead of being erased, because
// the other components know theirs by number and a hook loop may be running. The lowest gap is
// kept for Compact: removing slot 5 and then slot 2 leaves it at 2.
void World::RemoveFromUpdates(Component& component) {
    const int slot = std::exchange(component.m_updateSlot, -1);
    m_updates[slot] = nullptr;
    m_updatesGap = std::min(m_updatesGap, static_cast<std::size_t>(slot));
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        if (const int hookSlot = std::exchange(component.m_hookSlots[hook], -1); hookSlot >= 0) {
            m_hooks[hook][hookSlot] = nullptr;
            m_hookGaps[hook] = std::min(m_hookGaps[hook], static_cast<std::size_t>(hookSlot));
        }
    }
}

void World::StartDue(size_t end) {
    // The position is a member, so each call goes on where the last one stopped. m_started is set
    // before Start runs, so neither a nested call nor enabling the component again later starts it
    // twice.
    for (; m_firstUnstarted < end; ++m_firstUnstarted) {
        Component* component = m_updates[m_firstUnstarted];
        if (component && !std::exchange(component->m_started, true)) Guarded([&] { component->Start(); });
    }
}

void World::RunHook(Component::FrameHook hook) {
    static constexpr void (Component::* kHooks[])() = {&Component::FixedUpdate, &Component::Update,
                                                       &Component::LateUpdate};
    std::vector<Component*>& list = m_hooks[hook];
    const size_t enabled = m_updates.size();
    // The count is taken beforehand: a component enabled by one of these hooks goes to the end of
    // the list and has to wait for the next run.
    for (size_t i = 0, count = list.size(); i < count; ++i) {
        Component* component = list[i];
        if (!component) continue;
        // Components without this hook are in m_updates too. If the one at slot 4 is the first in
        // this list, those waiting at slots 0 to 3 start before it.
        StartDue(component->m_updateSlot + 1);
        // Its Start, or one before it, may have disabled it.
        if (list[i] != component) continue;
        Guarded([&] { (component->*kHooks[hook])(); });
        // The bit may have been set during the call, and then the component leaves this list. The
        // second test matters if the hook disabled its own component, whose slot has already been
        // given up.
        if ((component->m_emptyHooks & (1 << hook)) && list[i] == component) {
            m_hookGaps[hook] = std::min(m_hookGaps[hook], i);
            list[i] = nullptr;
            component->m_hookSlots[hook] = -1;
        }
    }
    // Starts those enabled before this run that come after the last component with this hook.
    StartDue(enabled);
}

void World::QueueDestroy(Ref<Object> target, double atGameTime) {
    m_doomed.push_back({std::move(target), atGameTime});
}

void World::DestroyNow(Object& target) {
    if (auto* object = dynamic_cast<SceneObject*>(&target)) return DestroyObject(*object);
    auto* component = dynamic_cast<Component*>(&target);
    // A transform goes with its object and cannot be destroyed alone.
    if (!component || component == &component->GetTransform())
        throw InvalidOperationException("Only objects and their added components can be destroyed.");
    DestroyComponent(*component);
}

// Marks the whole subtree before any hook runs, so that hooks find all of it dying and SetParent
// refuses to move parts of it. Components already dying are left to the call that is destroying
// them.
void World::Condemn(SceneObject& object, std::vector<Component*>& components) {
    object.m_dying = true;
    object.m_activeInHierarchy = false;
    for (const auto& component : object.m_components) {
        if (!std::exchange(component->m_dying, true)) components.push_back(component.get());
    }
    for (const Transform* child : object.GetTransform().Children()) {
        Condemn(child->GetSceneObject(), components);
    }
}

// Links between the dying components still work while their hooks run.
void World::RunDestroyHooks(const std::vector<Component*>& components) {
    // All components are brought up to date with their new state before the first OnDestroy. Those
    // that never woke get no OnDestroy.
    for (Component* component : components) {
        component->SyncState();
    }
    for (Component* component : components) {
        if (component->m_awake) Guarded([&] { component->OnDestroy(); });
    }
}

void World::DestroyObject(SceneObject& object) {
    if (object.m_dying) return;
    std::vector<Component*> components;
    Condemn(object, components);
    RunDestroyHooks(components);
    // A hook may have destroyed this object's parent, and with it this object; burying it again
    // would find no owner in m_objects.
    if (object.IsDestroyed()) return;
    // Only the top of the subtree is unlinked, since the links below it are buried with it.
    object.GetTransform().Detach();
    Bury(object);
}

void World::Bury(SceneObject& object) {
    for (const Transform* child : object.GetTransform().Children()) {
        Bury(child->GetSceneObject());
    }
    for (const auto& component : object.m_components) {
        component->MarkDestroyed();
    }
    object.MarkDestroyed();
    ++m_destructions;
    m_buried.push_back(std::move(m_objects.extract(&object).mapped()));
}

void World::DestroyComponent(Component& component) {
    if (std::exchange(component.m_dying, true)) return;
    RunDestroyHooks({&component});
    component.MarkDestroyed();
    ++m_destructions;
    m_buried.push_back(TakeFrom(component.GetSceneObject().m_components, component));
}

void World::EndFrame() {
    // Most frames have nothing due, and then the waiting ones are left as they are.
    const auto isDue = [now = Time::GameTime()](const Doomed& doomed) { return doomed.atGameTime <= now; };
    std::vector<Doomed> later;
    while (std::ranges::any_of(m_doomed, isDue)) {
        // Takes the whole list out, because destroy hooks may queue more while it is walked; the
        // outer loop repeats until nothing due is left. At time 10, entries for 5 and 10 go now
        // and one for 12 waits.
        for (const Doomed& doomed : std::exchange(m_doomed, {})) {
            if (doomed.atGameTime > Time::GameTime()) {
                later.push_back(doomed);
            } else if (doomed.target) {
                Guarded([&] { DestroyNow(*doomed.target); });
            }
        }
    }
    // Back at the front, so that the waiting ones stay ahead of those queued meanwhile.
    if (!later.empty()) m_doomed.insert(m_doomed.begin(), later.begin(), later.end());

    // Most frames take nothing out of the lists, or only near their ends, so the lists are walked from their first
    // gaps on.
    if (m_updatesGap < m_firstUnstarted) {
        const auto begin = m_updates.begin();
        // Must happen before Compact drops the gaps: with gaps at 1 and 3, a first unstarted slot
        // of 5 becomes 3.
        m_firstUnstarted -= std::count(begin + static_cast<std::ptrdiff_t>(m_updatesGap),
                                       begin + static_cast<std::ptrdiff_t>(m_firstUnstarted), nullptr);
    }
    Compact(m_updates, std::exchange(m_updatesGap, kNoGap),
            [](Component& component) -> int& { return component.m_updateSlot; });
    for (int hook = 0; hook < Component::kFrameHookCount; ++hook) {
        Compact(m_hooks[hook], std::exchange(m_hookGaps[hook], kNoGap),
                [hook](Component& component) -> int& { return component.m_hookSlots[hook]; });
    }
    while (!m_buried.empty()) {
        // The list is moved out before it is freed, so anything buried by a destructor lands in a
        // fresh list and is taken in the next round.
        const auto freed = std::exchange(m_buried, {});
    }
}

void World::DestroyEverything() {
    // Destroy hooks may create new objects or scenes, so this repeats until both are gone.
    while (!m_objects.empty() || !m_scenes.empty()) {
        while (!m_scenes.empty()) {
            Unload(*m_scenes.back());
        }
        DestroyRoots(m_keptScene);
        std::vector<Ref<SceneObject>> templates;
        for (const auto& [key, object] : m_objects) {
            // Objects in no scene are in no root list and have to be looked for. They are
            // collected first because destroying them changes m_objects.
            if (!object->GetTransform().Parent() && !object->m_scene) templates.emplace_back(object.get());
        }
        for (const Ref<SceneObject>& object : templates) {
            DestroyImmediate(object);
        }
        EndFrame();
    }
}

}  // namespace kinfolds::engine
