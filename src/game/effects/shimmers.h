#pragma once

#include "game/core/prelude.h"

namespace Engine {
class Material;
} // namespace Engine

/// Sweeps the band of a shimmer material across its object, in timed passes.
class ShimmerBase : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { StopShimmer(); }
    void OnDestroy() override;

    void StartShimmer();
    void StopShimmer();
    void PlayOnce();
    /// The length of a pass follows it only with `overrideSpeed`.
    void SetShimmerSpeed(float speed);

    bool playOnEnable = true;
    float delayBeforeShimmer = 0;
    int shimmerCount = 1; ///< -1 for ever.
    float timeBetweenShimmers = 2;
    bool overrideSpeed = false;
    float customShimmerSpeed = 1;
    FIELDS(playOnEnable, delayBeforeShimmer, shimmerCount, timeBetweenShimmers, overrideSpeed, customShimmerSpeed)

protected:
    /// With none, the component disables itself.
    virtual Ref<Material> FindMaterial() = 0;
    /// Called as each pass begins.
    virtual void BeforePass() {}

private:
    Routine ShimmerSequence();
    Routine PlaySingleShimmer();
    void Set(std::string_view property, float value);

    Ref<Material> shimmerMaterial;
    RoutineHandle shimmerCoroutine;
    float shimmerPeriod = 0;
    float originalShimmerSpeed = 0;
};

/// Drives the shared material of its image, so all that use it shimmer together. Until the first pass the band is
/// off the picture, so the image is drawn plainly till then: the first frame need not wait for the band's program.
class SimpleImageShimmer : public ShimmerBase {
    Ref<Material> FindMaterial() override;
    void BeforePass() override;

    Ref<Material> heldBack;
};

/// Drives its sprite's own copy of the material.
class SimpleSpriteShimmer : public ShimmerBase {
public:
    bool HasRequiredShaderProperties() const;

private:
    Ref<Material> FindMaterial() override;
};

/// Drives its label's own copy of the material.
class SimpleTMPShimmer : public ShimmerBase {
    Ref<Material> FindMaterial() override;
};
