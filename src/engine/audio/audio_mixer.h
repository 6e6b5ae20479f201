#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"

namespace kinfolds::engine {

// One sound that can be played by its id.
struct Sound {
    std::string id;
    std::string category = "SFX";
    float volume = 1;
    bool loop = false;
    Path file;
    // In seconds; known without a sound device.
    double length = 0;
};

// One playing of a sound. It may be kept after the sound has ended.
class PlayingSound {
public:
    const Sound& GetSound() const { return *m_sound; }
    bool IsPlaying() const;
    void Stop();

private:
    friend class AudioMixer;

    std::shared_ptr<const Sound> m_sound;
    double m_endTime = 0;
    int m_channel = -1;
    bool m_stopped = false;
};

using PlayingSoundPtr = std::shared_ptr<PlayingSound>;

// Plays sounds by id, each at the volume of its category. What is playing follows the frame clock and not the device,
// so the mixer answers alike with and without one. It is silent until OpenDevice has succeeded.
class AudioMixer {
public:
    static AudioMixer& Instance();
    ~AudioMixer();

    // False, after one line in the log, when there is no usable device.
    bool OpenDevice();
    void CloseDevice();
    // For the time that the window is minimised.
    void SetMuted(bool muted);

    // AudioController adds and removes its sounds. Of two with one id, the later one plays.
    void AddSound(std::shared_ptr<const Sound> sound);
    void RemoveSound(const std::shared_ptr<const Sound>& sound);
    // Whether any controller is there.
    bool HasSounds() const { return !m_sounds.empty(); }

    // Null, after a warning, for an unknown id.
    PlayingSoundPtr Play(std::string_view id);
    // These two replace the music or ambience before them; asking for what is already playing lets it play on.
    PlayingSoundPtr PlayMusic(std::string_view id) { return PlayAlone(id, m_music); }
    PlayingSoundPtr PlayAmbience(std::string_view id) { return PlayAlone(id, m_ambience); }

    // Each tells whether anything was playing.
    bool StopMusic();
    bool StopAmbience();
    bool Stop(std::string_view id);
    void StopAll();

    std::vector<PlayingSoundPtr> GetPlayingInCategory(std::string_view category) const;
    float GetCategoryVolume(std::string_view category) const;
    void SetCategoryVolume(std::string_view category, float volume);

private:
    class Device;
    friend class PlayingSound;

    AudioMixer();
    PlayingSoundPtr PlayAlone(std::string_view id, PlayingSoundPtr& slot);
    float VolumeOf(const Sound& sound) const;
    void ApplyVolumes();

    std::unique_ptr<Device> m_device;
    std::vector<std::shared_ptr<const Sound>> m_sounds;
    std::vector<PlayingSoundPtr> m_playing;
    std::vector<std::pair<std::string, float>> m_categoryVolumes;
    PlayingSoundPtr m_music;
    PlayingSoundPtr m_ambience;
    bool m_muted = false;
};

// The length in seconds of a WAV file. Throws IoException when it cannot be read.
double MeasureSound(const Path& file);

}  // namespace kinfolds::engine
