#pragma once

#include "engine/audio/audio_clip.h"
#include "game/core/prelude.h"

namespace Tarv {

/// The library of sound effects, by id.
class CoreSoundData : public Asset {
    FIELDS(soundEffects, defaultAudioClip)

public:
    struct SoundClip {
        FIELDS(clip)

        Ref<AudioClip> clip;
    };

    struct SoundEffect {
        FIELDS(id, clip, additionalClips, pitchVariation, pitchModifier, pitchVariationEnabled, pitchModifierEnabled,
               playOnceEnabled)

        Ref<AudioClip> GetRandomClip() const;
        float GetCombinedPitch() const;

        std::string id;
        Ref<AudioClip> clip;
        std::vector<SoundClip> additionalClips;
        float pitchVariation = 0.1f; ///< Either way.
        float pitchModifier = 1;
        bool pitchVariationEnabled = false;
        bool pitchModifierEnabled = false;
        bool playOnceEnabled = false; ///< Only one copy sounds at a time.
    };

    struct Choice {
        Ref<AudioClip> clip;
        float pitch = 1;
        bool playOnce = false;
    };

    void OnLoaded() override { BuildSoundEffectMap(); }

    /// Draws a variant and a pitch. An unknown id gets the default clip.
    Choice GetAudioClip(const std::string& id) const;
    /// Call it after changing `soundEffects`. Of two effects with one id, the later counts.
    void BuildSoundEffectMap();
    /// Sorted.
    std::vector<std::string> GetAllSoundIDs() const;
    void SortSoundEffectsAlphabetically();

    std::vector<SoundEffect> soundEffects;
    Ref<AudioClip> defaultAudioClip;

private:
    std::map<std::string, SoundEffect> soundEffectMap;
};

} // namespace Tarv
