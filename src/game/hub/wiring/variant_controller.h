#pragma once

#include "game/core/prelude.h"

/// Adapts its object to the variant of the first session that the player is in.
class VariantController : public Component {
public:
    NESTED_ENUM(ExecutionTime, Awake, Start, OnEnable);
    NESTED_ENUM(GameplayVariant, Control, NoObjectives);
    /// `CameraOcclusionSettings` would hide the layer "Water" from a camera; no scene has one.
    NESTED_ENUM(VariantType, None, CameraOcclusionSettings, WorldPositionOffset, AnchoredPositionOffset, Activate,
                Deactivate);

    struct VariantSettings {
        FIELDS(gameplayVariant, modifications, transformOffset, rectTransformOffset)

        GameplayVariant gameplayVariant = GameplayVariant::Control;
        std::vector<VariantType> modifications;
        Vector3 transformOffset{0};
        Vector2 rectTransformOffset{0};

        bool HasCameraVariant() const { return Contains(modifications, VariantType::CameraOcclusionSettings); }
        bool HasTransformVariant() const { return Contains(modifications, VariantType::WorldPositionOffset); }
        bool HasRectTransformVariant() const { return Contains(modifications, VariantType::AnchoredPositionOffset); }
    };

    bool HasAppliedVariants() const { return hasAppliedVariants; }
    /// Offsets add up with every run.
    void ProcessVariantsManually();

    void Awake() override { ProcessAt(ExecutionTime::Awake); }
    void Start() override { ProcessAt(ExecutionTime::Start); }
    void OnEnable() override { ProcessAt(ExecutionTime::OnEnable); }

    FIELDS(executionTime, reEnableGameObject, variantSettings)

    ExecutionTime executionTime = ExecutionTime::Awake;
    /// Switches the object off and on afterwards, so that what it does when shown happens in its new place.
    bool reEnableGameObject = false;
    std::vector<VariantSettings> variantSettings;

protected:
    virtual void OnVariantModificationsApplied() { DeactivateOrReEnable(); }
    virtual void OnNoVariantModificationsApplied() { DeactivateOrReEnable(); }

private:
    void ProcessAt(ExecutionTime moment);
    Routine ProcessWhenManagerExists();
    void Apply(VariantType modification, const VariantSettings& settings);
    void DeactivateOrReEnable();

    bool hasAppliedVariants = false;
    bool shouldDeactivateFromVariant = false;
    bool isProcessing = false;
};
