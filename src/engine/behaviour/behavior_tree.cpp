#include "engine/behaviour/behavior_tree.h"

#include "base/console.h"
#include "base/format.h"
#include "engine/behaviour/composite_tasks.h"

namespace kinfolds::engine {

namespace {

std::map<std::string, TaskFactory>& Factories() {
    static std::map<std::string, TaskFactory> s_factories;
    return s_factories;
}

struct DecoratorKind {
    std::string_view key;
    TaskStatus onSuccess;
    TaskStatus onFailure;
};

constexpr DecoratorKind kDecorators[] = {{"not", TaskStatus::Failure, TaskStatus::Success},
                                         {"optional", TaskStatus::Success, TaskStatus::Success},
                                         {"retry", TaskStatus::Success, TaskStatus::Running},
                                         {"repeat", TaskStatus::Running, TaskStatus::Running}};

}  // namespace

// Turns the entries of a tree file into tasks, each parent followed by the links to its children and then by them.
class TreeBuilder {
public:
    // Without a tree the tasks are only made, to check the file.
    TreeBuilder(BehaviorTree* tree, BehaviorVariables& variables, TaskBlock& block)
        : m_tree(tree), m_variables(variables), m_block(block) {}

    BehaviorTask* Build(const Node& entry) {
        BehaviorTask* task = Make(entry);
        task->m_tree = m_tree;
        if (!m_tree) return task;
        task->OnAwake();
        if (auto* selector = dynamic_cast<SelectorTask*>(task)) selector->KeepWatchersIn(m_block);
        return task;
    }

private:
    BehaviorTask* Make(const Node& entry) {
        if (entry.IsScalar()) return MakeLeaf(entry, {});
        if (const Node name = entry["task"]) return MakeLeaf(name, entry.Without("task"));
        if (const Node children = entry["sequence"]) {
            entry.AllowOnly({"name", "sequence", "abort"});
            auto* sequence = MakeParent<SequenceTask>(children.Items());
            sequence->abortType = entry.Get("abort", SequenceTask::AbortType::None);
            return sequence;
        }
        if (const Node children = entry["selector"]) {
            entry.AllowOnly({"name", "selector"});
            return MakeParent<SelectorTask>(children.Items());
        }
        if (const Node children = entry["parallel"]) {
            entry.AllowOnly({"name", "parallel", "until"});
            auto* parallel = MakeParent<ParallelTask>(children.Items());
            parallel->until = entry.Get("until", ParallelTask::Until::All);
            return parallel;
        }
        for (const DecoratorKind& kind : kDecorators) {
            if (!entry[kind.key]) continue;
            entry.AllowOnly({"name", kind.key});
            return MakeParent<DecoratorTask>({entry[kind.key]}, kind.onSuccess, kind.onFailure);
        }
        entry.Fail("expected a task, sequence, selector, parallel, not, optional, retry or repeat");
    }

    template <class Parent, class... Args>
    Parent* MakeParent(const std::vector<Node>& entries, Args... args) {
        auto* parent = m_block.Make<Parent>(args...);
        parent->children = m_block.MakeLinks(entries.size());
        for (std::size_t place = 0; place < entries.size(); ++place) {
            parent->children[place] = Build(entries[place]);
        }
        return parent;
    }

    BehaviorTask* MakeLeaf(const Node& name, const Node& values) {
        const auto factory = Factories().find(name.Text());
        if (factory == Factories().end()) name.Fail(Format("there is no task '{0}'", name.Text()));
        BehaviorTask* task = factory->second(m_block);
        TaskFields fields(values, m_variables);
        try {
            task->ReadFields(fields);
        } catch (const InvalidOperationException& clash) {
            name.Fail(clash.what());
        }
        for (const auto& [key, value] : fields.Unread().Entries()) {
            value.Fail(Format("{0} has no field '{1}'", name.Text(), key));
        }

        auto* reference = dynamic_cast<BehaviorTreeReference*>(task);
        if (!reference) return task;
        std::vector<Node> roots;
        for (const auto& external : reference->GetExternalBehaviors()) {
            if (external) roots.push_back(external->root);
        }
        return MakeParent<SequenceTask>(roots);
    }

