/*
 * Builds requests, decides when two are the same, and queues them without repeats. Equality and
 * hash together make a request the key of both containers in HapticRequestManager: the set of
 * waiting requests and the map of last delivery times. A request passes two filters, one against a
 * waiting equal when it is queued and one against the time window when it is processed.
 */
#include "game/sound/haptic_request.h"

#include "engine/base/maths.h"
#include "engine/base/time.h"
#include "game/core/prelude.h"

#include <bit>

namespace Tarv {

namespace {

using RequestType = HapticEffect::RequestType;

bool SameEffect(const HapticEffect& a, const HapticEffect& b) {
    if (a.Type != b.Type || a.FallbackPreset != b.FallbackPreset)
        return false;
    const bool sameFeel = Approximately(a.Amplitude, b.Amplitude) && Approximately(a.Frequency, b.Frequency);
    switch (a.Type) {
    case RequestType::Preset: return a.Preset == b.Preset;
    case RequestType::Constant: return sameFeel && Approximately(a.Duration, b.Duration);
    case RequestType::Emphasis: return sameFeel;
    case RequestType::Clip: return a.Clip == b.Clip;
    default: return false;
    }
}

// The hashes are meant to wrap.
uint32_t Combine(uint32_t hash, uint32_t part) {
    return hash * 31 + part;
}

uint32_t HashOf(float value) {
    // Zero and negative zero compare equal but differ in their bits, so both hash to 0.
    return value == 0 ? 0 : std::bit_cast<uint32_t>(value);
}

uint32_t HashOf(const HapticEffect& effect) {
    // Fields the type does not use are hashed as well, although SameEffect skips them, so they
    // must stay at the defaults that the factories leave.
    const uint32_t parts[] = {static_cast<uint32_t>(effect.Preset),
                              HashOf(effect.Amplitude),
                              HashOf(effect.Frequency),
                              HashOf(effect.Duration),
                              static_cast<uint32_t>(std::hash<std::string>()(effect.Clip)),
                              static_cast<uint32_t>(effect.FallbackPreset)};
    return std::accumulate(std::begin(parts), std::end(parts), static_cast<uint32_t>(effect.Type), Combine);
}

} // namespace

HapticRequest HapticRequest::PresetRequest(HapticPreset preset, HapticPreset fallback) {
    // The inner braces fill the HapticEffect base, whose members a designated initializer cannot
    // name from the derived type.
    return {{.Type = RequestType::Preset, .Preset = preset, .FallbackPreset = fallback}};
}

HapticRequest HapticRequest::ConstantRequest(float amplitude, float frequency, float duration, HapticPreset fallback) {
    return {{.Type = RequestType::Constant,
             .Amplitude = amplitude,
             .Frequency = frequency,
             .Duration = duration,
             .FallbackPreset = fallback}};
}

HapticRequest HapticRequest::EmphasisRequest(float amplitude, float frequency, HapticPreset fallback) {
    return {
        {.Type = RequestType::Emphasis, .Amplitude = amplitude, .Frequency = frequency, .FallbackPreset = fallback}};
}

HapticRequest HapticRequest::ClipRequest(std::string clip, HapticPreset fallback) {
    return {{.Type = RequestType::Clip, .Clip = std::move(clip), .FallbackPreset = fallback}};
}

HapticRequest HapticRequest::PatternRequest(std::vector<HapticStep> steps) {
    return {{.Type = RequestType::Pattern}, std::move(steps)};
}

bool HapticRequest::operator==(const HapticRequest& other) const {
    if (Type != RequestType::Pattern || other.Type != RequestType::Pattern)
        return SameEffect(*this, other);
    // Patterns of different length are unequal, and the order of the steps counts.
    return std::ranges::equal(Steps, other.Steps, [](const HapticStep& a, const HapticStep& b) {
        return SameEffect(a, b) && Approximately(a.Delay, b.Delay);
    });
}

size_t HapticRequest::Hash::operator()(const HapticRequest& request) const {
    if (request.Type != RequestType::Pattern)
        return HashOf(request);
    // A pattern's own fallback is not compared, so it must not be hashed.
    auto hash = static_cast<uint32_t>(request.Type);
    for (const HapticStep& step : request.Steps)
        hash = Combine(hash, Combine(HashOf(step), HashOf(step.Delay)));
    return hash;
}

void HapticRequestManager::RequestHapticFeedback(const HapticRequest& request) {
    if (_queuedRequests.insert(request).second)
        _pendingRequests.push_back(request);
}

void HapticRequestManager::ProcessPendingRequests(const std::function<void(const HapticRequest&)>& onHapticFeedback) {
    while (!_pendingRequests.empty()) {
        const HapticRequest request = std::move(_pendingRequests.front());
        _pendingRequests.pop_front();
        // The request leaves the set before delivery, so the callback can queue an equal one
        // again; this same loop would then take it up.
        _queuedRequests.erase(request);
        if (ShouldTriggerHaptic(request)) {
            // Stored before the callback and only for delivered requests, so dropped ones do not
            // prolong the window: with 0.1, equal requests processed at 0, 0.06 and 0.12 play at 0
            // and 0.12.
            _lastTriggerTimes[request] = Time::UnscaledNow();
            onHapticFeedback(request);
        }
    }
}

bool HapticRequestManager::ShouldTriggerHaptic(const HapticRequest& request) const {
    const auto last = _lastTriggerTimes.find(request);
    return last == _lastTriggerTimes.end() ||
           static_cast<float>(Time::UnscaledNow() - last->second) >= _deduplicationWindow;
}

void HapticRequestManager::ClearPendingRequests() {
    // Both must be emptied together, since an entry left in the set would make
    // RequestHapticFeedback refuse that request from then on.
    _pendingRequests.clear();
    _queuedRequests.clear();
}

void HapticRequestManager::SetDeduplicationWindow(float seconds) {
    _deduplicationWindow = std::max(seconds, ShortestWindow);
}

} // namespace Tarv
