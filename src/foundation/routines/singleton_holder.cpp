/*
 * Keeps one object for the framework's service components and tells their consumers when it goes.
 * AddMainComponent counts what it adds and Remove counts down; the last removal, an application
 * quit or the loss of the engine object leads to DestroyInstance, which notifies the consumers
 * through Clean.
 */
#include "foundation/routines/singleton_holder.h"

namespace kinfolds::foundation {
namespace {

std::unique_ptr<QsSingletonHolder> s_instance;

class QsSingletonHolderComponent : public engine::Component {
    void OnApplicationQuit() override { QsSingletonHolder::DestroyInstance(); }
};

}  // namespace

QsSingletonHolder* QsSingletonHolder::Existing() {
    // The object may have gone with its engine.
    if (s_instance && !s_instance->m_gameContext) DestroyInstance();
    return s_instance.get();
}

QsSingletonHolder& QsSingletonHolder::SharedInstance() {
    if (Existing()) return *s_instance;
    const auto object = engine::SceneObject::Create(NAME);
    engine::KeepAcrossScenes(*object);
    object->AddComponent<QsSingletonHolderComponent>();
    s_instance = std::make_unique<QsSingletonHolder>();
    s_instance->m_gameContext = object;
    return *s_instance;
}

void QsSingletonHolder::DestroyInstance() {
    // Taken out of the static first, so a call that comes back here during Clean finds nothing and
    // returns.
    const auto holder = std::move(s_instance);
    if (!holder) return;
    if (holder->m_gameContext) QsObject::DestroyObject(holder->m_gameContext);
    holder->Clean();
}

void QsSingletonHolder::Remove(const engine::Ref<engine::Component>& component, bool destroy) {
    if (!component) return;
    // At once, or a service rebuilt in this frame would be given the doomed component.
    if (destroy) engine::DestroyImmediate(component);
    // With two components counted, the first removal leaves 1 and the second 0, which ends the
    // holder.
    if (s_instance && --s_instance->ComponentCount < 1) DestroyInstance();
}

void QsSingletonHolder::AddConsumer(const engine::Ref<engine::Component>& component, IConsumer* consumer) {
    if (!component || !consumer) return;
    // Entries of ended consumers are dropped, since their raw pointers must not be used again.
    std::erase_if(m_consumers, [](const Consumer& entry) { return !entry.token.IsAlive(); });
    const auto isSame = [&](const Consumer& entry) {
        return entry.component == component && entry.consumer == consumer;
    };
    if (std::ranges::none_of(m_consumers, isSame)) m_consumers.push_back({component, consumer, consumer->Token()});
}

void QsSingletonHolder::Clean() {
    // The list is emptied before the calls, and each token is checked just before its turn,
    // because one consumer's DestroySingleton may end another.
    for (const Consumer& entry : std::exchange(m_consumers, {})) {
        if (entry.token.IsAlive()) entry.consumer->DestroySingleton(entry.component);
    }
    m_gameContext = nullptr;
}

}  // namespace kinfolds::foundation
