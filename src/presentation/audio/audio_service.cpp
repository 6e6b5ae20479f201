/*
 * Turns requests for sounds by id into calls on the engine's shared audio mixer. Controller
 * objects are loaded asynchronously first, starting with those listed in the settings, and the
 * stored volumes are applied as they arrive. Volume changes go to the mixer at once but reach the
 * player prefs only through a separate save. A messenger listener reacts to screen changes by
 * stopping effects once both battle screens are closed. Dispose has to end pending loads before it
 * releases what they created.
 */
#include "presentation/audio/audio_service.h"

#include "base/collections.h"
#include "device/assets/asset_refs_service.h"
#include "device/prefs/player_prefs.h"
#include "engine/assets/fields.h"
#include "engine/scene/engine.h"
#include "foundation/application/engine_events_service.h"
#include "foundation/constants.h"
#include "foundation/messaging/messenger_events.h"

namespace kinfolds::presentation {

namespace Audio = foundation::Constants::Audio;

namespace {

engine::AudioMixer& Mixer() {
    return engine::AudioMixer::Instance();
}

}  // namespace

void AudioServiceSettings::Describe(engine::Fields<AudioServiceSettings>& fields) {
    fields.Optional("m_maxSoundEffectsPlayingAtSameTime", &AudioServiceSettings::maxSoundEffectsPlayingAtSameTime);
    fields.Optional("m_sharedAudioControllers", &AudioServiceSettings::sharedAudioControllers);
}

// settings, assetRefsService and playerPrefs are required and go through NotNull. The other two
// are stored as given, and their users test them before use.
AudioService::AudioService(std::shared_ptr<AudioServiceSettings> settings,
                           std::shared_ptr<device::IAssetRefsService> assetRefsService,
                           std::shared_ptr<foundation::IEngineEventsService> engineEventsService,
                           std::shared_ptr<loops::IScreenStates> uiService,
                           std::shared_ptr<device::IQsPlayerPrefs> playerPrefs)
    : m_settings(NotNull(std::move(settings), "settings")),
      m_assetRefsService(NotNull(std::move(assetRefsService), "assetRefsService")),
      m_engineEventsService(std::move(engineEventsService)),
      m_uiService(uiService),
      m_playerPrefs(NotNull(std::move(playerPrefs), "playerPrefs")) {
    // Reads the member, because the parameter settings has already been moved from.
    for (const engine::AssetReference& controller : m_settings->sharedAudioControllers) {
        LoadAudioAsync(controller);
    }
    foundation::ServiceWrapper<foundation::IMessengerService>()->AddListener(foundation::MessengerEvents::ScreenChanged,
                                                                             this);
}

void AudioService::Dispose() {
    // Drops the listener, and the loads that are under way.
    EndLifetime();
    // The mixer and the instances belong to the engine, so they are touched only while it still
    // exists. The two containers below are cleared either way.
    if (engine::Engine::Exists()) {
        Mixer().StopAll();
        // During shutdown the instances are not destroyed from here. A null events service counts
        // as not quitting, so the instances are destroyed then.
        if (!m_engineEventsService || !m_engineEventsService->isQuitting()) {
            for (const auto& controller : m_audioControllerInstances) {
                engine::Destroy(controller);
            }
        }
    }
    m_audioControllerInstances.clear();
    m_loadedAudio.clear();
}

void AudioService::LoadAudioAsync(const engine::AssetReference& audioController) {
    // The key is tested first, so an invalid reference is never recorded. The address is recorded
    // when the load is requested, not when it ends, so a second request made while the first is
    // still loading stops here too.
    if (!audioController.RuntimeKeyIsValid() || !m_loadedAudio.insert(audioController.Address()).second) return;
    m_assetRefsService->LoadAssetAsync<engine::SceneObject>(
        audioController, Bind(this, [this](engine::Ref<engine::SceneObject> original) {
            // This service owns the instance from here on: it outlives scene changes and stays in
            // the list until Dispose destroys it.
            engine::KeepAcrossScenes(*m_audioControllerInstances.emplace_back(engine::Instantiate(original)));
            // Runs after every controller that loads, so both volumes are taken from the stored
            // prefs again each time.
            LoadAudioVolume();
        }));
}

// Goes through the two setters, so the fields and the mixer are brought to the same values
// together.
void AudioService::LoadAudioVolume() {
    SetMusicVolume(m_playerPrefs->GetFloat(Audio::Prefs::MusicVolume, Audio::DefaultVolume::Music));
    SetSoundEffectVolume(m_playerPrefs->GetFloat(Audio::Prefs::SFXVolume, Audio::DefaultVolume::SFX));
}

void AudioService::SetMusicVolume(float volume) {
    // Kept beside the mixer's own setting because SaveAudioPrefs and the getter read this field.
    m_musicVolume = volume;
    Mixer().SetCategoryVolume(Audio::Category::Music, volume);
}

void AudioService::SetSoundEffectVolume(float volume) {
    m_sfxVolume = volume;
    // One effects volume drives three mixer categories. A new category that should follow the same
    // setting has to be added here.
    for (const char* category : {Audio::Category::SFX, Audio::Category::SFX2D, Audio::Category::UI}) {
        Mixer().SetCategoryVolume(category, volume);
    }
}

// Stores the fields, not the mixer's levels. They start at 0, so this belongs after the volumes
// have been loaded or set.
void AudioService::SaveAudioPrefs() {
    m_playerPrefs->SetFloat(Audio::Prefs::MusicVolume, m_musicVolume);
    m_playerPrefs->SetFloat(Audio::Prefs::SFXVolume, m_sfxVolume);
    m_playerPrefs->Save();
}

engine::PlayingSoundPtr AudioService::PlaySFX(const std::string& audioId, engine::Vector3) {
    if (!Mixer().HasSounds() || audioId.empty()) return nullptr;
    const int limit = m_settings->maxSoundEffectsPlayingAtSameTime;
    // The kNoLimit test must stay in front of the count: with a limit of -1, even a count of 0
    // would be greater and every effect would be refused. Only the SFX category is counted, so
    // SFX2D and UI sounds don't use up the allowance.
    if (limit != AudioServiceSettings::kNoLimit && Count(Mixer().GetPlayingInCategory(Audio::Category::SFX)) > limit)
        return nullptr;
    return Mixer().Play(audioId);
}

void AudioService::PlayMusic(const std::string& audioId) {
    if (!audioId.empty()) Mixer().PlayMusic(audioId);
}

bool AudioService::StopMusic() {
    return Mixer().StopMusic();
}

void AudioService::PlayAmbience(const std::string& audioId) {
    if (!audioId.empty()) Mixer().PlayAmbience(audioId);
}

bool AudioService::StopAmbience() {
    return Mixer().StopAmbience();
}

void AudioService::StopSFX(const std::string& audioId) {
    if (!audioId.empty()) Mixer().Stop(audioId);
}

void AudioService::StopAllSfx() {
    // UI is left out on purpose of this list, unlike in SetSoundEffectVolume, so interface sounds
    // play on when the battle falls silent.
    for (const char* category : {Audio::Category::SFX, Audio::Category::SFX2D}) {
        for (const engine::PlayingSoundPtr& sound : Mixer().GetPlayingInCategory(category)) {
            sound->Stop();
        }
    }
}

bool AudioService::IsAnyUIBlocking() const {
    // The screen service is held weakly. Once it is gone, or if none was given, the answer is
    // false and nothing is silenced.
    const auto screens = m_uiService.lock();
    return screens && screens->IsScreenClosed(loops::IScreenStates::kMainLoopScreen) &&
           screens->IsScreenClosed(loops::IScreenStates::kPreBattleScreen);
}

void AudioService::CheckScreen() {
    if (IsAnyUIBlocking()) StopAllSfx();
}

void AudioService::OnBroadcastMessage(const std::string& eventName, const foundation::MessageData&) {
    if (eventName == foundation::MessengerEvents::ScreenChanged) CheckScreen();
}

}  // namespace kinfolds::presentation
