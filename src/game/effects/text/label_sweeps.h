#pragma once

#include "game/core/prelude.h"

ENUM(TextOptimization, DisableRaycastTarget, DisableRichText, DisableWordWrapping, DisableKerning,
     DisableControlCharacters, DisableParticleImageRaycast, DisableExtraPadding, DisableVertexDataUpdate, DisableMargin,
     DisableGeometrySorting, DisableCharacterSpacing, DisableMaterialUpdate, DisableCullTransparentMesh,
     DisableAutoSize, DisableMasking);

/// Half a second after it starts, switches features off on every canvas label that is loaded.
class DisableAllTextMeshProUIComponentsInScene : public Component {
public:
    DisableAllTextMeshProUIComponentsInScene();
    void Start() override { StartRoutine(SweepSoon()); }

    std::vector<TextOptimization> optimizationsToApply; ///< By default all but wrapping and masking.
    FIELDS(optimizationsToApply)

private:
    Routine SweepSoon();
};

/// Keeps the labels at and below its object from taking touches.
class DisableTMPRaycastingOnAwake : public Component {
public:
    void Awake() override;
};
