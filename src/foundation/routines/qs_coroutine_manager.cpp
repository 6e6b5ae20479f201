/*
 * Hosts the framework's routines on a component carried by the shared singleton holder. A start by
 * name looks up the registered factory, runs the routine it makes and keeps the handle for a later
 * stop. The manager ends through its own Destroy or when the holder calls DestroySingleton.
 */
#include "foundation/routines/qs_coroutine_manager.h"

#include "base/console.h"
#include "foundation/kernel/logging/debug.h"
#include "foundation/kernel/type_name.h"

namespace kinfolds::foundation {
namespace {

std::unique_ptr<QsCoroutineManager> s_instance;

}  // namespace

QsCoroutineManager& QsCoroutineManager::Instance() {
    // A manager whose component has gone can start nothing, so it is replaced, and its registered
    // names go with it.
    if (s_instance && !s_instance->m_behaviour) s_instance.reset();
    if (!s_instance) s_instance = std::make_unique<QsCoroutineManager>();
    return *s_instance;
}

QsCoroutineManager::QsCoroutineManager() : m_behaviour(QsSingletonHolder::AddMainComponent<CoroutineBehaviour>(this)) {}

engine::RoutineHandle QsCoroutineManager::StartCoroutine(const std::string& methodName, std::any argument) {
    const auto routine = m_namedRoutines.find(methodName);
    if (routine == m_namedRoutines.end()) {
        Console::Error(Format("There is no routine named \"{0}\".", methodName));
        return {};
    }
    // Finished runs are dropped here, so the map does not grow with every start.
    std::erase_if(m_startedByName, [](const auto& started) { return !started.second.IsRunning(); });
    return m_startedByName.emplace(methodName, StartCoroutine(routine->second(std::move(argument))))->second;
}

void QsCoroutineManager::StopCoroutine(const std::string& methodName) {
    // One name can have several runs; each is taken out of the map before it is stopped.
    while (const auto started = m_startedByName.extract(methodName)) {
        started.mapped().Stop();
    }
}

void QsCoroutineManager::Destroy() {
    // Keeps the object alive to the end of the method, while Instance() would already build a new
    // one.
    const auto self = std::move(s_instance);
    EndLifetime();
    if (std::exchange(m_behaviour, nullptr)) QsSingletonHolder::RemoveMainComponent<CoroutineBehaviour>(true);
}

void QsCoroutineManager::DestroySingleton(const engine::Ref<engine::Component>& component) {
    if (component != m_behaviour) return;
    Debug::LogInformation("Destroy " + FullTypeName(typeid(QsCoroutineManager)));
    m_behaviour = nullptr;
    // This deletes the object itself, so nothing may follow.
    s_instance.reset();
}

}  // namespace kinfolds::foundation
