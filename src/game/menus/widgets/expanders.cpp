/*
 * Opens and closes an image or a set of menu entries from one button, one animation at a time.
 * Toggle and the Force calls end in Request, which starts Animate; that keeps the state flags and
 * waits for the derived class's Expand or Collapse. Awake has to record the authored scale or
 * places before OnEnable collapses everything, because collapsing overwrites them. Tweens carry
 * the component as their target and other moves run as its routines, so StopAnimation reaches both
 * kinds.
 */
#include "game/menus/widgets/expanders.h"

#include "engine/audio/audio_source.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/hub/game_manager.h"

namespace Tarv::BQY::UI {

REGISTER_COMPONENT(ImageExpander);
REGISTER_COMPONENT(MenuExpander);
REGISTER_COMPONENT(MenuExpanderSimple);
REGISTER_CALLABLE(Expander, Toggle);
REGISTER_CALLABLE(Expander, ForceExpand);
REGISTER_CALLABLE(Expander, ForceCollapse);

void Expander::Awake() {
    if (!expandButton)
        expandButton = GetComponent<Button>();
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
}

void Expander::Start() {
    if (expandButton)
        expandButton->onClick.Add(this, &Expander::Toggle);
    else
        Log::Error("{0}: No button assigned!", SimpleTypeName(typeid(*this)));
}

void Expander::Toggle() {
    if (useCooldown) {
        // Only accepted clicks set the time, so dropped ones don't prolong the cooldown. With 0.5
        // s, of clicks at 0, 0.3 and 0.6 s the second is dropped and the third counts. The first
        // click ever has no time to compare with and passes.
        if (lastClickTime && Time::Now() - *lastClickTime < cooldownDuration)
            return;
        lastClickTime = Time::Now();
    }
    // isExpanded already holds the goal of the running animation, so the request below turns it
    // back. Interrupt must clear isAnimating, or Request would drop the call.
    if (isAnimating)
        Interrupt();
    Request(!isExpanded);
}

void Expander::SetCooldown(bool enabled, float duration) {
    useCooldown = enabled;
    cooldownDuration = duration;
}

void Expander::Request(bool expand) {
    if (expand != isExpanded && !isAnimating && CanAnimate())
        StartRoutine(Animate(expand));
}

Routine Expander::Animate(bool expand) {
    // Set before anything moves: during the animation the flag tells where it is heading, not what
    // is on screen.
    isExpanded = expand;
    isAnimating = true;
    if (const Ref<AudioClip> sound = expand ? expandSound : collapseSound; sound && audioSource)
        audioSource->PlayOneShot(sound);
    if (expand)
        co_await Expand();
    else
        co_await Collapse();
    isAnimating = false;
}

void Expander::StopAnimation() {
    StopAllRoutines();
    Tweens::Kill(this);
    // A stopped Animate never gets to its own last line, so the flag is cleared here; otherwise
    // every later request would be ignored.
    isAnimating = false;
}

void Expander::CollapseImmediately() {
    // Anything still running would move the objects out of the collapsed pose again.
    StopAnimation();
    isExpanded = false;
    ShowCollapsed();
}

void Expander::CollapseAtVictory() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onGameboardLevelsVictoryStart.Add(this, &Expander::CollapseImmediately);
}

void ImageExpander::Awake() {
    Expander::Awake();
    if (targetImage)
        originalScale = targetImage->transform->LocalScale();
}

void ImageExpander::Start() {
    Expander::Start();
    if (!targetImage)
        Log::Error("ImageExpander: No target image assigned!");
    CollapseAtVictory();
}

void ImageExpander::Toggle() {
    // Tested ahead of the base version, so a click without an image doesn't start the cooldown.
    if (targetImage)
        Expander::Toggle();
    else
        Log::Error("ImageExpander: Cannot animate - no target image assigned!");
}

// This is also all that OnDisable does here, so it has to stop the animation itself. The image is
// left at its authored scale, though it counts as collapsed; the next enable shrinks it.
void ImageExpander::TestRestore() {
    StopAnimation();
    isExpanded = false;
    if (targetImage)
        targetImage->transform->SetLocalScale(originalScale);
}

Routine ImageExpander::Expand() {
    // Growth starts from nothing even after a collapse interrupted halfway, while Collapse shrinks
    // from the current scale.
    ShowCollapsed();
    Tweens::Scale(targetImage->transform, 1, animationDuration).SetEase(expandEase).SetTarget(this);
    // Lasts as long as the tween, because Animate clears isAnimating as soon as this returns.
    co_await Seconds(animationDuration);
}

