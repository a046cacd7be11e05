#pragma once

#include "game/core/prelude.h"

namespace Velvorn::Game::Common::ListShuffle {

/// From the end, on a generator of its own.
template <class T>
void Shuffle(std::vector<T>& list) {
    static SeededRandom generator;
    for (int remaining = Count(list); remaining > 1; --remaining)
        std::swap(list[generator.Next(remaining)], list[remaining - 1]);
}

} // namespace Velvorn::Game::Common::ListShuffle
