/*
 * Runs named tween sequences on an element and starts several of them as a chain. Awake indexes
 * the element's sequences by name; PlayNamedSequence finds one there, Build turns its steps into a
 * single timeline, and the end of that timeline reports to the caller, may raise an event and
 * destroys the element. A chain only sets things going: a step asks its target, or a newly spawned
 * element, to play a sequence by name and keeps no hold on it.
 */
#include "game/effects/sequences/ui_tween.h"

#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/layout.h"
#include "game/effects/effect_helpers.h"

#include <algorithm>

namespace _Tarv {

REGISTER_COMPONENT(UITween);
REGISTER_COMPONENT(UITweenChainReactionManager);
REGISTER_CALLABLE(UITweenChainReactionManager, PlayChain);
REGISTER_ASSET(UITweenSequenceData);
REGISTER_ASSET(UITweenSequenceDatabase);

void UITween::Awake() {
    if (loadCanvas)
        Effects::FindIfUnset(canvasGroup, *this);
    for (const auto& sequence : namedSequences) {
        // A null entry is given an empty name, so the same check turns it away. Of two entries
        // with one name the first stays.
        const std::string name = sequence ? sequence->sequenceName : "";
        if (name.empty() || _sequenceLookup.contains(name))
            Log::Warning("UITween: Duplicate or invalid sequence name '{0}' on {1}", name, Name());
        else
            _sequenceLookup[name] = sequence;
    }
}

void UITween::PlayNamedSequence(const std::string& sequenceName, std::function<void()> onComplete,
                                float overrideDuration, float overrideDelay) {
    if (!_sequenceLookup.contains(sequenceName)) {
        Log::Warning("UITween: No sequence named '{0}' found on {1}.", sequenceName, Name());
        if (onComplete)
            onComplete();
        return;
    }
    // Order counts: the callback and the event come before the element's destruction is asked for.
    // The lowercased name is searched anywhere, "in" before "out": "Fade In" raises
    // OnInTweenComplete, "Fade Out" raises OnOutTweenComplete, and "Pop" raises neither.
    const auto finish = [this, name = ToLower(sequenceName), onComplete = std::move(onComplete)] {
        if (onComplete)
            onComplete();
        if (name.find("in") != std::string::npos)
            OnInTweenComplete.Invoke();
        else if (name.find("out") != std::string::npos)
            OnOutTweenComplete.Invoke();
        Destroy(sceneObject);
    };
    Build(*_sequenceLookup[sequenceName], overrideDuration, overrideDelay).SetUnscaled().OnComplete(this, finish);
}

Sequence UITween::Build(const UITweenSequenceData& data, float overrideDuration, float overrideDelay) {
    const Sequence sequence = Tweens::Sequence().AppendInterval(overrideDelay);
    // Each step is copied, so the scaling below leaves the asset as it was.
    for (TweenSettings step : data.tweenSteps) {
        // With an override of 2 and four steps the factor is 0.5: a step of 1 second lasts 0.5 and
        // one of 3 lasts 1.5. The step's own delay is not scaled.
        if (overrideDuration > 0)
            step.duration *= overrideDuration / static_cast<float>(data.tweenSteps.size());
        const Tween tween = CreateTween(step).SetDelay(step.delay).SetEase(step.ease);
        // Two steps of 1 and 2 seconds without delays take 3 seconds end to end, or 2 when both
        // are inserted at time 0.
        data.combination == TweenCombination::Sequential ? sequence.Append(tween) : sequence.Insert(0, tween);
    }
    return sequence;
}

// Start values are written here, while the sequence is being built, and not when the step's turn
// comes. Fade and ScaleLayout apply none and set out from the present state.
Tween UITween::CreateTween(const TweenSettings& step) {
    switch (step.tweenType) {
    case TweenType::Fade:
        if (canvasGroup)
            return Tweens::Fade(canvasGroup, step.fadeValue, step.duration);
        Log::Warning("UITween: Fade tween requires a CanvasGroup on {0}.", Name());
        return {};
    case TweenType::Rotate:
        transform->SetLocalEulerAngles(step.startValue);
        return Tweens::Rotate(transform, step.endValue, step.duration);
    case TweenType::Scale:
        transform->SetLocalScale(step.startValue);
        return Tweens::Scale(transform, step.endValue, step.duration);
    case TweenType::ScaleLayout:
        // The layout around it follows by itself.
        if (rectTransform)
            return Tweens::Size(rectTransform, Vector2(step.endValue), step.duration);
        Log::Warning("UITween: Scale Layout tween requires a RectTransform on {0}.", Name());
        return {};
    case TweenType::Position:
        transform->SetLocalPosition(step.startValue);
        return Tweens::Move(transform, step.endValue, step.duration);
    }
    Log::Warning("UITween: Unsupported TweenType '{0}' on {1}.", step.tweenType, Name());
    return {};
}

std::vector<std::string> UITweenSequenceDatabase::GetAllSequenceNames() const {
    std::vector<std::string> names;
    for (const auto& sequence : sequences) {
        if (sequence)
            names.push_back(sequence->sequenceName);
    }
    return names;
}

Ref<UITweenSequenceData> UITweenSequenceDatabase::GetSequenceByName(std::string_view sequenceName) const {
    // Null entries are passed over, and the first match wins.
    const auto found =
        std::ranges::find_if(sequences, [&](const auto& it) { return it && it->sequenceName == sequenceName; });
    return found != sequences.end() ? *found : nullptr;
}

void UITweenChainReactionManager::PlayChain() {
    if (ChainReactionDefinition.steps.empty()) {
        Log::Warning("ChainReactionManager: No chain steps defined.");
        return;
    }
    const Sequence chain = Tweens::Sequence();
    for (const UITweenChainReactionStep& step : ChainReactionDefinition.steps)
        chain.AppendCallback(this, [step] { Run(step); });
    // Tells that the steps have been started, not that their sequences have ended. An empty chain
    // returns above without raising it.
    chain.OnComplete(this, [this] { OnChainComplete.Invoke(); });
}

void UITweenChainReactionManager::Run(const UITweenChainReactionStep& step) {
    if (step.stepType == UITweenChainReactionStep::StepType::Spawn)
        Spawn(step);
    else if (step.targetUI && step.tweenSequence)
        step.targetUI->PlayNamedSequence(step.tweenSequence->sequenceName, {}, step.overrideDuration,
                                         step.overrideDelay);
    else
        Log::Warning("ChainReactionManager: PlayNamedSequence step is missing targetUI or tweenSequence.");
}

void UITweenChainReactionManager::Spawn(const UITweenChainReactionStep& step) {
    if (!step.prefabToSpawn) {
        Log::Warning("ChainReactionManager: Spawn step is missing prefabToSpawn.");
        return;
    }
    const Vector3 position = step.spawnPosition ? step.spawnPosition->Position() : Vector3(0);
    // Awake of the new element must have filled its lookup before its sequence is asked for, and
    // the prefab must list a sequence of that name. Without a UITween or a sequence the object is
    // spawned but nothing is played on it from here.
    const auto tween =
        Instantiate(step.prefabToSpawn, {.position = position, .rotation = Quaternion()})->GetComponent<UITween>();
    if (tween && step.spawnTweenSequence)
        tween->PlayNamedSequence(step.spawnTweenSequence->sequenceName, {}, step.spawnOverrideDuration,
                                 step.spawnOverrideDelay);
}

} // namespace _Tarv
