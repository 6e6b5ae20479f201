/*
 * Builds preference channels from registered configurations and decides when they are saved. The
 * factory maps a channel name to its configuration and picks the class; the service keeps the
 * channels it built in a catalog and finds them by name. A component turns the engine's frame,
 * pause and quit calls into an event that reaches InternalSave. Destroy ends all this: it detaches
 * from the component, saves the channels and drops the factory, after which CreatePlayerPrefs
 * throws.
 */
#include "device/prefs/qs_player_prefs_service.h"

#include "device/prefs/engine_player_prefs.h"
#include "engine/scene/engine.h"
#include "foundation/kernel/logging/debug.h"

namespace kinfolds::device {

using foundation::Debug;
using foundation::QsSingletonHolder;

QsPlayerPrefsFactory::QsPlayerPrefsFactory(foundation::LogChannel* logger)
    : m_logger(logger ? *logger : foundation::QsLogger::Instance().CreateQuastelChannel("PlayerPrefs")) {}

void QsPlayerPrefsFactory::AddConfig(std::shared_ptr<QsPlayerPrefsConfig> config) {
    if (!config) return m_logger.LogError("Config needs to be a non-null object.");
    // The map gets a copy of the pointer, because the message below still reads the Channel of
    // config.
    if (!m_catalog.try_emplace(config->Channel, config).second) {
        m_logger.LogError("A config for channel " + Debug::FormatTextInUserContext(config->Channel) +
                          " already exists.");
    }
}

std::shared_ptr<QsPlayerPrefsConfig> QsPlayerPrefsFactory::GetConfig(const std::string& channel) const {
    return ValueOr(m_catalog, channel);
}

std::shared_ptr<IQsPlayerPrefs> QsPlayerPrefsFactory::Create(const std::string& channel) {
    const auto config = GetConfig(channel);
    if (!config) {
        m_logger.LogError("No config defined for channel " + Debug::FormatTextInUserContext(channel) + ".");
        return nullptr;
    }
    auto prefs = ExtendedCreate(*config);
    if (!prefs) {
        m_logger.LogError(
            "No implementation id supported: " + Debug::FormatTextInUserContext(EnumName(config->ImplementationId)) +
            " when instatiating an " + Debug::FormatTextInCodeContext("IQsPlayerPrefs") + " object for channel " +
            Debug::FormatTextInUserContext(channel) + ".");
    }
    return prefs;
}

// Virtual, so a subclass can supply other implementations. A null result makes Create log the id
// as unsupported.
std::shared_ptr<IQsPlayerPrefs> QsPlayerPrefsFactory::ExtendedCreate(const QsPlayerPrefsConfig& config) {
    using enum QsPlayerPrefsConfig::EImplementationId;
    switch (config.ImplementationId) {
        case EnginePlayerPrefs:
            return std::make_shared<QsPlayerPrefs_Engine>(config.Channel, config.Logger, config.IsVerbose);
        case EnginePlayerPrefsCached:
            return std::make_shared<QsPlayerPrefs_Engine_Cached>(config.Channel, config.Logger, config.IsVerbose);
        case MemoryPlayerPrefs:
            return std::make_shared<QsPlayerPrefs_Memory>(config.Channel, config.Logger, config.IsVerbose);
    }
    return nullptr;
}

// Brings the frame's end, pause and quit to the services. There can be more than one: the battle
// simulator builds its own beside the game's.
class QsPlayerPrefsService::QsPlayerPrefsComponent : public engine::Component {
public:
    void Init(QsPlayerPrefsService* service) { m_save.Add(service, &QsPlayerPrefsService::InternalSave); }
    void Release(const QsPlayerPrefsService* service) { m_save.RemoveAll(service); }
    // Lets a service that has just released the component see whether another one still listens.
    bool IsInUse() const { return m_save.HasListeners(); }

private:
    // Passes false for force, so channels with AutomaticSave off wait for a pause, a quit or an
    // explicit save.
    void LateUpdate() override { m_save.Invoke(false); }
    void OnApplicationPause(bool paused) override {
        if (paused) m_save.Invoke(true);
    }
    void OnApplicationQuit() override { m_save.Invoke(true); }

    Event<bool> m_save;
};

QsPlayerPrefsService::QsPlayerPrefsService(std::shared_ptr<QsPlayerPrefsFactory> factory)
    : m_factory(NotNull(std::move(factory), "factory")),
      m_component(QsSingletonHolder::AddMainComponent<QsPlayerPrefsComponent>(this)) {
    m_component->Init(this);
}

void QsPlayerPrefsService::CreatePlayerPrefs(const std::string& channel, const OnCreateDelegate& callback) {
    // Tested first because the factory also supplies the logger used below.
    if (!m_factory) throw InvalidOperationException("The preference service has been destroyed.");
    if (GetPlayerPrefs(channel)) {
        m_factory->Logger().LogError("An instance for channel " + Debug::FormatTextInUserContext(channel) +
                                     " already exists.");
        return InvokeIfSet(callback, channel, EError::PlayerPrefsForChannelAlreadyExist, nullptr);
    }
    const auto prefs = m_factory->Create(channel);
    // Null must stay out of the catalog: GetPlayerPrefs and InternalSave use its entries without a
    // test.
    if (prefs) m_catalog.push_back(prefs);
    InvokeIfSet(callback, channel, EError::None, prefs);
}

std::shared_ptr<IQsPlayerPrefs> QsPlayerPrefsService::GetPlayerPrefs(const std::string& channel) const {
    const auto found = std::ranges::find(m_catalog, channel, &IQsPlayerPrefs::Channel);
    return found == m_catalog.end() ? nullptr : *found;
}

void QsPlayerPrefsService::DestroyPlayerPrefs(const std::string& channel) {
    const auto prefs = GetPlayerPrefs(channel);
    // Pending changes are written before the catalog lets go of the channel. The configuration
    // stays in the factory, so the same name can be created again.
    if (prefs) prefs->Save();
    RemoveFirst(m_catalog, prefs);
}

void QsPlayerPrefsService::DeleteAllPlayerPrefs() {
    for (const auto& prefs : m_catalog) {
        // The channels themselves stay in the catalog and can be written to again.
        prefs->DeleteAll();
    }
}

void QsPlayerPrefsService::DestroySingleton(const engine::Ref<engine::Component>& component) {
    // Dropping the reference keeps Destroy from calling Release on a component that is going away.
    if (component == m_component) m_component = nullptr;
}

void QsPlayerPrefsService::InternalSave(bool force) {
    for (const auto& prefs : m_catalog) {
        // Update runs for every channel, forced or not. Save then returns at once if the channel
        // has nothing to save.
        prefs->Update();
        if (force || prefs->AutomaticSave()) prefs->Save();
    }
}

// Can run more than once, as when Dispose is followed by the destructor: each member is emptied as
// it is used, so a second run finds nothing to do.
void QsPlayerPrefsService::Destroy() {
    if (const auto component = std::exchange(m_component, nullptr)) {
        component->Release(this);
        // Another service may still listen on the same component, so only the last one to leave
        // removes it.
        if (!component->IsInUse()) QsSingletonHolder::RemoveMainComponent<QsPlayerPrefsComponent>();
    }
    for (const auto& prefs : std::exchange(m_catalog, {})) {
        // Once the engine is gone, the channels are released without a save.
        if (engine::Engine::Exists()) prefs->Save();
    }
    m_factory.reset();
}

}  // namespace kinfolds::device
