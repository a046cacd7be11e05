/*
 * Runs a trail of particles that follows an object. `SpawnFollowerTrail` spawns one and hands it a
 * target and a colour. The trail starts playing after a short delay and moves towards its target
 * each frame. Once the target is destroyed or inactive, it stops emitting, lingers and deactivates
 * itself. `shouldDeactivate` marks that last stage, and a new target can still call it off.
 */
#include "game/effects/particles/follower_particle_effect.h"

#include "engine/particles/particle_system.h"
#include "engine/scene/register.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/scene_links.h"
#include "game/matching/tile_views.h"

#include <algorithm>

REGISTER_COMPONENT(FollowerParticleEffect);
REGISTER_COMPONENT(SpawnFollowerTrail);

namespace {

/// Lets the trail reach its target's place before it emits.
constexpr float PlayDelaySeconds = 0.1f;
// Gives the particles already out time to fade before the object is deactivated.
constexpr float LingerSeconds = 4;

} // namespace

void FollowerParticleEffect::OnEnable() {
    shouldDeactivate = false;
    StopEmitting();
    Effects::SetActive(_pfx, true);
    CallAfter(PlayDelaySeconds, [this] { PlayPFX(); });
}

void FollowerParticleEffect::OnDisable() {
    // A call left pending could otherwise reach into the object's next use.
    CancelAllCalls();
    target = nullptr;
    Effects::SetActive(_pfx, false);
    StopEmitting();
}

void FollowerParticleEffect::Update() {
    // A trail that was never given a target keeps waiting, but one whose target was destroyed must
    // go on and let go. A plain test of `target` would not tell them apart.
    const bool hasHadTarget = target != Ref<Transform>();
    if (!hasHadTarget || shouldDeactivate)
        return;
    if (target)
        transform->SetPosition(
            Lerp(transform->Position(), target->Position(), precisePosition ? 1 : followSpeed * Time::Delta()));
    if (target && target->sceneObject->IsActive())
        return;

    // From here on it lets go: the target may be back from its pool for another flight, with another trail.
    shouldDeactivate = true;
    StopEmitting();
    // Drops a start still pending from `OnEnable`, which would set the trail emitting again.
    CancelAllCalls();
    CallAfter(LingerSeconds, [this] { sceneObject->SetActive(false); });
}

void FollowerParticleEffect::SetTarget(Ref<SceneObject> newTarget) {
    if (!newTarget)
        return;
    target = newTarget->transform;
    // Only a trail that was letting go needs its deactivation cancelled and its particles
    // restarted. Otherwise the delayed start is still to come or has already happened.
    if (!std::exchange(shouldDeactivate, false))
        return;
    CancelAllCalls();
    PlayPFX();
}

void FollowerParticleEffect::SetParticleColor(ParticleColorOption colorOption) {
    const auto found = std::ranges::find(colorLifetimeSettings, colorOption, &ColorLifetimeSettings::option);
    if (particleSystem && found != colorLifetimeSettings.end())
        particleSystem->colorOverLifetime = found->colorGradient;
}

void FollowerParticleEffect::PlayPFX() {
    Effects::SetActive(_pfx, true);
    if (particleSystem)
        particleSystem->Play();
}

void FollowerParticleEffect::StopEmitting() {
    if (particleSystem)
        particleSystem->Stop();
}

void SpawnFollowerTrail::OnEnable() {
    const Ref<SceneObject> spawned = Effects::Spawn(followerTrailKey, transform->Position());
    if (const auto trail = spawned ? spawned->GetComponent<FollowerParticleEffect>() : nullptr) {
        trail->SetTarget(folowingTarget);
        trail->SetParticleColor(colorOption);
    }
}
