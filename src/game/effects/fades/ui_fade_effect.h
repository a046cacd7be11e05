#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Image;
} // namespace Engine

/// Decorative patterns that fade a row of images, one image at a time.
class UIFadeEffect : public Component {
public:
    void Awake() override;
    void OnDisable() override { StopAllPatterns(); }

    /// The first pattern; then, with `loopPatterns`, the other ten in ever new orders. Start it on this component.
    Routine PlayAllPatterns();
    void StopAllPatterns();

    std::vector<Ref<Image>> images;
    float fadeDuration = 1;
    bool loopPatterns = true;
    FIELDS(images, fadeDuration, loopPatterns)

private:
    Routine PlayPattern(int pattern);

    std::vector<float> originalAlphas;
};
