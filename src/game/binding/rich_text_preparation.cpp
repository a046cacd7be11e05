/*
 * Turns off label options that cost layout time, and reports which labels still have them on. The
 * free functions work on a single label, on a template's prototype or on a whole tree, and most of
 * the stripping goes through Strip. RichTextLazyInitializer strips its labels in Awake, then waits
 * after OnEnable and lays each one out once, keeping a done mark per label.
 * RichTextOptimizationComponent does not use Strip, but applies its own switches one by one.
 */
#include "game/binding/rich_text_preparation.h"

#include "engine/scene/register.h"
#include "engine/text/label.h"

namespace Tarv {

REGISTER_COMPONENT(RichTextLazyInitializer);
REGISTER_COMPONENT(RichTextOptimizationComponent);
REGISTER_CALLABLE(RichTextLazyInitializer, ForceInitializeAll);
REGISTER_CALLABLE(RichTextLazyInitializer, ShowInitializationStatus);
REGISTER_CALLABLE(RichTextOptimizationComponent, OptimizeNow);
REGISTER_CALLABLE(RichTextOptimizationComponent, ShowStats);

namespace {

// A single '<' counts as a tag, so plain text such as "a < b" keeps rich text on. The test errs
// towards leaving the option alone.
bool HasTag(const Label& label) {
    return label.Text().find('<') != std::string::npos;
}

/// Parses the text again and lays it out now, also for a label that is not shown.
void ForceMeshUpdate(Label& label) {
    // The copy keeps the argument apart from the label's own text while that text is being
    // replaced.
    label.SetText(std::string(label.Text()));
    // The count itself is not wanted; asking for it is what brings the layout about.
    label.CharacterCount();
}

/// The steps that the preparations for a first showing and for a pool share.
void Strip(Label& label, bool blank) {
    label.raycastTarget = false;
    label.parseControlCharacters = false;
    label.extraPadding = false;
    // Blanking comes before the tag test, so a blanked label has no tag left and loses richText as
    // well. With blank set, "<b>Hi</b>" ends up empty with richText off; without it, both the text
    // and richText stay.
    if (blank && !label.Text().empty())
        label.SetText("");
    if (!HasTag(label))
        label.richText = false;
}

std::vector<Ref<Label>> LabelsBelow(const SceneObject& root, Include include) {
    return root.GetComponentsInChildren<Label>(include);
}

} // namespace

float RichTextInitializationStats::CalculateInitializationCostScore() const {
    // Weighs each inactive label at 10, each auto-sized one at 5, each rich text one at 2 and each
    // one with control characters at 1. Two inactive, one auto-sized, three rich text and one with
    // control characters give 20 + 5 + 6 + 1 = 32. A label can count under several headings.
    return static_cast<float>(10 * disabledComponents + 5 * componentsWithAutoSize + 2 * componentsWithRichText +
                              componentsWithControlCharacters);
}

std::string RichTextInitializationStats::GetInitializationCostDescription() const {
    const float score = CalculateInitializationCostScore();
    // The score is a sum of whole numbers, so comparing it exactly with 0 works. The upper bounds
    // are exclusive: 10 is already "Fair" and 50 is already "Poor".
    if (score == 0)
        return "Excellent - No initialization issues detected";
    if (score < 10)
        return "Good - Minor initialization optimizations possible";
    if (score < 50)
        return "Fair - Some initialization optimizations recommended";
    return "Poor - Significant initialization optimizations needed";
}

std::string RichTextInitializationStats::ToString() const {
    return Format("Labels: {0} ({1} active, {2} inactive), cost score {3:F1}", totalComponents, enabledComponents,
                  disabledComponents, CalculateInitializationCostScore());
}

float RichTextOptimizationStats::optimizationPercentage() const {
    // Avoids dividing by zero; a tree without labels reports 0, not 100.
    if (totalComponents < 1)
        return 0;
    // The casts come before the division, which would otherwise drop the fraction. With 8 labels
    // of which 2 need work, 6 / 8 * 100 gives 75.
    return static_cast<float>(totalComponents - componentsNeedingOptimization) / static_cast<float>(totalComponents) *
           100;
}

std::string RichTextOptimizationStats::ToString() const {
    return Format("Labels: {0}, needing optimization: {1}, optimized: {2:F1}%", totalComponents,
                  componentsNeedingOptimization, optimizationPercentage());
}

namespace RichTextInitializationExtension {

void OptimizePrefabForInitialization(Ref<Template> prefab, bool setBlankText) {
    if (!prefab)
        return;
    // Works on the prototype itself, not on a copy, and takes in labels that are switched off.
    for (const Ref<Label>& label : LabelsBelow(*prefab->Prototype(), Include::Inactive))
        OptimizeRichTextForInitialization(label, setBlankText);
}

void OptimizeRichTextForInitialization(Ref<Label> label, bool setBlankText) {
    if (label)
        Strip(*label, setBlankText);
}

bool HasInitializationIssues(Ref<Label> label) {
    if (!label)
        return false;
    // These tests and the one below must stay in step with GetInitializationIssues, which names
    // the same four conditions. After Strip only inactivity can still be reported, since Strip
    // settles the other three.
    if (!label->sceneObject->IsActive() || label->parseControlCharacters || label->extraPadding)
        return true;
    return label->richText && !HasTag(*label);
}

std::vector<std::string> GetInitializationIssues(Ref<Label> label) {
    std::vector<std::string> issues;
    if (!label)
        return issues;
    if (!label->sceneObject->IsActive())
        issues.emplace_back("Inactive in the hierarchy");
    if (label->parseControlCharacters)
        issues.emplace_back("Control Characters");
    if (label->extraPadding)
        issues.emplace_back("Extra Padding");
    if (label->richText && !HasTag(*label))
        issues.emplace_back("Unnecessary Rich Text");
    return issues;
}

RichTextInitializationStats GetInitializationStats(Ref<SceneObject> root, bool includeDisabled) {
    RichTextInitializationStats stats;
    if (!root)
        return stats;
    for (const Ref<Label>& label : LabelsBelow(*root, includeDisabled ? Include::Inactive : Include::Active)) {
        ++stats.totalComponents;
        // The conditional picks which counter to raise, so the enabled and disabled counts add up
        // to the total.
        ++(label->sceneObject->IsActive() ? stats.enabledComponents : stats.disabledComponents);
        // Each flag adds 0 or 1.
        stats.componentsWithAutoSize += label->autoSize;
        stats.componentsWithRichText += label->richText;
        stats.componentsWithControlCharacters += label->parseControlCharacters;
    }
    return stats;
}

} // namespace RichTextInitializationExtension

namespace RichTextPoolingExtension {

void OptimizePrefabForPooling(Ref<Template> prefab, bool setBlankText) {
    if (!prefab)
        return;
    for (const Ref<Label>& label : LabelsBelow(*prefab->Prototype(), Include::Inactive))
        OptimizeRichTextForPooling(label, setBlankText);
}

void OptimizeRichTextForPooling(Ref<Label> label, bool setBlankText) {
    if (!label)
        return;
    // This is the one difference from OptimizeRichTextForInitialization, which leaves auto-sizing
    // as it was.
    label->autoSize = false;
    Strip(*label, setBlankText);
}

void PrepareForReuse(Ref<Label> label, std::string_view newText) {
    if (!label)
        return;
    // An empty newText means keep the present text, not clear it; the layout is still redone
    // below.
    if (!newText.empty())
        label->SetText(newText);
    ForceMeshUpdate(*label);
}

void UpdateTextEfficiently(Ref<Label> label, std::string_view newText, bool forceUpdate) {
    // Unchanged text ends the call here, so forceUpdate has no effect without a real change.
    if (!label || label->Text() == newText)
        return;
    label->SetText(newText);
    if (forceUpdate)
        label->CharacterCount();
}

// Null entries are passed over by OptimizeRichTextForPooling, so the list may have gaps. The text
// of the others is cleared.
void BatchOptimizeRichText(const std::vector<Ref<Label>>& labels) {
    for (const Ref<Label>& label : labels)
        OptimizeRichTextForPooling(label, true);
}

Ref<Label> CreateOptimizedRichText(Ref<Transform> parent) {
    const Ref<Label> label = SceneObject::CreateRect("OptimizedRichText", parent)->AddComponent<Label>();
    OptimizeRichTextForPooling(label, true);
    return label;
}

bool NeedsOptimization(Ref<Label> label, bool includeAutoSize) {
    if (!label)
        return false;
    // Tests the options that OptimizeRichTextForPooling clears, so a label fresh from that
    // function gives false. An option added to one belongs in the other too.
    if (label->raycastTarget || label->parseControlCharacters || label->extraPadding ||
        (includeAutoSize && label->autoSize))
        return true;
    return label->richText && !HasTag(*label);
}

RichTextOptimizationStats GetOptimizationStats(Ref<SceneObject> root, bool includeAutoSize) {
    RichTextOptimizationStats stats;
    if (!root)
        return stats;
    for (const Ref<Label>& label : LabelsBelow(*root, Include::Inactive)) {
        ++stats.totalComponents;
        stats.componentsWithRaycastTarget += label->raycastTarget;
        stats.componentsWithRichText += label->richText;
        stats.componentsWithControlCharacters += label->parseControlCharacters;
        stats.componentsWithExtraPadding += label->extraPadding;
        stats.componentsWithAutoSize += label->autoSize;
        // Adds at most 1 per label, however many options are on. The rich text count above takes
        // in tagged labels too, while this one counts richText only where there is no tag.
        stats.componentsNeedingOptimization += NeedsOptimization(label, includeAutoSize);
    }
    return stats;
}

} // namespace RichTextPoolingExtension

void RichTextLazyInitializer::Awake() {
    if (!enableLazyInitialization)
        return;
    // Emptied first, so that running this again does not list the labels twice.
    richTextComponents.clear();
    initializedComponents.clear();
    // The first source that applies wins: all labels below, then the specific list, then the label
    // on this object.
    if (optimizeChildren)
        richTextComponents = LabelsBelow(*sceneObject, Include::Inactive);
    else if (!specificComponents.empty())
        richTextComponents = specificComponents;
    else if (const Ref<Label> own = GetComponent<Label>())
        richTextComponents.push_back(own);
    for (const Ref<Label>& label : richTextComponents) {
        // Null labels get an entry too, which keeps both lists the same length. Such an entry is
        // never marked done and so stays in the pending count.
        initializedComponents.emplace_back(label, false);
        if (!label)
            continue;
        // Must precede the delayed layout. InitializeComponent switches it on again only if
        // forceAutoSizeOnFirstEnable is set.
        if (deferAutoSizeCalculation && label->autoSize)
            label->autoSize = false;
        Strip(*label, setBlankTextOnStart);
    }
}

void RichTextLazyInitializer::OnEnable() {
    // Once InitializeAllComponents has run, later enablings start nothing.
    if (enableLazyInitialization && initializeOnEnable && !hasInitialized)
        RestartRoutine(pending, InitializeLater());
}

void RichTextLazyInitializer::OnDestroy() {
    richTextComponents.clear();
    initializedComponents.clear();
}

Routine RichTextLazyInitializer::InitializeLater() {
    co_await Seconds(initializationDelay);
    InitializeAllComponents();
}

void RichTextLazyInitializer::InitializeAllComponents() {
    // Makes the whole pass run once. ForceInitializeAll does not set this flag, so a pass that is
    // still waiting runs after it, but finds the labels marked and skips them.
    if (hasInitialized)
        return;
    for (const Ref<Label>& label : richTextComponents) {
        if (!IsComponentInitialized(label))
            InitializeComponent(label);
    }
    hasInitialized = true;
}

void RichTextLazyInitializer::MarkInitialized(Ref<Label> label) {
    // Finds the first entry for the label. A label that was not gathered in Awake has none, so it
    // is never marked and InitializeComponent lays it out on every call.
    const auto found = std::ranges::find(initializedComponents, label, &std::pair<Ref<Label>, bool>::first);
    if (found != initializedComponents.end())
        found->second = true;
}

void RichTextLazyInitializer::InitializeComponent(Ref<Label> label) {
    if (!label || IsComponentInitialized(label))
        return;
    if (deferAutoSizeCalculation && forceAutoSizeOnFirstEnable)
        label->autoSize = true;
    ForceMeshUpdate(*label);
    MarkInitialized(label);
}

// Differs from InitializeComponent in two ways: it ignores the done mark, so it lays out again
// each time, and it turns auto-sizing on without asking forceAutoSizeOnFirstEnable.
void RichTextLazyInitializer::InitializeComponentImmediate(Ref<Label> label) {
    if (!label)
        return;
    if (deferAutoSizeCalculation)
        label->autoSize = true;
    ForceMeshUpdate(*label);
    MarkInitialized(label);
}

bool RichTextLazyInitializer::IsComponentInitialized(Ref<Label> label) const {
    const auto found = std::ranges::find(initializedComponents, label, &std::pair<Ref<Label>, bool>::first);
    return found != initializedComponents.end() && found->second;
}

void RichTextLazyInitializer::ForceInitializeAll() {
    for (const Ref<Label>& label : richTextComponents)
        InitializeComponentImmediate(label);
}

void RichTextLazyInitializer::ShowInitializationStatus() {
    const auto done = std::ranges::count_if(initializedComponents, [](const auto& entry) { return entry.second; });
    Log::Info("Rich text initialization of {0}", sceneObject->name);
    Log::Info("Total Components: {0}", richTextComponents.size());
    Log::Info("Initialized: {0}", done);
    // The cast makes the size signed like the count, so the subtraction does not mix signed and
    // unsigned values.
    Log::Info("Pending: {0}", static_cast<int64_t>(initializedComponents.size()) - done);
}

void RichTextOptimizationComponent::Optimize() {
    if (optimizeChildren) {
        for (const Ref<Label>& label : LabelsBelow(*sceneObject, Include::Inactive))
            OptimizeComponent(label);
    } else if (const Ref<Label> own = GetComponent<Label>()) {
        OptimizeComponent(own);
    }
}

void RichTextOptimizationComponent::OptimizeComponent(Ref<Label> label) const {
    if (!label)
        return;
    // Each option is written only if its switch is set and the option is on, so a label that
    // already fits is left untouched.
    if (disableAutoSize && label->autoSize)
        label->autoSize = false;
    if (disableRaycastTarget && label->raycastTarget)
        label->raycastTarget = false;
    if (disableControlCharacters && label->parseControlCharacters)
        label->parseControlCharacters = false;
    if (disableExtraPadding && label->extraPadding)
        label->extraPadding = false;
    // Tested before the text is cleared, the reverse of Strip. With both switches set, "<b>Hi</b>"
    // is emptied here but keeps richText on.
    if (disableRichText && label->richText && !HasTag(*label))
        label->richText = false;
    if (setBlankText && !label->Text().empty())
        label->SetText("");
}

void RichTextOptimizationComponent::ShowStats() {
    // Reports on all labels below, even if optimizeChildren is off. Passing false means that
    // auto-sizing alone does not make a label count as needing work.
    Log::Info("[{0}] {1}", sceneObject->name,
              RichTextPoolingExtension::GetOptimizationStats(sceneObject, false).ToString());
}

} // namespace Tarv
