/*
 * Moves a shimmer band by writing an offset into a material over time. The subclasses differ in
 * where FindMaterial gets that material; the base class reads its period and speed in Awake, then
 * runs passes that ramp the offset up and set it back to 0. Writes go through Set, which drops
 * them when there is no material.
 */
#include "game/effects/shimmers.h"

#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/effects/effect_helpers.h"

#include <algorithm>
#include <utility>

REGISTER_COMPONENT(SimpleImageShimmer);
REGISTER_COMPONENT(SimpleSpriteShimmer);
REGISTER_COMPONENT(SimpleTMPShimmer);
REGISTER_CALLABLE(ShimmerBase, StartShimmer);
REGISTER_CALLABLE(ShimmerBase, StopShimmer);
REGISTER_CALLABLE(ShimmerBase, PlayOnce);
REGISTER_CALLABLE(ShimmerBase, SetShimmerSpeed);

namespace {

constexpr std::string_view OffsetProperty = "_ShimmerOffset";
constexpr std::string_view ManualControlProperty = "_ShimmerManualControl";
constexpr std::string_view SpeedProperty = "_ShimmerSpeed";
constexpr std::string_view PeriodProperty = "_ShimmerPeriod";

} // namespace

void ShimmerBase::Awake() {
    shimmerMaterial = FindMaterial();
    if (!shimmerMaterial) {
        SetEnabled(false);
        return;
    }
    Set(ManualControlProperty, 1);
    shimmerPeriod = shimmerMaterial->GetFloat(PeriodProperty);
    // Read before the custom speed overwrites it, since OnDestroy writes this value back.
    originalShimmerSpeed = shimmerMaterial->GetFloat(SpeedProperty);
    if (overrideSpeed)
        Set(SpeedProperty, customShimmerSpeed);
}

void ShimmerBase::OnEnable() {
    if (playOnEnable && shimmerMaterial)
        StartShimmer();
}

void ShimmerBase::OnDestroy() {
    if (overrideSpeed)
        Set(SpeedProperty, originalShimmerSpeed);
}

void ShimmerBase::StartShimmer() {
    StopShimmer();
    shimmerCoroutine = StartRoutine(ShimmerSequence());
}

void ShimmerBase::StopShimmer() {
    shimmerCoroutine.Stop();
    Set(OffsetProperty, 0);
}

void ShimmerBase::PlayOnce() {
    StopShimmer();
    StartRoutine(PlaySingleShimmer());
}

void ShimmerBase::SetShimmerSpeed(float speed) {
    customShimmerSpeed = speed;
    Set(SpeedProperty, speed);
}

Routine ShimmerBase::ShimmerSequence() {
    if (delayBeforeShimmer > 0)
        co_await Seconds(delayBeforeShimmer);
    // The gap falls only between passes, and a count of 0 plays none. A delay of 1, three passes
    // of 1 second and gaps of 2 take 1 + 3 * 1.1 + 2 * 2 = 8.3 seconds, the extra 0.1 being the
    // hold that ends a pass.
    for (int64_t pass = 0; shimmerCount == -1 || pass < shimmerCount; ++pass) {
        if (pass > 0)
            co_await Seconds(timeBetweenShimmers);
        co_await PlaySingleShimmer();
    }
}

Routine ShimmerBase::PlaySingleShimmer() {
    BeforePass();
    const float speed = overrideSpeed ? customShimmerSpeed : originalShimmerSpeed;
    // A period of 2 at speed 4 gives a pass of 0.5 seconds. A speed of 0 or below gives a length
    // of 0 instead of a division by zero.
    co_await Effects::RampFromZero(speed > 0 ? shimmerPeriod / speed : 0, Timing::Scaled,
                                   [this](float t) { Set(OffsetProperty, t); });
    co_await Seconds(0.1);
    Set(OffsetProperty, 0);
}

void ShimmerBase::Set(std::string_view property, float value) {
    // OnDisable and OnDestroy can come here after Awake found no material.
    if (shimmerMaterial)
        shimmerMaterial->SetFloat(property, value);
}

Ref<Material> SimpleImageShimmer::FindMaterial() {
    const auto image = GetComponent<Image>();
    if (!image || !image->material)
        return nullptr;
    // Takes the material off the image but keeps hold of it, so Awake can set it up before
    // BeforePass puts it back.
    heldBack = std::exchange(image->material, nullptr);
    return heldBack;
}

void SimpleImageShimmer::BeforePass() {
    // Unless something else has given the image a material since.
    if (const auto image = GetComponent<Image>(); image && heldBack && !image->material)
        image->material = heldBack;
    // Let go once the first pass begins, so later passes leave the image's material alone.
    heldBack = nullptr;
}

bool SimpleSpriteShimmer::HasRequiredShaderProperties() const {
    const auto sprite = GetComponent<SpriteRenderer>();
    const auto has = [&](std::string_view property) { return sprite->material->HasProperty(property); };
    // The order matters: the lambda reads through the sprite and its material, so both are tested
    // first.
    return sprite && sprite->material &&
           std::ranges::all_of(std::array{OffsetProperty, ManualControlProperty, SpeedProperty, PeriodProperty}, has);
}

Ref<Material> SimpleSpriteShimmer::FindMaterial() {
    if (HasRequiredShaderProperties())
        return GetComponent<SpriteRenderer>()->OwnMaterial();
    Log::Warning("[SimpleSpriteShimmer] Material on {0} doesn't have shimmer properties. Shimmer effect disabled.",
                 Name());
    return nullptr;
}

Ref<Material> SimpleTMPShimmer::FindMaterial() {
    if (const auto label = GetComponent<Label>())
        return label->OwnMaterial();
    Log::Warning("SimpleTMPShimmer: No TextMeshPro component found on {0}", Name());
    return nullptr;
}
