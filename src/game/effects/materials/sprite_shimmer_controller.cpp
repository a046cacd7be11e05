/*
 * Moves the band by writing one shader offset per frame from a coroutine. Start finds the
 * component to draw on, gives it a copied material and parks the band; without that copy the
 * methods that write to the material do nothing. The PlayShimmer forms store their arguments in
 * fields, push the fields to the copy and start a sweep, while the animation-only forms leave the
 * other shader properties as they are. A new play first stops the one before, so at most one sweep
 * runs.
 */
#include "game/effects/materials/sprite_shimmer_controller.h"

#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/ui/selectable.h"

REGISTER_COMPONENT(SpriteShimmerController);
REGISTER_COMPONENT(ShimmerExample);
REGISTER_CALLABLE(SpriteShimmerController, StopShimmer);
// Content calls the forms without arguments.
AT_STARTUP(::Engine::Callable::Register(::Engine::Callable::Describe<SpriteShimmerController>(
    "PlayShimmer", static_cast<void (SpriteShimmerController::*)()>(&SpriteShimmerController::PlayShimmer))));
// The cast picks the overload without parameters; the bare name would be ambiguous between the
// forms.
AT_STARTUP(::Engine::Callable::Register(::Engine::Callable::Describe<SpriteShimmerController>(
    "PlayShimmerAnimationOnly",
    static_cast<void (SpriteShimmerController::*)()>(&SpriteShimmerController::PlayShimmerAnimationOnly))));

void SpriteShimmerController::Start() {
    started = true;
    FindTarget();
    StopShimmer();
    if (playShimmerOnStart || (playShimmerIfThisGameObjectIsActive && playShimmerIfThisGameObjectIsActive->IsActive()))
        PlaySoon();
}

// Before Start has made the material copy, this only hooks up the button. Later enablings also
// park the band and, if asked, play again.
void SpriteShimmerController::OnEnable() {
    if (materialInstance) {
        StopShimmer();
        if (playShimmerOnEnable)
            PlaySoon();
    }
    if (listenToButton && shimmerButton)
        shimmerButton->onClick.Add(this, [this] { PlayShimmer(); });
}

// Undoes what OnEnable added. Otherwise each enabling would add one more listener, and a single
// click would start the shimmer several times.
void SpriteShimmerController::OnDisable() {
    if (listenToButton && shimmerButton)
        shimmerButton->onClick.RemoveAll(this);
}

// The copy was made in FindTarget for this component alone, so it is released here; the material
// it was copied from is not touched.
void SpriteShimmerController::OnDestroy() {
    if (materialInstance)
        Assets::Release(materialInstance);
}

// The delay runs on the same clock as the sweep, so with useUnscaledTime neither depends on the
// game's time scale.
void SpriteShimmerController::PlaySoon() {
    if (initialShimmerDelay > 0)
        CallAfter(initialShimmerDelay, [this] { PlayShimmer(); },
                  {.name = "PlayShimmer", .timing = useUnscaledTime ? Timing::Unscaled : Timing::Scaled});
    else
        PlayShimmer();
}

// Looks for a sprite renderer, then an image, then a label, and the first one found wins. The
// assignments inside the conditions are intended: they keep the reference and test it at once.
void SpriteShimmerController::FindTarget() {
    Ref<Material> material;
    if ((spriteRenderer = GetComponent<SpriteRenderer>())) {
        componentType = ComponentType::WorldSprite;
        material = spriteRenderer->material;
    } else if ((uiImage = GetComponent<Image>())) {
        componentType = ComponentType::UIImage;
        material = uiImage->material;
    } else if (const Ref<Label> label = GetComponent<Label>()) {
        (label->GetCanvas() ? tmpUI : tmpWorld) = label;
        componentType = label->GetCanvas() ? ComponentType::RichTextUI : ComponentType::RichTextWorld;
        material = label->material;
    } else {
        componentType = ComponentType::None;
        return;
    }
    // The type is already set here, but materialInstance stays empty, which is what the other
    // methods test.
    if (!material) {
        Log::Error("{0} has no material assigned!", ComponentTypeName());
        return;
    }
    // Without a copy, the settings would show on every element that shares the material.
    materialInstance = material->Copy();
    switch (componentType) {
    case ComponentType::WorldSprite: spriteRenderer->material = materialInstance; break;
    case ComponentType::UIImage: uiImage->material = materialInstance; break;
    default: (tmpUI ? tmpUI : tmpWorld)->material = materialInstance; break;
    }
    ApplySettings();
}

