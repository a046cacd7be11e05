#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// The server clock's count of fixed steps.
int64_t CurrentGameTick();

/// Remembers a computed value for a number of game ticks.
template <class T>
class FrameCache {
public:
    explicit FrameCache(int64_t validityDuration = 1) : ValidityDuration(validityDuration) {}

    /// Empty when nothing is stored, or it has expired.
    std::optional<T> TryGet() const {
        return cachedValue && CurrentGameTick() - lastTick < ValidityDuration ? cachedValue : std::nullopt;
    }
    void Set(T value) {
        cachedValue.emplace(std::move(value));
        lastTick = CurrentGameTick();
    }
    void Clear() { cachedValue.reset(); }

    T GetCachedValue(const std::function<T()>& calculateValue) {
        if (std::optional<T> value = TryGet())
            return std::move(*value);
        Set(calculateValue());
        return *cachedValue;
    }
    static T GetCachedValue(FrameCache* cache, const std::function<T()>& calculateValue) {
        return cache ? cache->GetCachedValue(calculateValue) : calculateValue();
    }

    int64_t ValidityDuration;

private:
    std::optional<T> cachedValue;
    int64_t lastTick = -1;
};

} // namespace Tarv
