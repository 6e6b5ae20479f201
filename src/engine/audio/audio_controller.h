#pragma once

#include "engine/assets/assets.h"
#include "engine/audio/audio_mixer.h"

namespace kinfolds::engine {

// The sounds of a ".sounds" file, whose recipes the build has rendered.
class SoundBank : public Asset {
public:
    static std::shared_ptr<Asset> Load(const std::string& address, const Path& file);

    std::vector<std::shared_ptr<const Sound>> sounds;
};

// Makes the sounds of its banks playable through the AudioMixer for as long as it exists.
class AudioController : public Component {
public:
    static void Describe(Fields<AudioController>& fields);

    // Lets timelines and clips play a sound by its id.
    void PlaySound(std::string id) { AudioMixer::Instance().Play(id); }

private:
    void Awake() override;
    void OnDestroy() override;

    std::vector<std::shared_ptr<SoundBank>> m_banks;
};

}  // namespace kinfolds::engine