std::string SpriteShimmerController::ComponentTypeName() const {
    return EnumText(EnumDeclaration(componentType), static_cast<int64_t>(componentType));
}

// Writes every setting and also parks the band, so it has to run before a sweep starts. A call in
// the middle of one hides the band until the sweep writes its next offset.
void SpriteShimmerController::ApplySettings() {
    if (!materialInstance)
        return;
    Material& material = *materialInstance;
    material.SetFloat("_ShimmerManualControl", 1);
    material.SetColor("_ShimmerColor", shimmerColor);
    material.SetFloat("_UseGradient", useGradient ? 1.0f : 0.0f);
    material.SetColor("_GradientStartColor", gradientStartColor);
    material.SetColor("_GradientEndColor", gradientEndColor);
    material.SetFloat("_ShimmerSpeed", shimmerSpeed);
    material.SetFloat("_ShimmerWidth", shimmerWidth);
    material.SetFloat("_ShimmerSoftness", shimmerSoftness);
    material.SetFloat("_ShimmerIntensity", shimmerIntensity);
    material.SetVector("_ShimmerDirection", {shimmerDirection.x, shimmerDirection.y, 0, 0});
    material.SetFloat("_ShimmerScale", shimmerScale);
    material.SetFloat("_ShimmerOffset", OffOffset);
}

void SpriteShimmerController::SetOffset(float offset) {
    // Set at every frame of a sweep.
    static const PropertyId ShimmerOffset("_ShimmerOffset");
    if (materialInstance)
        materialInstance->SetFloat(ShimmerOffset, offset);
}

// Does nothing on an inactive object. StopShimmer comes first so that two sweeps never write the
// same offset in turn.
void SpriteShimmerController::PlayShimmer() {
    if (!sceneObject->IsActive())
        return;
    StopShimmer();
    if (!animationOnly)
        ApplySettings();
    shimmerCoroutine = StartRoutine(Sweep(std::nullopt));
}

// The duration is kept for later plays too. In animation-only mode the argument is ignored and the
// stored duration is used.
void SpriteShimmerController::PlayShimmer(float duration) {
    if (!animationOnly)
        shimmerDuration = duration;
    PlayShimmer();
}

// A negative intensity keeps the current one. The settings are pushed here as well, so they reach
// the material even when the object is inactive and the play itself is refused.
void SpriteShimmerController::PlayShimmer(Color color, float intensity) {
    if (!animationOnly) {
        shimmerColor = color;
        if (intensity >= 0)
            shimmerIntensity = intensity;
        ApplySettings();
    }
    PlayShimmer();
}

// Also turns the gradient on, and it stays on for later plays until UseGradient turns it off.
void SpriteShimmerController::PlayShimmer(Color startColor, Color endColor, float intensity) {
    if (!animationOnly) {
        gradientStartColor = startColor;
        gradientEndColor = endColor;
        useGradient = true;
        if (intensity >= 0)
            shimmerIntensity = intensity;
        ApplySettings();
    }
    PlayShimmer();
}

// Borrows the animationOnly flag for one call. It can be put back at once because PlayShimmer
// reads it before returning and Sweep does not read it.
void SpriteShimmerController::PlayShimmerAnimationOnly() {
    const bool wasAnimationOnly = std::exchange(animationOnly, true);
    PlayShimmer();
    animationOnly = wasAnimationOnly;
}

// Hands the duration to the sweep alone; shimmerDuration keeps its value.
void SpriteShimmerController::PlayShimmerAnimationOnly(float duration) {
    if (!sceneObject->IsActive())
        return;
    StopShimmer();
    shimmerCoroutine = StartRoutine(Sweep(duration));
}

