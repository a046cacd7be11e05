/*
 * Picks the gameplay variant from the manager's objectives rule and applies the settings that
 * match it to the object. Awake, Start and OnEnable all pass through ProcessAt, which lets only
 * the configured moment run. If the manager does not exist yet, a routine waits for it and then
 * starts the run again. Offsets take effect at once, while switching off is only noted in a flag
 * and carried out by the final hooks.
 */
#include "game/hub/wiring/variant_controller.h"

#include "game/hub/wiring/scene_link.h"

using namespace SceneLink;

REGISTER_COMPONENT(VariantController);
REGISTER_CALLABLE(VariantController, ProcessVariantsManually);

void VariantController::ProcessAt(ExecutionTime moment) {
    if (moment == executionTime)
        ProcessVariantsManually();
}

Routine VariantController::ProcessWhenManagerExists() {
    co_await Until(&GameManagerVavuzZevod3::Exists);
    ProcessVariantsManually();
}

void VariantController::ProcessVariantsManually() {
    if (!Manager()) {
        StartRoutine(ProcessWhenManagerExists());
        return;
    }
    // Re-enabling the object leads back here.
    if (std::exchange(isProcessing, true))
        return;
    // Clears the flag on every way out, but only after the hooks below have run, so a re-enabling
    // inside them is still held off.
    Finally done([this] { isProcessing = false; });

    const GameplayVariant variant =
        Manager()->IsNoObjectives() ? GameplayVariant::NoObjectives : GameplayVariant::Control;
    hasAppliedVariants = false;
    shouldDeactivateFromVariant = false;
    // More than one entry may match; their modifications are applied in list order.
    for (const VariantSettings& settings : variantSettings) {
        if (settings.gameplayVariant != variant)
            continue;
        hasAppliedVariants = true;
        for (const VariantType modification : settings.modifications)
            Apply(modification, settings);
    }

    if (hasAppliedVariants)
        OnVariantModificationsApplied();
    else
        OnNoVariantModificationsApplied();
}

void VariantController::Apply(VariantType modification, const VariantSettings& settings) {
    switch (modification) {
    case VariantType::None:
    case VariantType::CameraOcclusionSettings: break;
    case VariantType::WorldPositionOffset:
        transform->SetPosition(transform->Position() + settings.transformOffset);
        break;
    case VariantType::AnchoredPositionOffset:
        if (const Ref<RectTransform> rect = GetRect())
            rect->SetAnchoredPosition(rect->AnchoredPosition() + settings.rectTransformOffset);
        else
            Log::Error("VariantController: AnchoredPositionOffset is selected, but {0} has no RectTransform.", Name());
        break;
    case VariantType::Activate:
    // The last one listed wins. Activate does not switch the object on; it only cancels an earlier
    // Deactivate.
    case VariantType::Deactivate: shouldDeactivateFromVariant = modification == VariantType::Deactivate; break;
    }
}

void VariantController::DeactivateOrReEnable() {
    // Deactivation takes precedence over re-enabling.
    if (shouldDeactivateFromVariant)
        sceneObject->SetActive(false);
    else if (reEnableGameObject)
        Manager()->ReEnableGameObject(sceneObject);
}
