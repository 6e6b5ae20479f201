#include "engine/audio/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ranges>

#include "base/console.h"
#include "base/exceptions.h"
#include "base/format.h"
#include "base/frame_time.h"
#include "base/numbers.h"
#include "base/stored_file.h"

namespace kinfolds::engine {

namespace {

bool StopIfPlaying(const PlayingSoundPtr& playing) {
    if (!playing || !playing->IsPlaying()) return false;
    playing->Stop();
    return true;
}

// Without a sound card the system's sound library prints a line of its own for every device that it looks for, where
// the one line that the game is playing without sound says all that matters. The library is the one that SDL loads;
// where it is not installed, there is nothing to quieten.
void DropSoundLibraryLine(const char*, int, const char*, int, const char*, ...) {}

void QuietenSystemSoundLibrary() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    static const bool s_quietened = [] {
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library) return false;
        const auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(library, "snd_lib_error_set_handler"));
        // Kept loaded for the process's life, since the handler is held in it.
        return setHandler && setHandler(&DropSoundLibraryLine) == 0;
    }();
    static_cast<void>(s_quietened);
}

}  // namespace

// The open sound device, with the samples loaded so far.
class AudioMixer::Device {
public:
    Device() { Mix_AllocateChannels(kChannels); }

    ~Device() {
        Mix_HaltChannel(-1);
        m_chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Read as a stored file, so that a pipe or a device in its place is neither waited on nor read.
    static Mix_Chunk* LoadChunk(const Path& file) {
        const auto bytes = ReadCachedFile(file);
        if (!bytes) return nullptr;
        return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    }

    // The channel, or -1 when none is free.
    int Start(const Sound& sound, float volume) {
        Chunk& chunk = m_chunks[sound.file];
        if (!chunk) chunk.reset(LoadChunk(sound.file));
        const int channel = Mix_GroupAvailable(-1);
        if (!chunk || channel < 0) return -1;
        SetVolume(channel, volume);
        return Mix_PlayChannel(channel, chunk.get(), sound.loop ? -1 : 0);
    }

    static void SetVolume(int channel, float volume) {
        Mix_Volume(channel, RoundToInt(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

private:
    static constexpr int kChannels = 32;
    using Chunk = std::unique_ptr<Mix_Chunk, decltype([](Mix_Chunk* chunk) { Mix_FreeChunk(chunk); })>;

    std::map<Path, Chunk> m_chunks;
};

bool PlayingSound::IsPlaying() const {
    return !m_stopped && Time::UnscaledTime() < m_endTime;
}

void PlayingSound::Stop() {
    if (m_channel >= 0) Mix_HaltChannel(m_channel);
    m_channel = -1;
    m_stopped = true;
}

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

AudioMixer& AudioMixer::Instance() {
    static AudioMixer s_instance;
    return s_instance;
}

bool AudioMixer::OpenDevice() {
    if (m_device) return true;
    QuietenSystemSoundLibrary();
    const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!initialised || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Console::Info(Format("Playing without sound: {0}", SDL_GetError()));
        if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_device = std::make_unique<Device>();
    return true;
}

void AudioMixer::CloseDevice() {
    for (const PlayingSoundPtr& playing : m_playing) {
        playing->m_channel = -1;
    }
    m_device.reset();
}

void AudioMixer::SetMuted(bool muted) {
    m_muted = muted;
    ApplyVolumes();
}

void AudioMixer::AddSound(std::shared_ptr<const Sound> sound) {
    m_sounds.push_back(std::move(sound));
}

void AudioMixer::RemoveSound(const std::shared_ptr<const Sound>& sound) {
    if (const auto found = std::ranges::find(m_sounds, sound); found != m_sounds.end()) m_sounds.erase(found);
    if (std::ranges::count(m_sounds, sound) > 0) return;
    for (const PlayingSoundPtr& playing : m_playing) {
        if (playing->m_sound == sound) playing->Stop();
    }
}

PlayingSoundPtr AudioMixer::Play(std::string_view id) {
    const auto found = std::find_if(m_sounds.rbegin(), m_sounds.rend(), [&](auto& sound) { return sound->id == id; });
    if (found == m_sounds.rend()) {
        Console::Warning(Format("There is no sound with the id '{0}'", id));
        return nullptr;
    }
    const Sound& sound = **found;
    auto playing = std::make_shared<PlayingSound>();
    playing->m_sound = *found;
    playing->m_endTime = sound.loop ? std::numeric_limits<double>::max() : Time::UnscaledTime() + sound.length;
    if (m_device) playing->m_channel = m_device->Start(sound, VolumeOf(sound));

    // A channel belongs to one sound at a time, so that stopping an old sound never cuts a new one.
    for (const PlayingSoundPtr& other : m_playing) {
        if (other->m_channel == playing->m_channel || !other->IsPlaying()) other->m_channel = -1;
    }
    std::erase_if(m_playing, [](const PlayingSoundPtr& other) { return !other->IsPlaying(); });
    m_playing.push_back(playing);
    return playing;
}

PlayingSoundPtr AudioMixer::PlayAlone(std::string_view id, PlayingSoundPtr& slot) {
    if (slot && slot->IsPlaying() && slot->GetSound().id == id) return slot;
    StopIfPlaying(slot);
    slot = Play(id);
    return slot;
}

bool AudioMixer::StopMusic() {
    return StopIfPlaying(m_music);
}

bool AudioMixer::StopAmbience() {
    return StopIfPlaying(m_ambience);
}

bool AudioMixer::Stop(std::string_view id) {
    bool stopped = false;
    for (const PlayingSoundPtr& playing : m_playing) {
        if (playing->GetSound().id == id) stopped |= StopIfPlaying(playing);
    }
    return stopped;
}

void AudioMixer::StopAll() {
    for (const PlayingSoundPtr& playing : std::exchange(m_playing, {})) {
        playing->Stop();
    }
}

std::vector<PlayingSoundPtr> AudioMixer::GetPlayingInCategory(std::string_view category) const {
    std::vector<PlayingSoundPtr> found;
    for (const PlayingSoundPtr& playing : m_playing) {
        if (playing->IsPlaying() && playing->GetSound().category == category) found.push_back(playing);
    }
    return found;
}

float AudioMixer::GetCategoryVolume(std::string_view category) const {
    for (const auto& [name, volume] : m_categoryVolumes) {
        if (name == category) return volume;
    }
    return 1;
}

void AudioMixer::SetCategoryVolume(std::string_view category, float volume) {
    std::erase_if(m_categoryVolumes, [&](const auto& entry) { return entry.first == category; });
    m_categoryVolumes.emplace_back(category, volume);
    ApplyVolumes();
}

float AudioMixer::VolumeOf(const Sound& sound) const {
    return m_muted ? 0 : sound.volume * GetCategoryVolume(sound.category);
}

void AudioMixer::ApplyVolumes() {
    for (const PlayingSoundPtr& playing : m_playing) {
        if (playing->m_channel >= 0) Device::SetVolume(playing->m_channel, VolumeOf(playing->GetSound()));
    }
}

namespace {

std::uint32_t LittleEndian(const char* bytes, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    }
    return value;
}

// The length of plain samples, read from the file's chunks without its samples; none for any other kind of file.
std::optional<double> MeasurePlainSamples(const Path& file) {
    constexpr std::uint32_t kPlain = 1;
    std::ifstream in(file, std::ios::binary);
    char riff[12];
    if (!in.read(riff, sizeof riff) || std::string_view(riff, 4) != "RIFF" || std::string_view(riff + 8, 4) != "WAVE")
        return std::nullopt;
    std::optional<std::array<std::uint32_t, 4>> format;  // kind, channels, rate, bits
    char header[8];
    while (in.read(header, sizeof header)) {
        const std::uint32_t size = LittleEndian(header + 4, 4);
        const std::string_view id(header, 4);
        if (id == "data") {
            const auto [kind, channels, rate, bits] = format.value_or(std::array<std::uint32_t, 4>{});
            if (kind != kPlain || channels == 0 || rate == 0 || (bits != 8 && bits != 16 && bits != 32))
                return std::nullopt;
            // A file cut short is left to the decoder.
            if (static_cast<std::uintmax_t>(in.tellg()) + size > std::filesystem::file_size(file)) return std::nullopt;
            // As the decoder counts them: whole frames only.
            const std::uint32_t frame = channels * bits / 8;
            return (size - size % frame) * 8.0 / (static_cast<double>(bits) * channels * rate);
        }
        if (id == "fmt ") {
            char fields[16];
            if (size < sizeof fields || !in.read(fields, sizeof fields)) return std::nullopt;
            format = {LittleEndian(fields, 2), LittleEndian(fields + 2, 2), LittleEndian(fields + 4, 4),
                      LittleEndian(fields + 14, 2)};
            in.seekg(size - sizeof fields + size % 2, std::ios::cur);
        } else {
            in.seekg(size + size % 2, std::ios::cur);
        }
    }
    return std::nullopt;
}

}  // namespace

// Most sounds are plain samples, whose length the file states; only other kinds are decoded to be measured.
double MeasureSound(const Path& file) {
    // Neither the measure nor the decoder may wait on a pipe or a device in the sound's place.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        throw IoException(Format("Cannot read the sound {0}: it is not a plain file", file.string()));
    if (const auto length = MeasurePlainSamples(file)) return *length;
    SDL_AudioSpec format{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &format, &samples, &bytes)) {
        throw IoException(Format("Cannot read the sound {0}: {1}", file.string(), SDL_GetError()));
    }
    SDL_FreeWAV(samples);
    return bytes * 8.0 / (SDL_AUDIO_BITSIZE(format.format) * format.channels * format.freq);
}

}  // namespace kinfolds::engine
