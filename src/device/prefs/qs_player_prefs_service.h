#pragma once

#include <map>

#include "device/prefs/player_prefs.h"
#include "foundation/routines/singleton_holder.h"

namespace kinfolds::foundation {
class LogChannel;
}

namespace kinfolds::device {

// Names a channel and the implementation behind it.
struct QsPlayerPrefsConfig {
    enum class EImplementationId { EnginePlayerPrefs, EnginePlayerPrefsCached, MemoryPlayerPrefs };

    std::string Channel;
    EImplementationId ImplementationId = EImplementationId::EnginePlayerPrefs;
    foundation::LogChannel* Logger = nullptr;
    bool IsVerbose = false;
};

// Keeps configurations and builds channels from them. Failures are logged and give null.
class QsPlayerPrefsFactory {
public:
    explicit QsPlayerPrefsFactory(foundation::LogChannel* logger = nullptr);
    virtual ~QsPlayerPrefsFactory() = default;

    foundation::LogChannel& Logger() const { return m_logger; }
    // The first configuration of a channel stays.
    void AddConfig(std::shared_ptr<QsPlayerPrefsConfig> config);
    std::shared_ptr<QsPlayerPrefsConfig> GetConfig(const std::string& channel) const;
    std::shared_ptr<IQsPlayerPrefs> Create(const std::string& channel);

protected:
    virtual std::shared_ptr<IQsPlayerPrefs> ExtendedCreate(const QsPlayerPrefsConfig& config);

private:
    foundation::LogChannel& m_logger;
    std::map<std::string, std::shared_ptr<QsPlayerPrefsConfig>> m_catalog;
};

// Owns channels and saves them: those that allow it at the end of every frame, and all of them when
// the application pauses or quits.
class QsPlayerPrefsService : public foundation::QsSingletonHolder::IConsumer {
public:
    enum class EError { None, PlayerPrefsForChannelAlreadyExist };
    using OnCreateDelegate = std::function<void(const std::string& channel, EError, std::shared_ptr<IQsPlayerPrefs>)>;

    explicit QsPlayerPrefsService(std::shared_ptr<QsPlayerPrefsFactory> factory);
    ~QsPlayerPrefsService() override { Destroy(); }

    // The callback runs inside the call.
    void CreatePlayerPrefs(const std::string& channel, const OnCreateDelegate& callback = {});
    std::shared_ptr<IQsPlayerPrefs> GetPlayerPrefs(const std::string& channel) const;
    void DestroyPlayerPrefs(const std::string& channel);
    void DeleteAllPlayerPrefs();
    void SaveAllPlayerPrefs() { InternalSave(true); }
    void Update() { InternalSave(false); }

    // Channels handed out earlier still work, but nothing saves them any more.
    void Destroy();
    void DestroySingleton(const engine::Ref<engine::Component>& component) override;

private:
    class QsPlayerPrefsComponent;

    void InternalSave(bool force);

    std::shared_ptr<QsPlayerPrefsFactory> m_factory;
    std::vector<std::shared_ptr<IQsPlayerPrefs>> m_catalog;
    engine::Ref<QsPlayerPrefsComponent> m_component;
};

}  // namespace kinfolds::device
