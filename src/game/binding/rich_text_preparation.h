/*
 * Declares two sets of free functions that make text labels cheaper to lay out, the structs that
 * hold their counts, and two components that apply the same idea in a scene. One component strips
 * labels early and lays them out later, so it has to remember which are done. The other only
 * switches options off and keeps no state beyond its settings.
 */
#pragma once

#include "game/core/prelude.h"

namespace Engine {
// Declared only, so that users of this header need not include the label's own header; code that
// reaches into a label must include it.
class Label;
}

namespace Tarv {

struct RichTextInitializationStats {
    FIELDS(totalComponents, enabledComponents, disabledComponents, componentsWithAutoSize, componentsWithRichText,
           componentsWithControlCharacters)

    float initializationCostScore() const { return CalculateInitializationCostScore(); }
    float CalculateInitializationCostScore() const;
    std::string GetInitializationCostDescription() const;
    std::string ToString() const;

    // The three counts of options overlap, since one label can have several of them on.
    int32_t totalComponents = 0, enabledComponents = 0, disabledComponents = 0, componentsWithAutoSize = 0,
            componentsWithRichText = 0, componentsWithControlCharacters = 0;
};

struct RichTextOptimizationStats {
    FIELDS(totalComponents, componentsWithRaycastTarget, componentsWithRichText, componentsWithControlCharacters,
           componentsWithExtraPadding, componentsWithAutoSize, componentsNeedingOptimization)

    float optimizationPercentage() const;
    std::string ToString() const;

    // componentsNeedingOptimization counts labels, not options, so it can be smaller than the sum
    // of the others.
    int32_t totalComponents = 0, componentsWithRaycastTarget = 0, componentsWithRichText = 0,
            componentsWithControlCharacters = 0, componentsWithExtraPadding = 0, componentsWithAutoSize = 0,
            componentsNeedingOptimization = 0;
};

/// Makes labels cheaper to lay out the first time.
namespace RichTextInitializationExtension {
void OptimizePrefabForInitialization(Ref<Template> prefab, bool setBlankText);
// Keeps the text unless told otherwise, while OptimizeRichTextForPooling clears it by default.
// Check the second argument when swapping one for the other.
void OptimizeRichTextForInitialization(Ref<Label> label, bool setBlankText = false);
bool HasInitializationIssues(Ref<Label> label);
std::vector<std::string> GetInitializationIssues(Ref<Label> label);
RichTextInitializationStats GetInitializationStats(Ref<SceneObject> root, bool includeDisabled);
} // namespace RichTextInitializationExtension

/// Makes labels cheaper to reuse from a pool.
namespace RichTextPoolingExtension {
void OptimizePrefabForPooling(Ref<Template> prefab, bool setBlankText = true);
void OptimizeRichTextForPooling(Ref<Label> label, bool setBlankText = true);
void PrepareForReuse(Ref<Label> label, std::string_view newText);
void UpdateTextEfficiently(Ref<Label> label, std::string_view newText, bool forceUpdate);
void BatchOptimizeRichText(const std::vector<Ref<Label>>& labels);
Ref<Label> CreateOptimizedRichText(Ref<Transform> parent);
bool NeedsOptimization(Ref<Label> label, bool includeAutoSize);
RichTextOptimizationStats GetOptimizationStats(Ref<SceneObject> root, bool includeAutoSize);
} // namespace RichTextPoolingExtension

/// Strips the labels below it of their costly options when made, and lays them out fully a moment after it shows.
class RichTextLazyInitializer : public Component {
    FIELDS(enableLazyInitialization, initializeOnEnable, initializeOnFirstAccess, initializationDelay,
           deferAutoSizeCalculation, forceAutoSizeOnFirstEnable, setBlankTextOnStart, optimizeChildren,
           specificComponents)

public:
    void InitializeAllComponents();
    void InitializeComponent(Ref<Label> label);
    void InitializeComponentImmediate(Ref<Label> label);
    bool IsComponentInitialized(Ref<Label> label) const;
    void ForceInitializeAll();
    void ShowInitializationStatus();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    bool enableLazyInitialization = true;
    bool initializeOnEnable = true;
    bool initializeOnFirstAccess = true; ///< Not used.
    float initializationDelay = 0.1f;
    bool deferAutoSizeCalculation = true;
    // Has an effect only while deferAutoSizeCalculation is set. With both defaults, the delayed
    // layout runs with auto-sizing off.
    bool forceAutoSizeOnFirstEnable = false;
    bool setBlankTextOnStart = false;
    // While this is set, specificComponents is ignored.
    bool optimizeChildren = true;
    std::vector<Ref<Label>> specificComponents;
    // Filled by Awake and walked by both passes over all labels; it stays empty if
    // enableLazyInitialization is off at that time.
    std::vector<Ref<Label>> richTextComponents;
    // Nothing in this class sets it back, so the delayed pass happens once in the component's
    // life.
    bool hasInitialized = false;

private:
    Routine InitializeLater();
    void MarkInitialized(Ref<Label> label);

    // One entry for each item of richTextComponents, in the same order, with true once the label
    // has been laid out. Both lists must be filled and cleared together.
    std::vector<std::pair<Ref<Label>, bool>> initializedComponents;
    RoutineHandle pending;
};

/// Switches off, on the labels below it, the options that they do not need.
class RichTextOptimizationComponent : public Component {
    FIELDS(optimizeOnAwake, optimizeOnEnable, optimizeChildren, disableRaycastTarget, disableRichText,
           disableControlCharacters, disableExtraPadding, disableAutoSize, setBlankText)

public:
    void Optimize();
    void OptimizeNow() { Optimize(); }
    // Applies this component's switches to the given label, which need not lie below it.
    void OptimizeComponent(Ref<Label> label) const;
    void ShowStats();

    void Awake() override {
        if (optimizeOnAwake)
            Optimize();
    }
    // Runs at every enabling, so it also reaches labels added below since the last one.
    void OnEnable() override {
        if (optimizeOnEnable)
            Optimize();
    }

    bool optimizeOnAwake = true;
    bool optimizeOnEnable = false;
    bool optimizeChildren = true;
    bool disableRaycastTarget = true;
    // Off by default, unlike the switches around it; when on, it still spares labels whose text
    // has a '<'.
    bool disableRichText = false;
    bool disableControlCharacters = true;
    bool disableExtraPadding = true;
    bool disableAutoSize = true;
    bool setBlankText = false;
};

} // namespace Tarv
