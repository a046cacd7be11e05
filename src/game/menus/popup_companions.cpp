/*
 * Puts a tappable overlay behind a popup and animates the popup's opening and closing. The overlay
 * manager holds the one overlay it created, and its other methods do nothing while there is none.
 * The animation controller records the graphics' alphas once, at construction, and scales each
 * fade by them. All tweens and delays here run on unscaled time, so they go on while game time is
 * stopped.
 */
#include "game/menus/popup_companions.h"

#include "engine/render/graphic.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"

namespace Tarv {

REGISTER_COMPONENT(OverlayClickHandler);

namespace {
constexpr float OverlayFadeInSeconds = 0.2f;
}

void OverlayClickHandler::OnPointerClick(PointerEvent&) {
    if (onClick)
        onClick();
}

void PopupOverlayManager::CreateOverlay(Ref<Transform> parent) {
    const Ref<Template> source = UnifiedPopupBehaviourConfig::LoadInstance()->ResolveOverlayPrefab();
    if (!source) {
        Log::Warning("[PopupOverlayManager] No overlay template; {0} opens without one", popup->Name());
        return;
    }
    const Ref<SceneObject> object = Instantiate(source, parent);
    object->name = "Overlay_" + popup->Name();
    object->transform->SetSiblingIndex(popup->transform->SiblingIndex());
    overlay = object->GetOrAddComponent<OverlayClickHandler>();
    overlay->GetRect()->FillParent();
    // `From` makes 0 the starting value, so the alpha rises to what the group has now.
    Tweens::Fade(object->GetOrAddComponent<CanvasGroup>(), 0, OverlayFadeInSeconds).From().SetUnscaled();
}

void PopupOverlayManager::EnableTapToClose(std::function<void()> callback, float delay) {
    if (!overlay)
        return;
    overlay->Initialize(std::move(callback));
    // The callback is set at once, but the handler stays off until `delay` has passed.
    overlay->SetEnabled(false);
    overlay->CallAfter(delay, [handler = overlay] { handler->SetEnabled(true); }, {.timing = Timing::Unscaled});
}

void PopupOverlayManager::FadeOut(float seconds) {
    if (overlay && seconds > 0)
        Tweens::Fade(overlay->GetComponent<CanvasGroup>(), 0, seconds).SetUnscaled();
}

void PopupOverlayManager::Cleanup() {
    if (!overlay)
        return;
    // The callback goes first, so a click that still reaches the handler finds it empty and does
    // nothing. The exchange then clears `overlay`, which makes a second call return early.
    overlay->Initialize(nullptr);
    Destroy(std::exchange(overlay, nullptr)->sceneObject);
}

PopupAnimationController::PopupAnimationController(Ref<RectTransform> container) : container(container) {
    if (!container)
        return;
    for (const Ref<Graphic>& graphic : container->GetComponentsInChildren<Graphic>())
        graphicAlphas.emplace_back(graphic, graphic->color.a);
}

Tween PopupAnimationController::PlayOpeningAnimation(const PopupAnimationSettings& settings) {
    if (!container || settings.duration <= 0)
        return {};
    container->SetLocalScale(settings.startScale);
    for (const auto& [graphic, alpha] : graphicAlphas) {
        // A graphic recorded at 0.5 starts at 0 for a `startAlpha` of 0, and ends at 0.5 for an
        // `endAlpha` of 1.
        if (graphic)
            graphic->color.a = settings.startAlpha * alpha;
    }
    return Play(settings, Ease::OutBack, Ease::OutQuad);
}

Tween PopupAnimationController::PlayClosingAnimation(const PopupAnimationSettings& settings) {
    // No start values are set here, so a popup closed halfway through its opening carries on from
    // its present scale and alpha.
    return container && settings.duration > 0 ? Play(settings, Ease::InBack, Ease::InQuad) : Tween();
}

Tween PopupAnimationController::Play(const PopupAnimationSettings& settings, Ease scaleEase, Ease fadeEase) {
    // Two live sequences would both drive the same scale and alphas, so the old one ends first.
    currentSequence.Kill();
    currentSequence = Tweens::Sequence();
    currentSequence.Append(Tweens::Scale(container, settings.endScale, settings.duration).SetEase(scaleEase));
    for (const auto& [graphic, alpha] : graphicAlphas) {
        if (graphic)
            currentSequence.Join(
                Tweens::Fade(Ref<Renderer>(graphic), settings.endAlpha * alpha, settings.duration).SetEase(fadeEase));
    }
    return currentSequence.SetUnscaled();
}

} // namespace Tarv
