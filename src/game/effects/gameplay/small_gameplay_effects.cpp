/*
 * Gathers small components that mostly act when their object is enabled, putting a reused object
 * back into a known look or starting a short effect. Three do more: one watches the screen edges
 * every frame, one picks a level's goal and shares its colour with the score keeper, and one runs
 * a delayed shrink. Links to the scene's manager and to other components are checked before use,
 * so a missing one skips that step.
 */
#include "game/effects/gameplay/small_gameplay_effects.h"

#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/movers/world_movers.h"
#include "game/effects/scene_links.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"

REGISTER_COMPONENT(AnimatorResetter);
REGISTER_COMPONENT(ColorAgnosticCandyOnEnableRestoreOpacity);
REGISTER_COMPONENT(GoldBagOnEnableParticles);
REGISTER_COMPONENT(OnDelayScaleImage);
REGISTER_CALLABLE(OnDelayScaleImage, ResetScale);

namespace {

// Lower case, because ChangeDooberColor lowers its input before searching. The order must match
// the sprites array there, as the index found here picks the sprite.
constexpr std::array<std::string_view, 6> GoalColors = {"blue", "green", "orange", "purple", "red", "yellow"};

} // namespace

namespace Tarv::BQY {

REGISTER_COMPONENT(DistanceFromScreenBounds);
REGISTER_COMPONENT(VavuzGemGoalController);
REGISTER_CALLABLE(VavuzGemGoalController, ChangeDooberColor);
REGISTER_CALLABLE(VavuzGemGoalController, ChangeToRandomDooberColor);
REGISTER_COMPONENT(BoostFormationGlow);

void DistanceFromScreenBounds::Update() {
    if (!mainCamera)
        mainCamera = Camera::Main();
    if (!mainCamera)
        return;
    // The position is tested as a point, without the object's size. On a screen 1920 wide with a
    // distance of 1, x = 1921 still counts as inside and 1922 as out.
    const Vector3 point = mainCamera->WorldToScreenPoint(transform->Position());
    const float d = deactivationDistance;
    const bool isOut = point.x < -d || point.x > static_cast<float>(Screen::Width()) + d || point.y < -d ||
                       point.y > static_cast<float>(Screen::Height()) + d;
    if (!isOut)
        return;
    // The effect takes its position from this object before it is switched off.
    if (!_string.empty())
        Velvorn::Game::Common::SpawnPooled(_string, transform->Position());
    sceneObject->SetActive(false);
}

void VavuzGemGoalController::Start() {
    CallAfter(0.1, [this] { ChangeToRandomDooberColor(); });
}

void VavuzGemGoalController::ChangeDooberColor(const std::string& candyColor) {
    const std::string color = ToLower(candyColor);
    const std::array<Ref<Sprite>, 6> sprites = {BlueSprite,   GreenSprite, OrangeSprite,
                                                PurpleSprite, RedSprite,   YellowSprite};
    const auto found = std::ranges::find(GoalColors, color);
    // An unknown name leaves the image showing its previous sprite.
    if (found == GoalColors.end()) {
        Log::Warning("Unknown color: {0}", color);
        return;
    }
    if (CandyImageRef)
        CandyImageRef->sprite = sprites.at(static_cast<size_t>(found - GoalColors.begin()));
}

void VavuzGemGoalController::ChangeToRandomDooberColor() {
    const std::string color(GoalColors.at(static_cast<size_t>(Random::Range(0, Count(GoalColors)))));
    ChangeDooberColor(color);
    if (const auto manager = Effects::SceneManager(); manager && manager->vavuzScoreKeeper)
        manager->vavuzScoreKeeper->GoalColorString1 = color;
    // The upper bound is excluded, as the colour draw above also relies on, so the label reads x25
    // to x30.
    const int count = Random::Range(25, 31);
    if (const Ref<Label> label = textGameobject ? textGameobject->GetComponent<Label>() : nullptr)
        label->SetText(Format("x{0}", count));
}

// Runs from both Awake and OnEnable, so a tint or sorting order changed while the object was in
// use is set back the next time it is enabled.
void BoostFormationGlow::Apply() {
    if (!glowRenderer)
        return;
    glowRenderer->color = GlowColor;
    glowRenderer->sortingOrder = GlowSortingOrder;
}

} // namespace Tarv::BQY

void AnimatorResetter::Awake() {
    // The engine's animator always puts back what it changed when it is disabled.
    animator = GetComponent<Animator>();
}

void AnimatorResetter::OnEnable() {
    if (!animator)
        return;
    // The step of 0 lets no time pass between rebinding and playing. The state name must match one
    // in the animator's controller.
    animator->Rebind();
    animator->Advance(0);
    animator->Play("New State");
}

void ColorAgnosticCandyOnEnableRestoreOpacity::Awake() {
    Effects::FindIfUnset(spriteRenderer, *this);
}

void ColorAgnosticCandyOnEnableRestoreOpacity::OnEnable() {
    if (spriteRenderer)
        spriteRenderer->color.a = 1;
}

void GoldBagOnEnableParticles::OnEnable() {
    const auto manager = Effects::SceneManager();
    if (manager && manager->dooberManagerUISpace)
        manager->dooberManagerUISpace->SpawnTextEffectAtPosition(sceneObject, "", nullptr, "FireworksUI_2xScale",
                                                                 "FireworksUI_2xScale", "");
}

void OnDelayScaleImage::Awake() {
    // The target may be another object, but the animator held off is the one on this object.
    if (!targetRectTransform)
        targetRectTransform = transform;
    animator = GetComponent<Animator>();
}

void OnDelayScaleImage::OnEnable() {
    if (!targetRectTransform)
        return;
    // The call is named so that ResetScale can cancel it; otherwise an object disabled during the
    // delay would still start shrinking.
    if (initialDelay > 0)
        CallAfter(initialDelay, [this] { StartScaling(); }, {.name = "StartScaling"});
    else
        StartScaling();
}

void OnDelayScaleImage::ResetScale() {
    DelayedCalls::Cancel(this, "StartScaling");
    scaleCoroutine.Stop();
    // Only an animator that was on before the shrink is switched on again. Clearing the flag makes
    // a second call, such as OnDisable after a manual reset, leave the animator alone.
    if (animator && animatorWasEnabled)
        animator->SetEnabled(true);
    animatorWasEnabled = false;
}

void OnDelayScaleImage::StartScaling() {
    if (!targetRectTransform)
        return;
    if (animator) {
        // Read before switching off. A second start without ResetScale in between would record
        // false, and the animator would then stay off.
        animatorWasEnabled = animator->IsEnabled();
        animator->SetEnabled(false);
    }
    RestartRoutine(scaleCoroutine, ScaleDown());
}

Routine OnDelayScaleImage::ScaleDown() {
    const Vector3 start = targetRectTransform->LocalScale();
    for (float elapsed = 0; elapsed < durationModifier;) {
        elapsed += Time::UnscaledDelta();
        const float share = elapsed / durationModifier;
        // Squaring makes the shrink start slowly and speed up: halfway through, p is 0.25 and the
        // element still has 75% of its starting scale. The cap stops a long last frame from
        // turning the scale negative.
        const float p = std::min(share * share, 1.f);
        targetRectTransform->SetLocalScale(start * (1 - p));
        co_await NextFrame();
    }
    // Needed when durationModifier is 0 or less: the loop is then skipped, and the element
    // vanishes at once.
    targetRectTransform->SetLocalScale(Vector3(0));
}
