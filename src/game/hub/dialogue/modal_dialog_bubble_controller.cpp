/*
 * Runs a modal speech bubble: SetTexts queues the texts, each click shows the next, and the click
 * after the last one shrinks the bubble and raises onModalSequenceCompleted. The confirm button is
 * locked for a while after each text. isClosing marks a bubble that is already shrinking, so that
 * closing and completion happen once per showing. A click may also be meant for a button beneath
 * the bubble; it then ends the sequence early and is passed on. Listeners are added on enable and
 * removed on disable.
 */
#include "game/hub/dialogue/modal_dialog_bubble_controller.h"

#include "engine/render/image.h"
#include "engine/text/label.h"
#include "engine/text/markup.h"
#include "engine/tween/tweens.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/effects/punches/scale_lerp_with_punch.h"
#include "game/hub/wiring/scene_link.h"

using namespace SceneLink;

REGISTER_COMPONENT(ModalDialogBubbleController);
REGISTER_CALLABLE(ModalDialogBubbleController, OnButtonClick);

namespace {

constexpr const char* ButtonChangeId = "ButtonInteractivity";

/// "Ada #1234" is called "Ada".
std::string WithoutNumberTag(const std::string& name) {
    // Only digits may follow the last '#': "Ada#12b" stays whole, while "Ada#" also becomes "Ada",
    // since nothing after the sign counts as all digits.
    const size_t hash = name.rfind('#');
    if (hash == std::string::npos || name.find_first_not_of("0123456789", hash + 1) != std::string::npos)
        return name;
    return Trim(name.substr(0, hash));
}

bool IsWithin(const SceneObject& object, const SceneObject& root) {
    // Starts at the object itself, so an object counts as within itself.
    for (Ref<Transform> level = object.transform; level; level = level->Parent()) {
        if (&*level->sceneObject == &root)
            return true;
    }
    return false;
}

} // namespace

void ModalDialogBubbleController::Awake() {
    originalAnchoredPosition = GetRect()->AnchoredPosition();
    if (const Ref<Canvas> canvas = GetComponent<Canvas>())
        originalCanvas = CanvasSettings::Of(*canvas);
    SetTailPosition(DialogueTailPosition::MiddleLeft);
}

void ModalDialogBubbleController::OnEnable() {
    isClosing = false;
    // ResetScale turns this off when the bubble closes, so each new showing has to turn it on
    // again.
    if (backgroundBlack)
        backgroundBlack->raycastTarget = true;
    if (Manager())
        Manager()->autoProgressModalSequence.Add(this, &ModalDialogBubbleController::AutoProgressModalSequence);
    confirmButton->onClick.Add(this, &ModalDialogBubbleController::OnButtonClick);
    confirmButton->interactable = false;
    // The click handler receives no position, so the place of the latest press is kept for
    // TappedThrough.
    Pointers::onPressed.Add(this, [this](const PointerEvent& press) { lastPressPosition = press.position; });
}

void ModalDialogBubbleController::OnDisable() {
    if (backgroundBlack)
        backgroundBlack->color.a = 0;
    GetRect()->SetAnchoredPosition(originalAnchoredPosition);
    if (const Ref<Canvas> canvas = GetComponent<Canvas>()) {
        canvas->overrideSorting = originalCanvas.overrideSorting;
        canvas->sortingOrder = originalCanvas.sortingOrder;
    }
    if (Manager())
        Manager()->autoProgressModalSequence.RemoveAll(this);
    // A pending unlock must not outlive this showing, or it could open the button early in the
    // next one.
    CancelCalls(ButtonChangeId);
    confirmButton->onClick.RemoveAll(this);
    confirmButton->interactable = false;
    Pointers::onPressed.RemoveAll(this);
    tapThrough.clear();
}

void ModalDialogBubbleController::SetTexts(const std::vector<std::string>& texts, bool /*enableTypewriterEffect*/,
                                           bool resetScaleAfterSequence) {
    // An empty list leaves a running sequence as it is; any other list replaces the texts still
    // waiting.
    if (texts.empty())
        return;
    const std::string playerName = EscapeMarkup(WithoutNumberTag(Tarv::PlayerAccountData::Instance().Name));
    pendingTexts.clear();
    for (const std::string& text : texts)
        pendingTexts.push_back(Replace(text, "<username>", playerName + "."));
    isPlayingSequence = true;
    shouldResetScaleAfterSequence = resetScaleAfterSequence;
    DisplayNextInSequence();
}

