/*
 * Loads banks of rendered sounds, and lends them to the shared AudioMixer between a controller's
 * Awake and OnDestroy. Both walk the same banks, because the mixer finds a sound to remove by its
 * pointer and not by its id.
 */
#include "engine/audio/audio_controller.h"

#include "base/format.h"
#include "engine/assets/fields.h"

namespace kinfolds::engine {

std::shared_ptr<Asset> SoundBank::Load(const std::string& address, const Path&) {
    const auto bank = std::make_shared<SoundBank>();
    // The bank "a/b.sounds" has its sound "c" in "a/b/c.wav".
    const std::string folder = Path(address).replace_extension();
    const Node sounds = Assets::Document(address).Require("sounds");
    for (const auto& [id, node] : sounds.Entries()) {
        node.AllowOnly({"category", "volume", "loop", "voices"});
        const auto file = Assets::Locate(Format("{0}/{1}.wav", folder, id));
        if (!file) node.Fail(Format("the sound '{0}' has not been rendered", id));
        // MeasureSound throws for a file that it cannot read, so one bad sound fails the whole
        // bank.
        bank->sounds.push_back(
            std::make_shared<Sound>(Sound{id, node.Get<std::string>("category", "SFX"), node.Get("volume", 1.0f),
                                          node.Get("loop", false), *file, MeasureSound(*file)}));
    }
    return bank;
}

void AudioController::Describe(Fields<AudioController>& fields) {
    fields.Optional("banks", &AudioController::m_banks);
    fields.Operation("PlaySound", &AudioController::PlaySound);
}

void AudioController::Awake() {
    for (const auto& bank : m_banks) {
        for (const auto& sound : bank->sounds) {
            AudioMixer::Instance().AddSound(sound);
        }
    }
}

void AudioController::OnDestroy() {
    for (const auto& bank : m_banks) {
        for (const auto& sound : bank->sounds) {
            // Takes out one entry a call, so a bank that two controllers share stays playable
            // until the second is destroyed.
            AudioMixer::Instance().RemoveSound(sound);
        }
    }
}

}  // namespace kinfolds::engine
