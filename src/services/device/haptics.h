#pragma once

#include "engine/base/enums.h"
#include "services/registry.h"

#include <string>

namespace Services {

ENUM(HapticPreset, None = -1, Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, RigidImpact,
     SoftImpact);

/// The device's vibration motor. Amplitudes and frequencies run from 0 to 1.
class HapticDevice {
public:
    virtual ~HapticDevice() = default;

    virtual bool IsSupported() const = 0;
    virtual void PlayPreset(HapticPreset preset) = 0;
    virtual void PlayConstant(float amplitude, float frequency, float seconds) = 0;
    virtual void PlayEmphasis(float amplitude, float frequency) = 0;
    virtual void PlayClip(const std::string& clipName) = 0;
    virtual void Stop() = 0;

    /// Played in place of an effect that the motor cannot make.
    HapticPreset fallbackPreset = HapticPreset::None;
};

inline HapticDevice& Haptics() {
    return Get<HapticDevice>();
}

} // namespace Services
