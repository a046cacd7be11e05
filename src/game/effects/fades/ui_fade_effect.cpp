/*
 * Fades images one after another in the order a pattern writes down. A pattern function only fills
 * a Score with image indices and directions; PlayPattern then plays that list, waiting for one
 * fade to end before the next begins. The alphas recorded in Awake are the shared state: they give
 * the row's length, the level a fade in ends at and what StopAllPatterns restores. The images list
 * must therefore not become shorter after Awake.
 */
#include "game/effects/fades/ui_fade_effect.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/effects/effect_helpers.h"

#include <algorithm>
#include <numeric>

REGISTER_COMPONENT(UIFadeEffect);
REGISTER_CALLABLE(UIFadeEffect, StopAllPatterns);

namespace {

/// The fades of one pattern, in order, for a row of `count` images.
struct Score {
    struct Fade {
        int image;
        bool isIn;
    };

    void Out(int image) { fades.push_back({image, false}); }
    void In(int image) { fades.push_back({image, true}); }

    int count;
    std::vector<Fade> fades;
};

/// 0 to `count` - 1, sorted by a key drawn for each.
std::vector<int> OrderByKeys(int count, const std::function<int()>& drawKey) {
    // Keys are drawn before sorting, one per index, so comparisons stay consistent. Ties keep
    // index order: keys 5, 2, 5 give 1, 0, 2.
    std::vector<int> keys(count), order(count);
    std::ranges::generate(keys, drawKey);
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](int index) { return keys[index]; });
    return order;
}

void FadeInAndOut(Score& score) {
    for (int i = 0; i < score.count; ++i) {
        score.Out(i);
        score.In(i);
    }
}

void PingPongFade(Score& score) {
    for (int i = 0; i < score.count; ++i)
        score.Out(i);
    for (int i = score.count - 2; i >= 0; --i)
        score.In(i);
}

void ChaseFade(Score& score) {
    for (int i = 0; i < score.count; ++i)
        score.Out(i);
    for (int i = 0; i < score.count; ++i)
        score.In(i);
}

void FlickerAllFade(Score& score) {
    for (int round = 0; round < 5; ++round)
        ChaseFade(score);
}

void ExpandingRingFade(Score& score) {
    // With five images the order is 2, 3, 1, 4: the loop ends as soon as either side runs off the
    // row.
    for (int left = score.count / 2, right = left + 1; left >= 0 && right < score.count; --left, ++right) {
        score.Out(left);
        score.Out(right);
    }
}

void FlipFlopFade(Score& score) {
    for (int i = 0; i < score.count; i += 2)
        score.Out(i);
    for (int i = 1; i < score.count; i += 2)
        score.In(i);
}

void OuterInFade(Score& score) {
    for (int left = 0, right = score.count - 1; right >= left; ++left, --right) {
        score.Out(left);
        score.Out(right);
    }
    for (int i = score.count - 1; i >= 0; --i)
        score.In(i);
}

void RandomFade(Score& score) {
    for (const int i : OrderByKeys(score.count, [&] { return Random::Range(0, score.count); })) {
        score.Out(i);
        score.In(i);
    }
}

constexpr auto HeartbeatFade = FadeInAndOut, UniformFade = FadeInAndOut, PulseFade = FadeInAndOut;
// Position matters: PlayAllPatterns opens with entry 0 and shuffles entries 1 to 10.
constexpr std::array Patterns{FadeInAndOut, PingPongFade, HeartbeatFade, FlickerAllFade, ChaseFade, ExpandingRingFade,
                              FlipFlopFade, UniformFade,  PulseFade,     OuterInFade,    RandomFade};

} // namespace

void UIFadeEffect::Awake() {
    for (const auto& image : images)
        originalAlphas.push_back(Effects::AlphaOf(image));
}

Routine UIFadeEffect::PlayAllPatterns() {
    SeededRandom random;
    co_await PlayPattern(0);
    while (loopPatterns) {
        // The order holds 0 to 9, so the + 1 below skips the opening pattern. Clearing
        // loopPatterns takes effect only after the whole round.
        for (const int other : OrderByKeys(Patterns.size() - 1, [&] { return random.Next(); })) {
            co_await PlayPattern(other + 1);
            co_await Seconds(1);
        }
    }
}

void UIFadeEffect::StopAllPatterns() {
    // Routines stop first, or a running fade could overwrite a restored alpha.
    StopAllRoutines();
    for (size_t i = 0; i < originalAlphas.size(); ++i)
        Effects::SetAlpha(images.at(i), originalAlphas[i]);
}

Routine UIFadeEffect::PlayPattern(int pattern) {
    Score score{static_cast<int>(originalAlphas.size()), {}};
    Patterns.at(pattern)(score);
    for (const auto [index, isIn] : score.fades) {
        const Ref<Image> image = images.at(index);
        // A fade out starts from the current alpha, since an earlier pattern may have left the
        // image clear.
        co_await Effects::FadeAlpha(image, isIn ? 0 : Effects::AlphaOf(image), isIn ? originalAlphas[index] : 0,
                                    fadeDuration);
    }
}
