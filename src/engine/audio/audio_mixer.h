#pragma once

#include "engine/data/assets.h"
#include "engine/data/fields.h"

#include <map>
#include <optional>

namespace Engine {

inline constexpr float SilenceDecibels = -80;

/// 1 is 0 dB; 0 is `SilenceDecibels`.
float GainToDecibels(float gain);
float DecibelsToGain(float decibels);

/// Named volumes, in decibels, that groups of sources follow.
class AudioMixer : public Asset {
    FIELDS(parameters)

public:
    /// False if the mixer has no such parameter.
    bool SetFloat(const std::string& parameter, float decibels);
    std::optional<float> GetFloat(const std::string& parameter) const;

    std::map<std::string, float> parameters;
};

/// What a source is routed to.
class AudioMixerGroup : public Asset {
    FIELDS(audioMixer, volumeParameter)

public:
    void OnLoaded() override;
    float Gain() const;

    Ref<AudioMixer> audioMixer;
    std::string volumeParameter;
};

} // namespace Engine
