#include "game/hub/dialogue/dialogue_text.h"

#include "engine/render/graphic.h"
#include "engine/text/label.h"
#include "game/hub/wiring/scene_link.h"

using namespace SceneLink;

REGISTER_COMPONENT(TypewriterEffectBQY);
REGISTER_CALLABLE(TypewriterEffectBQY, StartTypewriterEffect);
REGISTER_COMPONENT(DialogueFadeInListener);
REGISTER_CALLABLE(DialogueFadeInListener, TriggerFadeIn);

void TypewriterEffectBQY::StartTypewriterEffect(const std::string& text) {
    fullText = text;
    textDisplay->SetText(text);
    Raise(&SceneEvents::onModalDialogueTextFinished);
}

void TypewriterEffectBQY::StopTypewriterEffect() {
    if (textDisplay && !fullText.empty())
        textDisplay->SetText(fullText);
}

void DialogueFadeInListener::Awake() {
    for (const Ref<Graphic>& graphic : graphicsToFadeIn) {
        if (graphic)
            originalOpacities.try_emplace(graphic, graphic->color.a);
    }
}

void DialogueFadeInListener::OnEnable() {
    for (const Ref<Graphic>& graphic : graphicsToFadeIn) {
        if (graphic)
            graphic->color.a = 0;
    }
    if (Manager())
        Manager()->onModalDialogueTextFinished.Add(this, &DialogueFadeInListener::TriggerFadeIn);
    else
        Log::Warning("[DialogueFadeInListener] GameManagerVavuzZevod3.Instance is null, cannot subscribe to event");
}

void DialogueFadeInListener::OnDisable() {
    if (Manager())
        Manager()->onModalDialogueTextFinished.RemoveAll(this);
    fading.Stop();
    for (const auto& [graphic, opacity] : originalOpacities) {
        if (graphic && restoreOriginalOpacityOnDisable)
            graphic->color.a = opacity;
    }
}

void DialogueFadeInListener::TriggerFadeIn() {
    if (graphicsToFadeIn.empty()) {
        Log::Warning("[DialogueFadeInListener] No graphics assigned to fade in.");
        return onAllElementsFaded.Invoke();
    }
    RestartRoutine(fading, FadeIn());
}

Routine DialogueFadeInListener::FadeIn() {
    RemoveIf(graphicsToFadeIn, [](const Ref<Graphic>& graphic) { return !graphic; });
    if (debugMode)
        Log::Info("[DialogueFadeInListener] Starting fade-in for {0} graphics", Count(graphicsToFadeIn));

    const float stagger = fadeSequentially ? delayBetweenElements * (Count(graphicsToFadeIn) - 1) : 0;
    for (float elapsed = 0; elapsed < initialDelay + stagger + fadeDuration; elapsed += Time::Delta()) {
        ShowFadeAt(elapsed);
        co_await NextFrame();
    }
    ShowFadeAt(Infinity);

    if (debugMode)
        Log::Info("[DialogueFadeInListener] All elements faded, invoking completion event");
    onAllElementsFaded.Invoke();
}

void DialogueFadeInListener::ShowFadeAt(float seconds) {
    float start = initialDelay;
    for (const Ref<Graphic>& graphic : graphicsToFadeIn) {
        const float elapsed = seconds - start;
        const float progress = elapsed >= fadeDuration ? 1
                               : elapsed <= 0          ? 0
                                                       : fadeCurve.Evaluate(elapsed / fadeDuration);
        if (graphic)
            graphic->color.a = Lerp(0, targetOpacity, progress);
        if (fadeSequentially)
            start += delayBetweenElements;
    }
}
