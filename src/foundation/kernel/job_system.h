#pragma once

#include "base/exceptions.h"
#include "foundation/kernel/type_name.h"

#include <algorithm>
#include <memory>
#include <typeindex>
#include <vector>

namespace kinfolds::foundation {

// Declares that a job must run before the jobs of exactly this kind.
struct UpdateBeforeAttribute {
    std::type_index type;
};

// One step of a JobSystem. A kind states its order in its constructor with UpdateBefore, so the
// kinds derived from it carry the same declarations.
template <class T>
class Job {
public:
    virtual ~Job() = default;

    virtual void Update(T& data) = 0;

    const std::vector<UpdateBeforeAttribute>& updateBefore() const { return m_updateBefore; }

protected:
    template <class Kind>
    void UpdateBefore() {
        m_updateBefore.push_back({typeid(Kind)});
    }

private:
    std::vector<UpdateBeforeAttribute> m_updateBefore;
};

// Runs its jobs in the order they were added, except where a job declares that it goes first.
template <class T>
class JobSystem {
public:
    // Throws when the declarations contradict each other; the job then stays at the end.
    void AddElement(std::unique_ptr<Job<T>> job) {
        m_systems.push_back(std::move(job));
        if (HasCycle()) {
            throw InvalidOperationException("Could not resolve system " + SimpleTypeName(typeid(T)));
        }
        Sort();
    }

    // Walks by index, since a job may add another.
    void Update(T& data) {
        for (std::size_t i = 0; i < m_systems.size(); ++i) {
            m_systems[i]->Update(data);
        }
    }

private:
    static bool IsOfKind(const Job<T>& job, const UpdateBeforeAttribute& declaration) {
        return declaration.type == typeid(job);
    }

    // Peels off jobs that need precede no remaining job; whatever is left over is in a cycle.
    bool HasCycle() const {
        std::vector<const Job<T>*> remaining;
        for (const auto& job : m_systems) {
            remaining.push_back(job.get());
        }
        auto precedesAnother = [&](const Job<T>* job) {
            return std::ranges::any_of(job->updateBefore(), [&](const UpdateBeforeAttribute& declaration) {
                return std::ranges::any_of(
                    remaining, [&](const Job<T>* other) { return other != job && IsOfKind(*other, declaration); });
            });
        };
        while (!remaining.empty()) {
            auto last = std::ranges::find_if_not(remaining, precedesAnother);
            if (last == remaining.end()) {
                return true;
            }
            remaining.erase(last);
        }
        return false;
    }

    // Without a cycle one pass is enough, because it goes back over the jobs that a move shifted.
    void Sort() {
        for (auto position = m_systems.begin(); position != m_systems.end(); ++position) {
            for (const UpdateBeforeAttribute& declaration : (*position)->updateBefore()) {
                auto follower = std::find_if(m_systems.begin(), position,
                                             [&](const auto& job) { return IsOfKind(*job, declaration); });
                std::rotate(follower, position, position + 1);
                position = follower;
            }
        }
    }

    std::vector<std::unique_ptr<Job<T>>> m_systems;
};

}  // namespace kinfolds::foundation
