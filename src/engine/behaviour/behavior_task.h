#pragma once

#include <any>
#include <map>
#include <memory>
#include <span>

#include "engine/assets/fields.h"

namespace kinfolds::engine {

class BehaviorTree;
class ExternalBehaviorTree;

enum class TaskStatus { Inactive = 0, Failure = 1, Success = 2, Running = 3 };

inline TaskStatus StatusOf(bool succeeded) {
    return succeeded ? TaskStatus::Success : TaskStatus::Failure;
}

// A value that tasks of one tree share. Copies share it too.
template <class T>
class Shared {
public:
    Shared(T value = T()) : m_value(std::make_shared<T>(std::move(value))) {}

    T& operator*() const { return *m_value; }
    T* operator->() const { return m_value.get(); }

private:
    std::shared_ptr<T> m_value;
};

// The variables of one tree, by name. The first use of a name makes the variable and fixes its type.
class BehaviorVariables {
public:
    // Throws InvalidOperationException when the variable has another type.
    template <class T>
    Shared<T> Get(const std::string& name) {
        std::any& variable = m_variables[name];
        if (!variable.has_value()) variable = Shared<T>();
        if (const auto* shared = std::any_cast<Shared<T>>(&variable)) return *shared;
        throw InvalidOperationException("The variable '" + name + "' has another type");
    }

private:
    std::map<std::string, std::any> m_variables;
};

// Fills a task's fields from its entry in a tree file.
class TaskFields {
public:
    TaskFields(Node entry, BehaviorVariables& variables) : m_unread(std::move(entry)), m_variables(variables) {}

    // A plain field keeps its initial value unless the entry gives one.
    template <class T>
    void operator()(const char* name, T& field) {
        if (const Node value = Take(name)) field = value.As<T>();
    }

    // A shared field is the variable "$name" that the entry gives, a value of its own, or else the variable of its
    // name.
    template <class T>
    void operator()(const char* name, Shared<T>& field) {
        const Node value = Take(name);
        if (!value) {
            field = m_variables.Get<T>(name);
        } else if (value.IsScalar() && value.Text().starts_with('$')) {
            field = m_variables.Get<T>(value.Text().substr(1));
        } else if constexpr (std::is_scalar_v<T> || std::is_same_v<T, Vector3>) {
            *field = value.As<T>();
        } else {
            value.Fail("this field takes a variable");
        }
    }

    const Node& Unread() const { return m_unread; }

private:
    Node Take(const char* name);

    Node m_unread;
    BehaviorVariables& m_variables;
};

class BehaviorTask;

// Holds the tasks of one running tree side by side, in the order of the tree file, so that a tick reads them in turn
// from a few blocks of memory rather than from all over the heap. The tasks end with it, in the order they were made.
class TaskBlock {
public:
    explicit TaskBlock(std::size_t firstChunkBytes = 0) : m_nextChunkBytes(std::max(firstChunkBytes, kChunkBytes)) {}
    TaskBlock(const TaskBlock&) = delete;
    TaskBlock& operator=(const TaskBlock&) = delete;
    ~TaskBlock();

    template <class Task, class... Args>
    Task* Make(Args&&... args) {
        Task* task = new (Allocate(sizeof(Task), alignof(Task))) Task(std::forward<Args>(args)...);
        m_tasks.push_back(task);
        return task;
    }

    // Room for `count` links to tasks, which the caller fills.
    std::span<BehaviorTask*> MakeLinks(std::size_t count) {
        auto* links = static_cast<BehaviorTask**>(Allocate(sizeof(BehaviorTask*) * count, alignof(BehaviorTask*)));
        std::uninitialized_fill_n(links, count, nullptr);
        return {links, count};
    }

    // Room for `count` plain values, which the caller fills.
    template <class T>
        requires std::is_trivially_destructible_v<T>
    std::span<T> MakeArray(std::size_t count) {
        auto* values = static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
        std::uninitialized_value_construct_n(values, count);
        return {values, count};
    }

    // What the tasks and links took, without the room left over.
    std::size_t BytesUsed() const { return m_bytesUsed; }

private:
    static constexpr std::size_t kChunkBytes = 4096;

    void* Allocate(std::size_t size, std::size_t alignment);

    std::vector<std::unique_ptr<std::byte[]>> m_chunks;
    std::byte* m_free = nullptr;
    std::size_t m_freeBytes = 0;
    std::size_t m_nextChunkBytes;
    std::size_t m_bytesUsed = 0;
    std::vector<BehaviorTask*> m_tasks;
};

// A node of a behaviour tree. Every tree has tasks of its own, which live until the tree is disabled.
class BehaviorTask : public virtual Owner {
public:
    // Starts the task if need be, updates it, and ends it unless it is still running.
    TaskStatus Tick();
    // Ends the task if it is running.
    void Abort();
    bool IsRunning() const { return m_running; }

    // Whether it only asks: it changes nothing and never runs on, so that it may be asked again at any time.
    virtual bool IsCondition() const { return false; }
    // A tick of a condition, which a leaf answers without starting and ending.
    virtual TaskStatus Ask() { return Tick(); }
    virtual void ReadFields(TaskFields& /*fields*/) {}
    // Once, when the tree is enabled.
    virtual void OnAwake() {}

protected:
    // Asked before each start; a task that cannot start fails without OnStart or OnEnd.
    virtual bool CanStart() { return true; }
    virtual void OnStart() {}
    virtual TaskStatus OnUpdate() = 0;
    // After the last update, or in place of it when another branch takes over.
    virtual void OnEnd() {}

    BehaviorTree& Tree() const { return *m_tree; }

private:
    friend class TreeBuilder;

    BehaviorTree* m_tree = nullptr;
    bool m_running = false;
};

using ActionTask = BehaviorTask;

// A leaf that succeeds when its condition holds and fails otherwise. It has nothing to start or end, so that asking
// it is only asking whether it holds.
class ConditionalTask : public BehaviorTask {
public:
    bool IsCondition() const final { return true; }
    TaskStatus Ask() final { return StatusOf(Holds()); }

protected:
    virtual bool Holds() = 0;
    bool CanStart() final { return true; }
    void OnStart() final {}
    void OnEnd() final {}

private:
    TaskStatus OnUpdate() final { return Ask(); }
};

// Stands for other trees, which are built in its place, in sequence, and share the variables of the tree around them.
class BehaviorTreeReference : public BehaviorTask {
public:
    virtual const std::vector<std::shared_ptr<ExternalBehaviorTree>>& GetExternalBehaviors() = 0;

private:
    TaskStatus OnUpdate() final { return TaskStatus::Failure; }
};

using TaskFactory = BehaviorTask* (*)(TaskBlock& block);
void RegisterTask(const std::string& name, TaskFactory create);

// Makes tasks known to tree files under their class names.
template <class... Tasks>
void RegisterTasks() {
    (RegisterTask(ShortTypeName(typeid(Tasks)), [](TaskBlock& block) -> BehaviorTask* { return block.Make<Tasks>(); }),
     ...);
}

}  // namespace kinfolds::engine
