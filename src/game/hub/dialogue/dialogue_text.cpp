/*
 * Puts a dialogue's text on its label and fades the accompanying graphics in once the text is
 * announced. The two components meet through the manager's onModalDialogueTextFinished event,
 * which the listener follows only while enabled. The listener records each graphic's opacity
 * before clearing it, fades from zero to targetOpacity, and can put the recorded values back when
 * disabled. Fades are routines: StartFadeIn replaces those listed in activeCoroutines, and the
 * element marked last reports completion.
 */
#include "game/hub/dialogue/dialogue_text.h"

#include "engine/render/graphic.h"
#include "engine/text/label.h"
#include "game/hub/wiring/scene_link.h"

using namespace SceneLink;

REGISTER_COMPONENT(TypewriterEffectBQY);
REGISTER_CALLABLE(TypewriterEffectBQY, StartTypewriterEffect);
REGISTER_CALLABLE(TypewriterEffectBQY, SkipToEnd);
REGISTER_COMPONENT(DialogueFadeInListener);
REGISTER_CALLABLE(DialogueFadeInListener, TriggerFadeIn);
REGISTER_CALLABLE(DialogueFadeInListener, TestFadeIn);

void TypewriterEffectBQY::StartTypewriterEffect(const std::string& text) {
    StopTypewriterEffect();
    fullText = text;
    if (textDisplay)
        textDisplay->SetText(text);
    Raise(&SceneEvents::onModalDialogueTextFinished);
}

void TypewriterEffectBQY::StopTypewriterEffect() {
    std::exchange(typeCoroutine, nullptr).Stop();
    // With no text given yet, the label keeps what it has instead of being blanked.
    if (textDisplay && !fullText.empty())
        textDisplay->SetText(fullText);
    // The flag is cleared before the event is raised. StartFadeIn refuses to run while IsTyping is
    // true, so a listener called with the flag still set would skip its fade.
    if (std::exchange(isTyping, false))
        Raise(&SceneEvents::onModalDialogueTextFinished);
}

void TypewriterEffectBQY::SkipToEnd() {
    if (isTyping)
        StopTypewriterEffect();
}

void DialogueFadeInListener::Awake() {
    Initialize();
}

void DialogueFadeInListener::Initialize() {
    originalOpacities.clear();
    for (const Ref<Graphic>& graphic : graphicsToFadeIn) {
        if (!graphic)
            continue;
        // try_emplace keeps the first value for a graphic listed twice. With an opacity of 0.8,
        // the first entry stores 0.8 and clears the colour; the second then reads 0, which must
        // not replace it.
        originalOpacities.try_emplace(graphic, graphic->color.a);
        if (debugMode)
            Log::Info("[DialogueFadeInListener] Initialized {0} with original opacity {1}", graphic->Name(),
                      graphic->color.a);
        graphic->color.a = 0;
    }
    isInitialized = true;
}

void DialogueFadeInListener::OnEnable() {
    // The opacities are recorded only once. Recording again on a later enable could take a faded
    // or cleared value for the original.
    if (isInitialized)
        SetAllTransparent();
    else
        Initialize();
    if (const auto manager = Manager())
        manager->onModalDialogueTextFinished.Add(this, &DialogueFadeInListener::OnDialogueTextFinished);
    else
        Log::Warning("[DialogueFadeInListener] GameManagerVavuzZevod3.Instance is null, cannot subscribe to event");
}

void DialogueFadeInListener::OnDisable() {
    if (const auto manager = Manager()) {
        manager->onModalDialogueTextFinished.RemoveAll(this);
        if (debugMode)
            Log::Info("[DialogueFadeInListener] Unsubscribed from onModalDialogueTextFinished event");
    }
    // Stops the routine of FadeSequentially too, which is not listed in activeCoroutines. It has
    // to come before the restoring below, or a running fade would overwrite the restored opacity
    // in a later frame.
    StopAllRoutines();
    activeCoroutines.clear();
    if (!restoreOriginalOpacityOnDisable)
        return;
    for (const auto& [graphic, opacity] : originalOpacities) {
        if (!graphic)
            continue;
        graphic->color.a = opacity;
        if (debugMode)
            Log::Info("[DialogueFadeInListener] Restored {0} to original opacity {1}", graphic->Name(), opacity);
    }
}

void DialogueFadeInListener::TriggerFadeIn() {
    if (debugMode)
        Log::Info("[DialogueFadeInListener] Manual trigger of fade-in");
    StartFadeIn();
}

void DialogueFadeInListener::TestFadeIn() {
    Log::Info("[DialogueFadeInListener] Testing fade-in from context menu");
    StartFadeIn();
}

