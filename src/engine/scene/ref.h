#pragma once

#include <typeinfo>

#include "base/owner.h"

namespace kinfolds::engine {

// Something that the scene owns: an object, a component or a scene. Its lifetime as an Owner ends when it is destroyed;
// its memory is kept until the frame is over, so code that destroys its own object can finish.
class Object : public virtual Owner {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override { *m_self = nullptr; }

    bool IsDestroyed() const { return *m_self == nullptr; }
    // Different for every object of a run.
    int InstanceId() const { return m_instanceId; }

protected:
    void MarkDestroyed() {
        *m_self = nullptr;
        EndLifetime();
    }

private:
    template <class T>
    friend class Ref;
    static inline int s_lastInstanceId = 0;
    std::shared_ptr<Object*> m_self = std::make_shared<Object*>(this);
    int m_instanceId = ++s_lastInstanceId;
};

[[noreturn]] void ThrowEmptyRef(const char* function);

// A link to a scene object, a component, or an interface of a component. It reads as empty once the target has been
// destroyed, and following an empty one throws NullReferenceException. T may be only declared where a Ref is kept.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(U* target) : m_target(target) {
        if (const auto* object = dynamic_cast<const Object*>(target)) m_self = object->m_self;
    }

    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(U& target) : Ref(&target) {}

    template <class U>
        requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>)
    Ref(const Ref<U>& other) : m_target(other.get()), m_self(other.m_self) {}

    T* get() const { return GetObject() ? m_target : nullptr; }
    T* operator->() const {
        if (!GetObject()) ThrowEmptyRef(__PRETTY_FUNCTION__);
        return m_target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return GetObject() != nullptr; }
    Object* GetObject() const { return m_self ? *m_self : nullptr; }

    // The same target as another type; empty when it is not one.
    template <class U>
    Ref<U> As() const {
        return dynamic_cast<U*>(GetObject());
    }

    // Empty links are all equal, so key a map by InstanceId() or by get(), never by a Ref.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return GetObject() == other.GetObject();
    }
    bool operator==(const T* other) const { return get() == other; }

private:
    template <class U>
    friend class Ref;
    T* m_target = nullptr;
    std::shared_ptr<Object*> m_self;
};

}  // namespace kinfolds::engine
