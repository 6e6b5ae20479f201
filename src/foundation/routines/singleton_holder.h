#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace kinfolds::foundation {

struct QsObject {
    // At the end of the frame.
    static void DestroyObject(const engine::Ref<engine::Object>& object) { engine::Destroy(object); }
};

// One hidden object, kept across scene loads, that carries the components of the framework's lazily
// made services. It goes with the last of them, or when the application quits. Main thread only.
class QsSingletonHolder {
public:
    // Is told when the holder that carries its component has gone.
    class IConsumer : public virtual Owner {
    public:
        virtual void DestroySingleton(const engine::Ref<engine::Component>& component) = 0;
    };

    static constexpr const char* NAME = "[QS]SingletonHolder";

    static void CreateInstance() { SharedInstance(); }
    static QsSingletonHolder& SharedInstance();
    static void DestroyInstance();

    // The T on the hidden object, added if need be. Without a consumer, a T that is one consumes itself.
    template <class T>
    static engine::Ref<T> AddMainComponent(IConsumer* consumer = nullptr) {
        QsSingletonHolder& holder = SharedInstance();
        engine::Ref<T> component = holder.m_gameContext->GetComponent<T>();
        if (!component) {
            ++holder.ComponentCount;
            component = holder.m_gameContext->AddComponent<T>();
        }
        holder.AddConsumer(component, consumer ? consumer : dynamic_cast<IConsumer*>(component.get()));
        return component;
    }

    template <class T>
    static void RemoveMainComponent(bool destroy = true) {
        if (const QsSingletonHolder* holder = Existing()) Remove(holder->m_gameContext->GetComponent<T>(), destroy);
    }

    void AddConsumer(const engine::Ref<engine::Component>& component, IConsumer* consumer);
    // Tells every consumer and forgets the hidden object.
    void Clean();

    int ComponentCount = 0;

private:
    struct Consumer {
        engine::Ref<engine::Component> component;
        IConsumer* consumer;
        LifetimeToken token;
    };

    static QsSingletonHolder* Existing();
    static void Remove(const engine::Ref<engine::Component>& component, bool destroy);

    engine::Ref<engine::SceneObject> m_gameContext;
    std::vector<Consumer> m_consumers;
};

}  // namespace kinfolds::foundation
