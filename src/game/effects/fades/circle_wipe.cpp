/*
 * Runs a two-part screen wipe by growing one of two shapes from the start size to the end size.
 * Normally, enabling the object starts the cover and subscribes to the level-loaded event, whose
 * handler uncovers the screen and switches the object off again. A one-shot copy skips that
 * wiring, and its caller awaits both halves with a callback between them. All the growing goes
 * through one tween helper, which reports whether the tween ran to its end, and disabling the
 * object kills the tweens and drops the subscription.
 */
#include "game/effects/fades/circle_wipe.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

namespace YourGame::GameplayFeatures {

REGISTER_COMPONENT(PopupBlackScreenTransitionCircleEffect);
REGISTER_CALLABLE(PopupBlackScreenTransitionCircleEffect, HideTransition);

void PopupBlackScreenTransitionCircleEffect::OnEnable() {
    ResetShapes();
    // The flag must be set before the object is activated; otherwise the wipe would start here as
    // well as from `PerformOneShot`.
    if (isOneShot)
        return;
    if (const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager())
        manager->onGameboardLevelsNewLevelLoaded.Add(this, [this] { OnNewLevelLoaded(); });
    WipeToBlack();
}

void PopupBlackScreenTransitionCircleEffect::OnDisable() {
    if (const auto manager = Effects::SceneManager())
        manager->onGameboardLevelsNewLevelLoaded.RemoveAll(this);
    ResetShapes();
}

Task<> PopupBlackScreenTransitionCircleEffect::WipeToBlack() {
    if (!blackScreen) {
        Log::Error("PopupBlackScreenTransitionCircleEffect: blackScreen is not assigned!");
        co_return;
    }
    // A wipe that was cut short ends here, so listeners hear of full black only when the shape has
    // reached its end size.
    if (!co_await Grow(blackScreen))
        co_return;
    Log::Info("🖤 PopupBlackScreenTransitionCircleEffect: Black screen transition fully faded to black!");
    if (const auto manager = Effects::SceneManager())
        manager->onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Invoke();
}

Task<> PopupBlackScreenTransitionCircleEffect::WipeFromBlack() {
    if (!inverseBlackScreen) {
        Log::Error("PopupBlackScreenTransitionCircleEffect: inverseBlackScreen is not assigned!");
        co_return;
    }
    // Takes the full black shape away before the one with the hole appears; left active, it would
    // go on covering the screen behind the hole.
    HideTransition();
    if (co_await Grow(inverseBlackScreen))
        HideTransition();
}

// `WipeToBlack` returns no result, so the callback and the second wipe run even if the first was
// cut short or its shape is not set. An empty callback is skipped.
Task<> PopupBlackScreenTransitionCircleEffect::PerformFullTransition(std::function<void()> midTransitionCallback) {
    co_await WipeToBlack();
    if (midTransitionCallback)
        midTransitionCallback();
    co_await WipeFromBlack();
}

void PopupBlackScreenTransitionCircleEffect::HideTransition() {
    for (const auto& shape : {blackScreen, inverseBlackScreen}) {
        if (shape)
            shape->sceneObject->SetActive(false);
    }
}

void PopupBlackScreenTransitionCircleEffect::SetTransitionSizes(float startX, float startY, float endX, float endY) {
    startSize = {startX, startY};
    endSize = {endX, endY};
}

Ref<PopupBlackScreenTransitionCircleEffect>
PopupBlackScreenTransitionCircleEffect::CreateInstance(Ref<Canvas> targetCanvas) {
    const auto source = Assets::Find<Template>("PopupBlackScreenTransitionCircleEffect");
    if (!source) {
        Log::Error("PopupBlackScreenTransitionCircleEffect prefab not found in Resources folder!");
        return nullptr;
    }
    // Created inactive so that the caller can set fields before `OnEnable` runs.
    return Instantiate(source, {.parent = targetCanvas->transform, .active = false})
        ->GetComponent<PopupBlackScreenTransitionCircleEffect>();
}

Task<> PopupBlackScreenTransitionCircleEffect::PerformOneShot(Ref<Canvas> targetCanvas,
                                                              std::function<void()> midTransitionCallback,
                                                              float duration) {
    const auto wipe = CreateInstance(targetCanvas);
    if (!wipe)
        co_return;
    // Removes the copy however the coroutine ends. It holds the scene object itself, so it does
    // not have to go through the component at that point.
    const Finally remove([object = wipe->sceneObject] { Destroy(object); });
    wipe->isOneShot = true;
    wipe->transitionDuration = duration;
    wipe->sceneObject->SetActive(true);
    co_await wipe->PerformFullTransition(std::move(midTransitionCallback));
}

Task<> PopupBlackScreenTransitionCircleEffect::OnNewLevelLoaded() {
    Effects::SetActive(Effects::Registered("CanvasGameboardLevelsMainMenu"), false);
    co_await WipeFromBlack();
    // Deactivating runs `OnDisable`, which unsubscribes and resets the sizes for the next
    // activation.
    Effects::SetActive(sceneObject, false);
}

Task<bool> PopupBlackScreenTransitionCircleEffect::Grow(Ref<RectTransform> shape) {
    // Two tweens on one shape would fight over its size, so an earlier one is killed first.
    // Unscaled time keeps the wipe moving while the game is paused.
    Tweens::Kill(shape);
    shape->sceneObject->SetActive(true);
    shape->SetSizeDelta(startSize);
    bool hasCompleted = false;
    // The completion callback alone sets the flag, so a killed tween leaves it false. The flag
    // lives in the coroutine's frame, which lasts through the await.
    co_await Tweens::Size(shape, endSize, transitionDuration).SetUnscaled().OnComplete(this, [&] {
        hasCompleted = true;
    });
    co_return hasCompleted;
}

void PopupBlackScreenTransitionCircleEffect::ResetShapes() {
    for (const auto& shape : {blackScreen, inverseBlackScreen}) {
        if (!shape)
            continue;
        Tweens::Kill(shape);
        shape->SetSizeDelta(startSize);
    }
}

} // namespace YourGame::GameplayFeatures
