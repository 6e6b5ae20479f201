#pragma once

#include <set>

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"
#include "engine/scene/math.h"
#include "foundation/messaging/messenger_service.h"
#include "loops/ports/screen_states.h"
#include "state/state_fwd.h"

namespace kinfolds::device {
class IAssetRefsService;
}

namespace kinfolds::presentation {

class AudioServiceSettings : public engine::Asset {
public:
    static constexpr const char* kAddress = "Assets/Settings/AudioServiceSettings.asset";
    static constexpr int kNoLimit = -1;

    static void Describe(engine::Fields<AudioServiceSettings>& fields);

    int maxSoundEffectsPlayingAtSameTime = 10;
    // Loaded when the service starts.
    std::vector<engine::AssetReference> sharedAudioControllers;
};

// The game's one way to sound. It loads the objects that define the sounds, keeps the two volumes, limits how many
// effects play at once, and silences the battle when the player leaves it.
class AudioService : public virtual foundation::IService, public foundation::IMessageListener {
public:
    // Finds the messenger in the locator.
    AudioService(std::shared_ptr<AudioServiceSettings> settings,
                 std::shared_ptr<device::IAssetRefsService> assetRefsService,
                 std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                 std::shared_ptr<loops::IScreenStates> uiService, std::shared_ptr<device::IQsPlayerPrefs> playerPrefs);
    void Dispose() override;

    // Once for each address, whether or not the load succeeds.
    void LoadAudioAsync(const engine::AssetReference& audioController);
    // Whether it has been asked for.
    bool IsAudioLoaded(const engine::AssetReference& audioController) const {
        return m_loadedAudio.contains(audioController.Address());
    }

    // Both read 0 until the first controller has loaded.
    float musicVolume() const { return m_musicVolume; }
    float sfxVolume() const { return m_sfxVolume; }
    void LoadAudioVolume();
    void SetMusicVolume(float volume);
    void SetSoundEffectVolume(float volume);
    void SaveAudioPrefs();

    // Null when nothing plays. The mixer is not spatial, so the position makes no difference to what is heard.
    engine::PlayingSoundPtr PlaySFX(const std::string& audioId, engine::Vector3 position = engine::Vector3(0));
    void PlayMusic(const std::string& audioId);
    bool StopMusic();
    void PlayAmbience(const std::string& audioId);
    bool StopAmbience();
    void StopSFX(const std::string& audioId);
    void StopAllSfx();

    // True while both battle screens are closed.
    bool IsAnyUIBlocking() const;
    void CheckScreen();
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    std::shared_ptr<AudioServiceSettings> m_settings;
    float m_musicVolume = 0;
    float m_sfxVolume = 0;
    std::set<std::string> m_loadedAudio;
    std::vector<engine::Ref<engine::SceneObject>> m_audioControllerInstances;
    std::shared_ptr<device::IAssetRefsService> m_assetRefsService;
    std::shared_ptr<foundation::IEngineEventsService> m_engineEventsService;
    std::weak_ptr<loops::IScreenStates> m_uiService;
    std::shared_ptr<device::IQsPlayerPrefs> m_playerPrefs;
};

}  // namespace kinfolds::presentation