void DialogueFadeInListener::OnDialogueTextFinished() {
    if (debugMode)
        Log::Info("[DialogueFadeInListener] OnDialogueTextFinished event received");
    StartFadeIn();
}

void DialogueFadeInListener::StartFadeIn() {
    if (typewriterEffect && typewriterEffect->IsTyping()) {
        if (debugMode)
            Log::Info("[DialogueFadeInListener] Typewriter is still typing, skipping fade-in");
        return;
    }
    // A sequence that an earlier text started goes on starting its remaining fades.
    for (const RoutineHandle& fade : std::exchange(activeCoroutines, {}))
        fade.Stop();
    // With nothing to fade, completion is still reported, so whoever waits for the event is not
    // held up.
    if (graphicsToFadeIn.empty()) {
        Log::Warning("[DialogueFadeInListener] No graphics assigned to fade in.");
        return onAllElementsFaded.Invoke();
    }

    // Each fade reads its starting colour when it begins, so a graphic left half visible by a
    // stopped fade must be cleared first.
    SetAllTransparent();
    if (debugMode)
        Log::Info("[DialogueFadeInListener] Starting fade-in for {0} graphics", Count(graphicsToFadeIn));
    if (fadeSequentially) {
        StartRoutine(FadeSequentially());
        return;
    }
    // All elements share the same delay and duration, so the flag on the final entry is enough to
    // report the end of the group.
    for (int index = 0; index < Count(graphicsToFadeIn); ++index) {
        if (const Ref<Graphic> graphic = graphicsToFadeIn[index])
            StartElementFade(graphic, initialDelay, index == Count(graphicsToFadeIn) - 1);
    }
}

void DialogueFadeInListener::SetAllTransparent() {
    for (const Ref<Graphic>& graphic : graphicsToFadeIn) {
        if (!graphic)
            continue;
        graphic->color.a = 0;
        if (debugMode)
            Log::Info("[DialogueFadeInListener] Reset {0} to transparent", graphic->Name());
    }
}

Routine DialogueFadeInListener::FadeSequentially() {
    // With the default times and three graphics, the fades start at about 0.1, 0.2 and 0.3
    // seconds. Each lasts 0.5, so they overlap and the last ends near 0.8.
    co_await Seconds(initialDelay);
    const int last = Count(graphicsToFadeIn) - 1;
    for (int index = 0; index <= last; ++index) {
        // A missing element is skipped without its wait.
        const Ref<Graphic> graphic = graphicsToFadeIn[index];
        if (!graphic)
            continue;
        if (debugMode)
            Log::Info("[DialogueFadeInListener] Starting sequential fade for {0}", graphic->Name());
        StartElementFade(graphic, 0, index == last);
        if (index != last)
            co_await Seconds(delayBetweenElements);
    }
}

void DialogueFadeInListener::StartElementFade(Ref<Graphic> graphic, float delay, bool isLast) {
    activeCoroutines.push_back(StartRoutine(FadeElement(std::move(graphic), delay, isLast)));
}

Routine DialogueFadeInListener::FadeElement(Ref<Graphic> graphic, float delay, bool isLast) {
    // Without a delay the wait is skipped altogether, and the fade begins in the frame that
    // started it.
    if (delay > 0)
        co_await Seconds(delay);
    const Color start = graphic->color;
    // Only the opacity changes; the tint is the one the graphic has when its own delay is over.
    const Color end = start.WithAlpha(targetOpacity);
    if (debugMode)
        Log::Info("[DialogueFadeInListener] Fading {0} from {1} to {2} over {3} seconds", graphic->Name(), start.a,
                  end.a, fadeDuration);
    // A duration of zero never enters the loop, which also avoids dividing by it; the graphic then
    // takes its final colour at once.
    for (float elapsed = 0; elapsed < fadeDuration; elapsed += Time::Delta()) {
        const float fraction = std::clamp(elapsed / fadeDuration, 0.f, 1.f);
        graphic->color = Lerp(start, end, std::clamp(fadeCurve.Evaluate(fraction), 0.f, 1.f));
        if (debugMode && Approximately(std::fmod(fraction, 0.25f), 0))
            Log::Info("[DialogueFadeInListener] {0} alpha: {1}", graphic->Name(), graphic->color.a);
        co_await NextFrame();
    }
    // The loop ends without drawing fraction 1, and the curve need not end at 1, so the exact end
    // colour is set here.
    graphic->color = end;
    if (debugMode)
        Log::Info("[DialogueFadeInListener] Completed fade for {0}, final alpha: {1}", graphic->Name(), end.a);
    if (isLast) {
        if (debugMode)
            Log::Info("[DialogueFadeInListener] All elements faded, invoking completion event");
        onAllElementsFaded.Invoke();
    }
}
