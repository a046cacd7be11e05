/*
 * Small components that recolour, start or retime particle systems, or spawn effects by name. Each
 * acts from a lifecycle hook or from a call by an event, and they share no state. The colour
 * changer shuffles its colours once and then steps through them, one at each enabling.
 */
#include "game/effects/particles/particle_helpers.h"

#include "engine/particles/particle_system.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "game/effects/scene_links.h"
#include "game/hub/game_manager.h"

REGISTER_COMPONENT(ChangeParticleStartColorOnEnable);
REGISTER_COMPONENT(SpawnFromUniversalPFX);
REGISTER_CALLABLE(SpawnFromUniversalPFX, InvokeAudioSource);
REGISTER_COMPONENT(DelayedParticleSystemPlayer_OnEnable);
REGISTER_COMPONENT(OnAwakeMakeAllParticlesUnscaledTime);
REGISTER_COMPONENT(OnButtonPressInvokeParticle);
REGISTER_CALLABLE(OnButtonPressInvokeParticle, InvokeParticleEffectOnRectTransform);
REGISTER_CALLABLE(OnButtonPressInvokeParticle, InvokeParticleEffectOnRectTransformUISpace);

void ChangeParticleStartColorOnEnable::Awake() {
    shuffledColors = EnumValues<BaseColor>();
    // Swaps each place, from the last down, with one at or before it, so that every order is
    // equally likely. With six colours `last` runs from 5 to 1, and the `+ 1` lets a colour stay
    // where it is.
    for (auto last = std::ssize(shuffledColors) - 1; last > 0; --last)
        std::swap(shuffledColors[last], shuffledColors[Random::Range(0, last + 1)]);
}

void ChangeParticleStartColorOnEnable::OnEnable() {
    // Must keep the order of `BaseColor`, whose values serve as indices here.
    constexpr std::array BaseColors{Color::FromBytes(255, 235, 4), Color::Red,          Color::Green, Color::Blue,
                                    Color{0.5f, 0, 0.5f, 1},       Color{1, 0.5f, 0, 1}};
    const Vector3 hsv = BaseColors.at(static_cast<size_t>(shuffledColors.at(currentColorIndex))).ToHsv();
    // Wraps around, so all six colours appear before one returns.
    currentColorIndex = (currentColorIndex + 1) % shuffledColors.size();

    // Keeps hue and saturation and takes only the brightness from the reference. The default
    // reference has a brightness of 1, so purple at 0.5, 0, 0.5 becomes 1, 0, 1.
    const Color light = Color::FromHsv(hsv.x, hsv.y, referenceLightYellow.ToHsv().z);
    if (const auto particles = GetComponent<ParticleSystem>())
        particles->startColor = light;
    for (const auto& image : imagesToChange) {
        if (image)
            image->color = light;
    }
}

void SpawnFromUniversalPFX::InvokeAudioSource() {
    Effects::Spawn("ObjectiveCollectedAudioSource", transform->Position());
}

Routine DelayedParticleSystemPlayer_OnEnable::PlayLater() {
    co_await Seconds(initialDelay);
    for (const auto& system : particleSystems) {
        if (system)
            system->Play();
    }
}

void OnAwakeMakeAllParticlesUnscaledTime::Awake() {
    // Inactive systems are included because `Awake` runs once, and they may be activated later.
    for (const auto& system : GetComponentsInChildren<ParticleSystem>(Include::Inactive))
        system->unscaledTime = true;
    for (const auto& system : GetComponentsInParent<ParticleSystem>(Include::Inactive))
        system->unscaledTime = true;
}

void OnButtonPressInvokeParticle::OnDisable() {
    // Falls back on the object's own rectangle when no target is assigned.
    if (_triggerType == ParticleTriggerType::OnDisable)
        InvokeParticleEffectOnRectTransform(_targetRectTransform ? _targetRectTransform : GetRect());
}

void OnButtonPressInvokeParticle::InvokeParticleEffectOnRectTransform(Ref<RectTransform> rect) {
    const Ref<GameManagerVavuzZevod3> manager = Effects::SceneManager();
    if (rect && manager)
        manager->SpawnWorldSpaceUIEffect("CanvasDooberManagerUISpaceCenter", _particleName, rect);
}

void OnButtonPressInvokeParticle::InvokeParticleEffectOnRectTransformUISpace(Ref<RectTransform> rect) {
    // Unlike the method above, this one does not go through the scene manager.
    Effects::SpawnOverRect(_particleName, rect);
}
