#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class LayoutGroup;
} // namespace Engine

namespace _Tarv {

/// After a purchase from a chain of offers, the first one leaves, the rest move up, and a waiting one grows in.
class ProgressiveShopAnimator : public Component {
public:
    void OnEnable() override;
    void AnimatePurchaseSequence();
    /// Pads the row with a filler.
    void CreateEmpty();
    bool IsAnimating() const { return isAnimating; }

    Ref<RectTransform> content;
    Ref<LayoutGroup> layoutGroup;
    Ref<SceneObject> arrow;
    Ref<Template> emptyElementPrefab;
    float outDuration = 0.5f;
    float moveDuration = 0.5f;
    float inDuration = 0.5f;
    FIELDS(content, layoutGroup, arrow, emptyElementPrefab, outDuration, moveDuration, inDuration)

private:
    void JoinScaleAndFade(Sequence sequence, Ref<Transform> item, float to, float seconds);
    void Finish(Ref<SceneObject> bought);
    void PadRow();

    bool isAnimating = false;
};

} // namespace _Tarv
