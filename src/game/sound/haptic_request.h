#pragma once

#include "services/device/haptics.h"

#include <deque>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tarv {

using Services::HapticPreset;

/// One vibration. Fields that its type does not use are zero.
struct HapticEffect {
    enum class RequestType { Preset, Constant, Emphasis, Clip, Pattern };

    RequestType Type{};
    HapticPreset Preset{};
    float Amplitude = 0;
    float Frequency = 0;
    float Duration = 0;
    std::string Clip;
    HapticPreset FallbackPreset{}; ///< For a device that cannot play the effect itself.
};

/// A vibration, or a timed pattern of them.
struct HapticRequest : HapticEffect {
    struct HapticStep : HapticEffect {
        float Delay = 0; ///< Real seconds after the step before.
    };

    struct Hash {
        size_t operator()(const HapticRequest& request) const;
    };

    static HapticRequest PresetRequest(HapticPreset preset, HapticPreset fallback = HapticPreset::None);
    static HapticRequest ConstantRequest(float amplitude, float frequency, float duration,
                                         HapticPreset fallback = HapticPreset::HeavyImpact);
    static HapticRequest EmphasisRequest(float amplitude, float frequency,
                                         HapticPreset fallback = HapticPreset::MediumImpact);
    static HapticRequest ClipRequest(std::string clip, HapticPreset fallback = HapticPreset::MediumImpact);
    static HapticRequest PatternRequest(std::vector<HapticStep> steps);

    /// Compares only what the type uses.
    bool operator==(const HapticRequest& other) const;

    std::vector<HapticStep> Steps;
};

/// Queues requests, and drops those that equal one that is waiting or was only just delivered.
class HapticRequestManager {
public:
    static constexpr float ShortestWindow = 0.01f;

    void RequestHapticFeedback(const HapticRequest& request);
    void ProcessPendingRequests(const std::function<void(const HapticRequest&)>& onHapticFeedback);
    bool ShouldTriggerHaptic(const HapticRequest& request) const;
    void ClearPendingRequests();
    void SetDeduplicationWindow(float seconds);

private:
    std::unordered_map<HapticRequest, double, HapticRequest::Hash> _lastTriggerTimes;
    float _deduplicationWindow = 0.1f;
    std::deque<HapticRequest> _pendingRequests;
    std::unordered_set<HapticRequest, HapticRequest::Hash> _queuedRequests;
};

} // namespace Tarv