Routine ImageExpander::Collapse() {
    Tweens::Scale(targetImage->transform, 0, animationDuration).SetEase(collapseEase).SetTarget(this);
    co_await Seconds(animationDuration);
}

void ImageExpander::ShowCollapsed() {
    if (targetImage)
        targetImage->transform->SetLocalScale(0);
}

void ImageExpander::DebugCurrentSetup() const {
    Log::Info("=== ImageExpander Debug Setup ===");
    expandButton ? Log::Info("Button: {0}", expandButton->Name()) : Log::Error("No expand button assigned!");
    if (targetImage) {
        Log::Info("Target Image: {0}", targetImage->name);
        Log::Info("  Current Scale: {0}", targetImage->transform->LocalScale());
        Log::Info("  Original Scale: {0}", originalScale);
    } else {
        Log::Error("No target image assigned!");
    }
    Log::Info("=== End Setup Debug ===");
}

void EntryExpander::Awake() {
    Expander::Awake();
    RecordPositions();
}

void EntryExpander::AddCurrentChildrenToExpandableObjects() {
    expandableObjects.clear();
    for (const Transform* child : transform->ChildList()) {
        // The button may be a child too. As an entry it would be switched off by the collapse,
        // with nothing left to click.
        if (!expandButton || child->sceneObject != expandButton->sceneObject)
            expandableObjects.push_back({child->sceneObject});
    }
    // The children's present places become the goals of the expansion, so call this while they are
    // laid out, not while they are collapsed onto the button.
    RecordPositions();
}

void EntryExpander::RecordPositions() {
    if (expandButton)
        buttonPosition = expandButton->transform->LocalPosition();
    for (ExpandableGameObject& entry : expandableObjects) {
        if (!entry.gameObject)
            continue;
        entry.originalPosition = entry.gameObject->transform->LocalPosition();
        entry.originalActiveState = entry.gameObject->IsActiveSelf();
    }
}

void EntryExpander::ShowCollapsed() {
    for (const ExpandableGameObject& entry : expandableObjects) {
        if (entry.gameObject)
            entry.gameObject->transform->SetLocalPosition(buttonPosition);
    }
    SetEntriesActive(false);
}

void EntryExpander::SetEntriesActive(bool active) {
    for (const ExpandableGameObject& entry : expandableObjects) {
        if (entry.gameObject)
            entry.gameObject->SetActive(active);
    }
}

Routine EntryExpander::Stagger() const {
    // A delay of 0 or less skips the wait, for entries that should set off together.
    if (staggerDelay > 0)
        co_await Seconds(staggerDelay);
}

void MenuExpander::Start() {
    Expander::Start();
    CollapseAtVictory();
}

Routine MenuExpander::Expand() {
    SetEntriesInteractable(false);
    FadeBackdrop(true);
    // Iterates over a copy, since the list can be refilled while the routine is suspended between
    // two entries.
    for (const ExpandableGameObject& entry : std::vector(expandableObjects)) {
        if (!entry.gameObject)
            continue;
        entry.gameObject->SetActive(true);
        entry.gameObject->transform->SetLocalPosition(buttonPosition);
        Tweens::LocalMove(entry.gameObject->transform, entry.originalPosition, animationDuration)
            .SetEase(Ease::OutQuart)
            .SetTarget(this);
        co_await Stagger();
    }
    // The last entry still needs its full move. With four entries and the default times, the
    // staggers take 0.2 s and this wait 0.3 s, so taps are accepted after about 0.5 s.
    co_await Seconds(animationDuration);
    SetEntriesInteractable(true);
}

Routine MenuExpander::Collapse() {
    SetEntriesInteractable(false);
    FadeBackdrop(false);
    // Reversed, so the entry that came out last goes back first.
    for (const ExpandableGameObject& entry : std::vector(expandableObjects.rbegin(), expandableObjects.rend())) {
        if (const Ref<SceneObject> object = entry.gameObject) {
            Tweens::LocalMove(object->transform, buttonPosition, animationDuration)
                .SetEase(Ease::InQuart)
                .SetTarget(this)
                .OnComplete(object, [object] { object->SetActive(false); });
        }
        co_await Stagger();
    }
    co_await Seconds(animationDuration);
    SetEntriesActive(false);
}

void MenuExpander::ShowCollapsed() {
    SetEntriesInteractable(false);
    ShowBackdrop(false);
    EntryExpander::ShowCollapsed();
}

void MenuExpander::Interrupt() {
    // Entries stay where they were stopped, but buttons and backdrop jump to the state the
    // animation was heading for. Collapse then carries on from those places, whereas Expand puts
    // each entry back on the button first.
    StopAnimation();
    SetEntriesInteractable(isExpanded);
    ShowBackdrop(isExpanded);
}