void ModalDialogBubbleController::DisplayNextInSequence() {
    if (!pendingTexts.empty()) {
        const std::string text = std::move(pendingTexts.front());
        pendingTexts.pop_front();
        return SetText(text);
    }
    if (shouldResetScaleAfterSequence)
        ResetScale();
    CompleteSequence();
}

void ModalDialogBubbleController::SetText(const std::string& text) {
    if (textLabel) {
        textLabel->SetText(text);
        // Locks the button again for every text, so a quick second tap cannot skip one before it
        // is read.
        confirmButton->interactable = false;
        SetButtonInteractiveState(buttonInteractibleDelay, true);
    }
    Raise(&SceneEvents::onModalDialogueTextFinished);
}

void ModalDialogBubbleController::OnButtonClick() {
    if (const Ref<Button> through = TappedThrough()) {
        // The rest of the sequence is dropped and its completion announced before the other button
        // acts. A bubble already closing only passes the click on.
        pendingTexts.clear();
        if (!isClosing) {
            ResetScale();
            if (isPlayingSequence)
                CompleteSequence();
        }
        return through->Click();
    }
    if (isPlayingSequence && !pendingTexts.empty())
        return DisplayNextInSequence();
    if (isClosing)
        return;
    ResetScale();
    // A bubble filled by SetText alone has no sequence, so it closes without announcing one.
    if (isPlayingSequence)
        CompleteSequence();
}

void ModalDialogBubbleController::AutoProgressModalSequence() {
    pendingTexts.clear();
    if (isClosing)
        return;
    ResetScale();
    CompleteSequence();
}

Ref<Button> ModalDialogBubbleController::TappedThrough() const {
    if (tapThrough.empty())
        return nullptr;
    for (const PointerHit& hit : Pointers::HitTestAll(lastPressPosition)) {
        // The bubble's own parts lie under the press as well and are passed over.
        if (!hit.object || IsWithin(*hit.object, *sceneObject))
            continue;
        for (const Ref<SceneObject>& object : tapThrough) {
            if (!object || !object->IsActive() || !IsWithin(*hit.object, *object))
                continue;
            const Ref<Button> button = object->GetComponentInChildren<Button>();
            // A listed object without a usable button yields nothing, and the click then counts
            // for the bubble itself.
            return button && button->interactable ? button : nullptr;
        }
        // The first thing below the bubble is not one of them.
        return nullptr;
    }
    return nullptr;
}

void ModalDialogBubbleController::CompleteSequence() {
    // Cleared before the event: if a listener starts a new sequence from within it, clearing
    // afterwards would wipe that sequence's flag.
    isPlayingSequence = false;
    Raise(&SceneEvents::onModalSequenceCompleted);
}

void ModalDialogBubbleController::SetTailPosition(DialogueTailPosition tailPosition) {
    for (const auto& [position, tail] : tails)
        SetActive(tail, position == tailPosition);
}

void ModalDialogBubbleController::SetProfileImage(Ref<Sprite> sprite) {
    profileImage->sprite = sprite;
    // Without a sprite the whole picture object is hidden.
    profileImage->sceneObject->SetActive(static_cast<bool>(sprite));
}

void ModalDialogBubbleController::SetNameTag(const std::string& nameText) {
    if (!nametag)
        return;
    nametag->SetText(nameText);
    nametag->sceneObject->SetActive(!nameText.empty());
    for (const Ref<SceneObject>& object : nameTagGameobjects)
        SetActive(object, !nameText.empty());
}

void ModalDialogBubbleController::ScaleLerpWithPunch() {
    // Makes the bubble closable again; ResetScale does nothing while this flag is set.
    isClosing = false;
    scaleEffect->StartPunch();
}

void ModalDialogBubbleController::ResetScale() {
    if (std::exchange(isClosing, true))
        return;
    // A closing bubble lets the next touch through to what lies below it.
    if (backgroundBlack)
        backgroundBlack->raycastTarget = false;
    // The effect refuses to shrink a bubble that is still growing, which would leave it on screen for good.
    Tweens::Kill(scaleEffect->transform, KillMode::Complete);
    scaleEffect->ResetScaleModalDialogueBubble(true, sceneObject);
}

void ModalDialogBubbleController::SetButtonInteractiveState(float delay, bool isInteractible) {
    // Both locking and unlocking go by one name, so the latest request replaces any that is still
    // waiting.
    CancelCalls(ButtonChangeId);
    const auto change = [this, isInteractible] {
        // Checked when the delay is over, since the bubble may have been put away in the meantime.
        if (confirmButton && IsActiveAndEnabled())
            confirmButton->interactable = isInteractible;
    };
    CallAfter(delay, change, {.name = ButtonChangeId, .timing = Timing::Unscaled});
}
