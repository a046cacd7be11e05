/*
 * Converts between linear gain and decibels, and lets groups of sources take their gain from a
 * named volume. A group looks its volume up at each call, so a changed parameter is heard from the
 * next frame's voices on.
 */
#include "engine/audio/audio_mixer.h"

#include "engine/base/format.h"
#include "engine/data/content.h"
#include "engine/data/serialise.h"

namespace Engine {

REGISTER_ASSET(AudioMixer);
REGISTER_ASSET(AudioMixerGroup);

float GainToDecibels(float gain) {
    return gain > 0 ? std::max(20 * std::log10(gain), SilenceDecibels) : SilenceDecibels;
}

float DecibelsToGain(float decibels) {
    // The floor is exact silence: -80 gives 0, not 0.0001, while -20 gives 0.1.
    return decibels > SilenceDecibels ? std::pow(10.0f, decibels / 20) : 0;
}

bool AudioMixer::SetFloat(const std::string& parameter, float decibels) {
    const auto found = parameters.find(parameter);
    if (found != parameters.end())
        found->second = decibels;
    return found != parameters.end();
}

std::optional<float> AudioMixer::GetFloat(const std::string& parameter) const {
    const auto found = parameters.find(parameter);
    return found == parameters.end() ? std::nullopt : std::optional(found->second);
}

void AudioMixerGroup::OnLoaded() {
    // Checked at load, so Gain can use the mixer without a null check.
    if (!audioMixer || !audioMixer->GetFloat(volumeParameter))
        throw ContentError(Format("The mixer of the group {0} has no parameter \"{1}\"", name, volumeParameter));
}

float AudioMixerGroup::Gain() const {
    return DecibelsToGain(audioMixer->GetFloat(volumeParameter).value_or(0));
}

} // namespace Engine