void MenuExpander::SetEntriesInteractable(bool interactable) {
    for (const ExpandableGameObject& entry : expandableObjects) {
        if (!entry.gameObject)
            continue;
        for (const Ref<Button>& button : entry.gameObject->GetComponentsInChildren<Button>())
            button->interactable = interactable;
    }
}

void MenuExpander::ShowBackdrop(bool shown) {
    if (!fadeImage)
        return;
    fadeImage->color.a = BackdropAlpha(shown);
    if (!shown)
        fadeImage->raycastTarget = false; // An invisible backdrop must not take every touch.
}

void MenuExpander::FadeBackdrop(bool shown) {
    if (!fadeImage || !fadeWithAnimation)
        return;
    // Taps are caught from the first moment of the fade in; on the way out they are caught until
    // the fade completes and ShowBackdrop ends it.
    if (shown)
        fadeImage->raycastTarget = true;
    Tweens::Fade(Ref<Renderer>(fadeImage), BackdropAlpha(shown), animationDuration)
        .SetEase(shown ? Ease::OutQuart : Ease::InQuart)
        .SetTarget(this)
        .OnComplete(this, [this, shown] { ShowBackdrop(shown); });
}

void MenuExpander::DebugCurrentSetup() const {
    constexpr float SamePlace = 0.1f;
    Log::Info("=== MenuExpander Debug Setup ===");
    if (expandButton)
        Log::Info("Button: {0} at position {1}", expandButton->Name(), buttonPosition);
    else
        Log::Error("No expand button assigned!");
    Log::Info("Total expandable objects: {0}", expandableObjects.size());
    for (size_t index = 0; index < expandableObjects.size(); ++index) {
        const Ref<SceneObject> object = expandableObjects[index].gameObject;
        if (!object)
            continue;
        const float distance = Distance(object->transform->LocalPosition(), buttonPosition);
        Log::Info("Object {0}: {1}", index, object->name);
        Log::Info("  Current Position: {0}", object->transform->LocalPosition());
        Log::Info("  Original Position: {0}", expandableObjects[index].originalPosition);
        Log::Info("  Distance from button: {0:F2}", distance);
        if (distance < SamePlace)
            Log::Warning("  WARNING: {0} has same position as button! Move it to where you want it to expand to.",
                         object->name);
    }
    Log::Info("=== End Setup Debug ===");
}

void MenuExpanderSimple::Awake() {
    EntryExpander::Awake();
    // A curve without keys gets a plain rise from 0 to 1 over the move.
    if (animationCurve.keys.empty())
        animationCurve.keys = {{.time = 0, .value = 0, .outTangent = 1}, {.time = 1, .value = 1}};
}

Routine MenuExpanderSimple::Expand() {
    // All entries appear at once, and those awaiting their turn sit where the collapse left them.
    SetEntriesActive(true);
    for (const ExpandableGameObject& entry : std::vector(expandableObjects)) {
        // A routine of its own for each entry lets the next one start while this one is still
        // moving.
        if (entry.gameObject)
            StartRoutine(MoveEntry(entry.gameObject->transform, buttonPosition, entry.originalPosition));
        co_await Stagger();
    }
    co_await Seconds(animationDuration);
}

Routine MenuExpanderSimple::Collapse() {
    for (const ExpandableGameObject& entry : std::vector(expandableObjects.rbegin(), expandableObjects.rend())) {
        if (const Ref<SceneObject> object = entry.gameObject)
            StartRoutine(MoveEntry(object->transform, object->transform->LocalPosition(), buttonPosition));
        co_await Stagger();
    }
    co_await Seconds(animationDuration);
    SetEntriesActive(false);
}

Routine MenuExpanderSimple::MoveEntry(Ref<Transform> entry, Vector3 from, Vector3 to) {
    // The entry is tested again each frame, as it may be destroyed during the move. A duration of
    // 0 skips the loop, and with it the division.
    for (float elapsed = 0; entry && elapsed < animationDuration;) {
        elapsed += Time::Delta();
        entry->SetLocalPosition(Lerp(from, to, animationCurve.Evaluate(elapsed / animationDuration)));
        co_await NextFrame();
    }
    // Lands exactly on the goal whatever the curve's last value: with frames of 0.04 s and a
    // duration of 0.3 s, the last step evaluates the curve at about 1.07.
    if (entry)
        entry->SetLocalPosition(to);
}

} // namespace Tarv::BQY::UI