// The flag is cleared here because a stopped coroutine does not reach the line that clears it at
// its own end.
void SpriteShimmerController::StopShimmer() {
    shimmerCoroutine.Stop();
    isShimmering = false;
    SetOffset(OffOffset);
}

Routine SpriteShimmerController::Sweep(std::optional<float> fixedDuration) {
    if (!materialInstance)
        co_return;
    isShimmering = true;
    // The path starts and ends half a band width beyond -0.5 and 1.5. With a width of 0.1 it runs
    // from -0.55 to 1.55, and a progress of 0.5 puts the band at 0.5. Both ends are fixed for the
    // whole run, so a width changed during a loop does not move them.
    const float start = -0.5f - shimmerWidth / 2, end = 1.5f + shimmerWidth / 2;
    while (true) {
        // Without a fixed duration the field is read again at every frame, so a change takes hold
        // in mid-sweep. A duration of zero or less skips the body, which also keeps the division
        // below from dividing by zero.
        for (float elapsed = 0; elapsed < fixedDuration.value_or(shimmerDuration);) {
            const float duration = fixedDuration.value_or(shimmerDuration);
            const float progress = std::clamp(shimmerCurve.Evaluate(elapsed / duration), 0.0f, 1.0f);
            SetOffset(shimmerStartOffset + start + (end - start) * progress);
            elapsed += useUnscaledTime ? Time::UnscaledDelta() : Time::Delta();
            co_await NextFrame();
        }
        if (!loopShimmer)
            break;
        // Between passes the band is hidden for one frame. This wait also makes a loop with a
        // duration of zero yield instead of spinning forever. The flag is tested on both sides of
        // it, so a loop switched off meanwhile does not start another pass.
        SetOffset(start - shimmerWidth);
        co_await NextFrame();
        if (!loopShimmer)
            break;
    }
    // A finished sweep rests beyond the far end, at 1.65 for a width of 0.1, and not at OffOffset.
    SetOffset(end + shimmerWidth);
    isShimmering = false;
}

// Like the setters below, it changes the field and the material together: the material so that a
// running sweep shows it, the field so that the next ApplySettings does not undo it.
void SpriteShimmerController::ShimmerColor(Color value) {
    shimmerColor = value;
    if (materialInstance)
        materialInstance->SetColor("_ShimmerColor", value);
}

void SpriteShimmerController::ShimmerDirection(Vector2 value) {
    shimmerDirection = value;
    if (materialInstance)
        materialInstance->SetVector("_ShimmerDirection", {value.x, value.y, 0, 0});
}

void SpriteShimmerController::UseGradient(bool value) {
    useGradient = value;
    if (materialInstance)
        materialInstance->SetFloat("_UseGradient", value ? 1.0f : 0.0f);
}

void SpriteShimmerController::GradientStartColor(Color value) {
    gradientStartColor = value;
    if (materialInstance)
        materialInstance->SetColor("_GradientStartColor", value);
}

void SpriteShimmerController::GradientEndColor(Color value) {
    gradientEndColor = value;
    if (materialInstance)
        materialInstance->SetColor("_GradientEndColor", value);
}

void SpriteShimmerController::ShimmerIntensity(float value) {
    shimmerIntensity = std::clamp(value, 0.0f, 1.0f);
    if (materialInstance)
        materialInstance->SetFloat("_ShimmerIntensity", shimmerIntensity);
}

void ShimmerExample::Start() {
    shimmerController = GetComponent<SpriteShimmerController>();
    if (shimmerController)
        Log::Info("Shimmer controller initialized with {0} component",
                  shimmerController->componentType == SpriteShimmerController::ComponentType::UIImage
                      ? "UI Image"
                      : "SpriteRenderer");
}

// The test for an empty list also protects the modulo. With four colours the sixth press has index
// 5 and takes the second colour, as 5 % 4 is 1.
void ShimmerExample::Update() {
    if (!shimmerController || shimmerColors.empty() || !Input::WasKeyPressed(shimmerKey))
        return;
    const Color color = shimmerColors[static_cast<size_t>(colorIndex) % shimmerColors.size()];
    ++colorIndex;
    shimmerController->PlayShimmer(color, 0.8f);
    Log::Info("Playing shimmer with color: {0}", color.ToHex());
}
