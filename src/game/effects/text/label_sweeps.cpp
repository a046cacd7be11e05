/*
 * Turns off label features in bulk. One component waits, then applies a configurable list of
 * switches to each label that sits under a canvas; the other clears touch handling on its own
 * object's labels as soon as it awakes. Both work once on the labels they find, so a label created
 * later keeps its settings.
 */
#include "game/effects/text/label_sweeps.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"

REGISTER_COMPONENT(DisableAllTextMeshProUIComponentsInScene);
REGISTER_COMPONENT(DisableTMPRaycastingOnAwake);

namespace {

void Apply(TextOptimization optimization, Label& label) {
    switch (optimization) {
    case TextOptimization::DisableRaycastTarget: label.raycastTarget = false; break;
    case TextOptimization::DisableRichText: label.richText = false; break;
    case TextOptimization::DisableWordWrapping: label.wrap = false; break;
    case TextOptimization::DisableKerning: label.kerning = false; break;
    case TextOptimization::DisableControlCharacters: label.parseControlCharacters = false; break;
    case TextOptimization::DisableExtraPadding: label.extraPadding = false; break;
    case TextOptimization::DisableMargin: label.margin = Vector4(0); break;
    case TextOptimization::DisableCharacterSpacing: label.spacing = {}; break;
    case TextOptimization::DisableAutoSize: label.autoSize = false; break;
    default: break; // The rest name work that labels and particles never do.
    }
}

} // namespace

DisableAllTextMeshProUIComponentsInScene::DisableAllTextMeshProUIComponentsInScene()
    : optimizationsToApply(EnumValues<TextOptimization>()) {
    // The list starts from the enum's values, so a value added to the enum joins the default sweep
    // unless it is erased here.
    std::erase(optimizationsToApply, TextOptimization::DisableWordWrapping);
    std::erase(optimizationsToApply, TextOptimization::DisableMasking);
}

Routine DisableAllTextMeshProUIComponentsInScene::SweepSoon() {
    // Labels are looked up after the wait, so those created in the meantime are swept too.
    co_await Seconds(0.5);
    for (const auto& label : Scenes::FindComponents<Label>(Include::Inactive)) {
        // Inactive parents count, so a label under a hidden canvas is still changed, while one
        // with no canvas above it is left alone.
        if (!label->GetComponentInParent<Canvas>(Include::Inactive))
            continue;
        for (const TextOptimization optimization : optimizationsToApply)
            Apply(optimization, *label);
    }
}

void DisableTMPRaycastingOnAwake::Awake() {
    for (const auto& label : GetComponentsInChildren<Label>(Include::Inactive)) {
        // The exchange hands back the old value, so the log names just the labels that were taking
        // touches.
        if (std::exchange(label->raycastTarget, false))
            Log::Info("Disabled raycasting for TMP UI component on GameObject: {0}", label->Name());
    }
}
