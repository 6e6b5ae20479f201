/*
 * Wraps one QsPlayerPrefsService and passes lookup, deletion and shutdown straight on to it.
 */
#pragma once

#include "device/prefs/qs_player_prefs_service.h"

namespace kinfolds::foundation {
class QsLogger;
}

namespace kinfolds::device {

// The game's twelve preference channels, all over the engine's store.
class PlayerPrefsService : public IPlayerPrefsService {
public:
    static constexpr const char* LoggerChannel = "PlayerPrefs";

    explicit PlayerPrefsService(foundation::QsLogger& logger);

    void DeleteAll() override { m_playerPrefsService->DeleteAllPlayerPrefs(); }
    ChannelPtr GetChannel(const std::string& name) const override { return m_playerPrefsService->GetPlayerPrefs(name); }
    // Destroy empties the catalog, so GetChannel gives null from here on; the wrapped service
    // itself stays allocated, so late calls still have an object to reach.
    void Dispose() override { m_playerPrefsService->Destroy(); }

private:
    std::unique_ptr<QsPlayerPrefsService> m_playerPrefsService;
};

}  // namespace kinfolds::device
