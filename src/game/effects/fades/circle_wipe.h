#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Canvas;
} // namespace Engine

namespace YourGame::GameplayFeatures {

/// Covers the screen with a growing black circle when it is activated. Once the new level is loaded it uncovers the
/// screen through a growing hole, and deactivates itself. In real time.
class PopupBlackScreenTransitionCircleEffect : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    Task<> WipeToBlack();
    Task<> WipeFromBlack();
    Task<> PerformFullTransition(std::function<void()> midTransitionCallback);
    void HideTransition();
    void SetTransitionDuration(float duration) { transitionDuration = duration; }
    void SetTransitionSizes(float startX, float startY, float endX, float endY);

    /// An inactive copy on `targetCanvas`.
    static Ref<PopupBlackScreenTransitionCircleEffect> CreateInstance(Ref<Canvas> targetCanvas);
    static Task<> PerformOneShot(Ref<Canvas> targetCanvas, std::function<void()> midTransitionCallback, float duration);

    Ref<RectTransform> blackScreen;
    Ref<RectTransform> inverseBlackScreen; ///< The hole.
    float transitionDuration = 0.5f;
    Vector2 startSize{10, 10};
    Vector2 endSize{5000, 5000};
    FIELDS(blackScreen, inverseBlackScreen, transitionDuration, startSize, endSize)

private:
    Task<> OnNewLevelLoaded();
    /// False if it was cut short.
    Task<bool> Grow(Ref<RectTransform> shape);
    void ResetShapes();

    bool isOneShot = false; ///< Its caller runs the wipes.
};

} // namespace YourGame::GameplayFeatures
