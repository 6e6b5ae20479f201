#pragma once

#include "engine/animation/animator_controller.h"
#include "foundation/pools/pool_item.h"

namespace kinfolds::presentation {

class AudioService;

// Plays one sound at a chosen moment in the life of its object. It is silent while there is no audio service.
class PlayAudioBase : public foundation::ComponentPoolItem {
public:
    enum class EventType {
        OnStart = 0,
        OnCreation = 1,
        OnEnabled = 2,
        OnDisabled = 3,
        Manual = 4,
        OnGetFromPool = 5,
        OnReturnToPool = 6,
        OnDestroyFromPool = 7,
        OnClick = 8,
        OnSpawned = 9,
        OnClickToggle = 10
    };
    enum class SoundType { SFX = 0, Music = 1 };

    static void Describe(engine::Fields<PlayAudioBase>& fields);

    void Play() { PlayAudioInternal(); }
    // Does nothing unless it has played before.
    void Stop();
    void OnSpawned() { PlayOn(EventType::OnSpawned); }

    // An effect passes its own pool moments on through these.
    void OnDestroyFromPool() override { PlayOn(EventType::OnDestroyFromPool); }
    void OnGetFromPool() override { PlayOn(EventType::OnGetFromPool); }
    void OnReturnToPool() override { PlayOn(EventType::OnReturnToPool); }

    EventType triggerEvent = EventType::Manual;
    SoundType soundType = SoundType::SFX;
    std::string audioId = "UI_Click";

private:
    void Awake() override;
    void Start() override { PlayOn(EventType::OnStart); }
    void OnEnable() override { PlayOn(EventType::OnEnabled); }
    void OnDisable() override { PlayOn(EventType::OnDisabled); }

    void PlayOn(EventType moment);
    void PlayAudioInternal();

    std::shared_ptr<AudioService> m_audioService;
};

class PlayAudio : public PlayAudioBase {};

// Plays a sound when an animator enters a state, unless that is in a battle that nobody is watching.
class PlayAudioAnimator : public engine::StateBehaviour {
public:
    static void Describe(engine::Fields<PlayAudioAnimator>& fields);

    void OnStateEnter(engine::Animator& animator) override;

private:
    std::string m_audioId;
};

}  // namespace kinfolds::presentation
