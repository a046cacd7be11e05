#pragma once

#include "engine/tween/tween.h"
#include "game/core/prelude.h"

namespace Engine {
class CanvasGroup;
} // namespace Engine

namespace _Tarv {

class UITweenSequenceData;

/// Plays named sequences of tweens on its element, in real time. A sequence that ends destroys the element.
class UITween : public Component {
public:
    NESTED_ENUM(TweenType, Fade, Rotate, Scale, ScaleLayout, Position);
    NESTED_ENUM(TweenCombination, Parallel, Sequential);

    /// One step. For `Rotate` and `Position`, the start is local and the end is in the world.
    struct TweenSettings {
        TweenType tweenType = TweenType::Fade;
        float duration = 1;
        float delay = 0;
        float fadeValue = 1;
        Ease ease = Ease::Linear;
        Vector3 startValue{0, 0, 0};
        Vector3 endValue{0, 0, 0};
        FIELDS(tweenType, duration, delay, fadeValue, ease, startValue, endValue)
    };

    void Awake() override;
    /// An unknown name calls `onComplete` at once, and destroys nothing. Overrides count when above 0; the duration
    /// scales each step by its share, `overrideDuration` over the number of steps.
    void PlayNamedSequence(const std::string& sequenceName, std::function<void()> onComplete = {},
                           float overrideDuration = -1, float overrideDelay = 0);
    void PlayInTween(std::function<void()> onComplete = {}) { PlayNamedSequence("In", std::move(onComplete)); }
    void PlayOutTween(std::function<void()> onComplete = {}) { PlayNamedSequence("Out", std::move(onComplete)); }

    std::vector<Ref<UITweenSequenceData>> namedSequences;
    Ref<CanvasGroup> canvasGroup;
    Ref<RectTransform> rectTransform;
    bool loadCanvas = false; ///< Falls back on the canvas group of its own object.
    FIELDS(namedSequences, canvasGroup, rectTransform, loadCanvas)

    Event<> OnInTweenComplete;
    Event<> OnOutTweenComplete;

private:
    Sequence Build(const UITweenSequenceData& data, float overrideDuration, float overrideDelay);
    Tween CreateTween(const TweenSettings& step);

    OrderedMap<std::string, Ref<UITweenSequenceData>> _sequenceLookup;
};

class UITweenSequenceData : public Asset {
public:
    std::string sequenceName;
    std::vector<UITween::TweenSettings> tweenSteps;
    UITween::TweenCombination combination = UITween::TweenCombination::Sequential;
    FIELDS(sequenceName, tweenSteps, combination)
};

class UITweenSequenceDatabase : public Asset {
public:
    std::vector<std::string> GetAllSequenceNames() const;
    Ref<UITweenSequenceData> GetSequenceByName(std::string_view sequenceName) const;

    std::vector<Ref<UITweenSequenceData>> sequences;
    FIELDS(sequences)
};

/// Plays a sequence on an element, or spawns an element that plays one.
struct UITweenChainReactionStep {
    NESTED_ENUM(StepType, PlayNamedSequence, Spawn);

    StepType stepType = StepType::PlayNamedSequence;
    Ref<UITween> targetUI;
    Ref<UITweenSequenceData> tweenSequence; ///< Only its name counts: the target must hold a sequence of that name.
    float overrideDuration = -1;
    float overrideDelay = 0;
    bool playInParallel = false;
    Ref<Template> prefabToSpawn;
    Ref<Transform> spawnPosition;
    Ref<UITweenSequenceData> spawnTweenSequence;
    float spawnOverrideDuration = -1;
    float spawnOverrideDelay = 0;
    FIELDS(stepType, targetUI, tweenSequence, overrideDuration, overrideDelay, playInParallel, prefabToSpawn,
           spawnPosition, spawnTweenSequence, spawnOverrideDuration, spawnOverrideDelay)
};

/// Written in place on its manager, since steps refer to objects of the scene.
struct UITweenChainReactionDefinition {
    std::vector<UITweenChainReactionStep> steps;
    FIELDS(steps)
};

/// Starts all the steps of a chain in one frame, in order. It does not wait for their sequences.
class UITweenChainReactionManager : public Component {
public:
    void PlayChain();

    UITweenChainReactionDefinition ChainReactionDefinition;
    Event<> OnChainComplete;
    FIELDS(ChainReactionDefinition, OnChainComplete)

private:
    static void Run(const UITweenChainReactionStep& step);
    static void Spawn(const UITweenChainReactionStep& step);
};

} // namespace _Tarv