    BehaviorTree* m_tree;
    BehaviorVariables& m_variables;
    TaskBlock& m_block;
};

void RegisterTask(const std::string& name, TaskFactory create) {
    Factories()[name] = create;
}

Node TaskFields::Take(const char* name) {
    Node value = m_unread[name];
    if (value) m_unread = m_unread.Without(name);
    return value;
}

TaskBlock::~TaskBlock() {
    for (BehaviorTask* task : m_tasks) {
        task->~BehaviorTask();
    }
}

void* TaskBlock::Allocate(std::size_t size, std::size_t alignment) {
    void* place = m_free;
    if (!std::align(alignment, size, place, m_freeBytes)) {
        const std::size_t bytes = std::max(m_nextChunkBytes, size + alignment);
        m_chunks.push_back(std::make_unique<std::byte[]>(bytes));
        m_nextChunkBytes = kChunkBytes;
        place = m_chunks.back().get();
        m_freeBytes = bytes;
        std::align(alignment, size, place, m_freeBytes);
    }
    m_free = static_cast<std::byte*>(place) + size;
    m_freeBytes -= size;
    m_bytesUsed += size;
    return place;
}

TaskStatus BehaviorTask::Tick() {
    if (!m_running) {
        if (!CanStart()) return TaskStatus::Failure;
        m_running = true;
        OnStart();
    }
    const TaskStatus status = OnUpdate();
    if (status != TaskStatus::Running) Abort();
    return status;
}

void BehaviorTask::Abort() {
    if (std::exchange(m_running, false)) OnEnd();
}

std::shared_ptr<Asset> ExternalBehaviorTree::Load(const std::string& address, const Path&) {
    const auto tree = std::make_shared<ExternalBehaviorTree>();
    tree->root = Assets::Document(address).Require("root");
    BehaviorVariables variables;
    TaskBlock block;
    TreeBuilder(nullptr, variables, block).Build(tree->root);
    tree->taskBytes = block.BytesUsed();
    return tree;
}

void BehaviorTree::Describe(Fields<BehaviorTree>& fields) {
    fields.Optional("externalBehavior", &BehaviorTree::externalBehavior);
    fields.Optional("restartWhenComplete", &BehaviorTree::restartWhenComplete);
}

void BehaviorTree::EnableBehavior() {
    if (m_tasks || !externalBehavior) return;
    // A little room over the file's own tasks for the trees that references bring in.
    auto tasks = std::make_shared<TaskBlock>(externalBehavior->taskBytes + externalBehavior->taskBytes / 4);
    m_root = TreeBuilder(this, m_variables, *tasks).Build(externalBehavior->root);
    m_tasks = std::move(tasks);
    m_completed = false;
}

void BehaviorTree::DisableBehavior() {
    const std::shared_ptr<TaskBlock> tasks = std::move(m_tasks);
    BehaviorTask* const root = std::exchange(m_root, nullptr);
    if (tasks && !m_ticking) Guarded([&] { root->Abort(); });
    m_variables = {};
}

void BehaviorTree::Tick() {
    const std::shared_ptr<TaskBlock> tasks = m_tasks;
    BehaviorTask* const root = m_root;
    if (!tasks || m_ticking || (m_completed && !restartWhenComplete)) return;
    m_ticking = true;
    // A task that throws must not leave its branch half run for ever.
    const bool ran = Guarded([&] { m_completed = root->Tick() != TaskStatus::Running; });
    if (!ran || tasks != m_tasks) Guarded([&] { root->Abort(); });
    m_ticking = false;
}

void BehaviorManager::EnableBehavior(BehaviorTree& tree) {
    std::erase_if(m_trees, [&](const Ref<BehaviorTree>& each) { return !each || each == &tree; });
    m_trees.emplace_back(tree);
    tree.EnableBehavior();
}

void BehaviorManager::DisableBehavior(BehaviorTree& tree) {
    std::erase(m_trees, &tree);
    tree.DisableBehavior();
}

void BehaviorManager::OnDestroy() {
    for (const Ref<BehaviorTree>& tree : std::exchange(m_trees, {})) {
        if (tree) tree->DisableBehavior();
    }
}

}  // namespace kinfolds::engine
