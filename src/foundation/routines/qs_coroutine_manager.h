#pragma once

#include <any>
#include <map>

#include "foundation/routines/singleton_holder.h"

namespace kinfolds::foundation {

// The framework's host of routines. Unlike the game's, it lives through an application restart.
class QsCoroutineManager : public QsSingletonHolder::IConsumer {
public:
    using NamedRoutine = std::function<engine::Routine(std::any argument)>;

    static QsCoroutineManager& Instance();

    QsCoroutineManager();

    engine::RoutineHandle StartCoroutine(engine::Routine routine) {
        return m_behaviour->StartRoutine(std::move(routine));
    }
    void StopCoroutine(const engine::RoutineHandle& handle) { handle.Stop(); }

    // A routine can be started and stopped by name once it has been given one. An unknown name is logged.
    void RegisterCoroutine(const std::string& methodName, NamedRoutine routine) {
        m_namedRoutines[methodName] = std::move(routine);
    }
    engine::RoutineHandle StartCoroutine(const std::string& methodName, std::any argument = {});
    void StopCoroutine(const std::string& methodName);

    // Both end this object.
    void Destroy();
    void DestroySingleton(const engine::Ref<engine::Component>& component) override;

private:
    class CoroutineBehaviour : public engine::Component {};

    engine::Ref<CoroutineBehaviour> m_behaviour;
    std::map<std::string, NamedRoutine> m_namedRoutines;
    std::multimap<std::string, engine::RoutineHandle> m_startedByName;
};

}  // namespace kinfolds::foundation
