/*
 * Picks the clip and pitch for a sound id. Lookups go through soundEffectMap, a copy of
 * soundEffects keyed by id, so edits to the list show up only after BuildSoundEffectMap has run
 * again.
 */
#include "game/sound/core_sound_data.h"

#include "engine/base/random.h"
#include "engine/data/serialise.h"

namespace Tarv {

REGISTER_ASSET(CoreSoundData);

Ref<AudioClip> CoreSoundData::SoundEffect::GetRandomClip() const {
    const int mainClips = clip ? 1 : 0;
    const int candidates = mainClips + static_cast<int>(additionalClips.size());
    // Without this check an effect with no clips would index an empty vector.
    if (candidates == 0)
        return nullptr;
    const int drawn = Random::Range(0, candidates);
    // With a main clip and two extras, 0 draws the main clip and 1 or 2 draw extras 0 or 1;
    // without a main clip, 0 draws extra 0.
    return drawn < mainClips ? clip : additionalClips[drawn - mainClips].clip;
}

float CoreSoundData::SoundEffect::GetCombinedPitch() const {
    const float offset = pitchVariationEnabled ? Random::Range(-pitchVariation, pitchVariation) : 0;
    // The variation is added, not multiplied: modifier 1.2 with variation 0.1 gives 1.1 to 1.3.
    // With both switched off the pitch is 1.
    return offset + (pitchModifierEnabled ? pitchModifier : 1);
}

CoreSoundData::Choice CoreSoundData::GetAudioClip(const std::string& id) const {
    const auto found = soundEffectMap.find(id);
    if (found == soundEffectMap.end())
        return {defaultAudioClip};
    const SoundEffect& effect = found->second;
    const float pitch = effect.GetCombinedPitch();
    return {effect.GetRandomClip(), pitch, effect.playOnceEnabled};
}

void CoreSoundData::BuildSoundEffectMap() {
    soundEffectMap.clear();
    for (const SoundEffect& effect : soundEffects)
        soundEffectMap[effect.id] = effect;
}

std::vector<std::string> CoreSoundData::GetAllSoundIDs() const {
    std::vector<std::string> ids;
    for (const auto& [id, effect] : soundEffectMap)
        ids.push_back(id);
    return ids;
}

void CoreSoundData::SortSoundEffectsAlphabetically() {
    // Being stable, the sort keeps effects that share an id in their order, so the same one still
    // wins in the map.
    std::ranges::stable_sort(soundEffects, {}, &SoundEffect::id);
}

} // namespace Tarv
