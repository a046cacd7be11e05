#pragma once

#include "engine/base/instances.h"
#include "game/hub/canvas_settings.h"

#include <deque>

class ScaleLerpWithPunch;

namespace Engine {
class Button;
class Image;
class Label;
} // namespace Engine

/// The speech bubble of tutorials: texts one after the other, with a tail, a portrait, a name tag and one button that
/// goes on. It is pooled, and starts from its authored layout every time.
class ModalDialogBubbleController : public Component, public Engine::Instances<ModalDialogBubbleController> {
public:
    // Instances<ModalDialogBubbleController>::Existing(): every bubble that exists; there are few, so a search for
    // the guide's bubble looks among them rather than over the scenes.

    NESTED_ENUM(DialogueTailPosition, None, MiddleLeft, MiddleRight, TopLeft, TopRight, BottomLeft, BottomRight,
                TopMiddle, BottomMiddle, DownArrow);

    /// "<username>" in a text stands for the player's name and a full stop. Texts appear whole: the typewriter
    /// switch is the tutorials' to set, and has no effect here.
    void SetTexts(const std::vector<std::string>& texts, bool enableTypewriterEffect = true,
                  bool resetScaleAfterSequence = true);
    void SetText(const std::string& text);
    void DisplayNextInSequence();
    void SetTailPosition(DialogueTailPosition tailPosition);
    void SetProfileImage(Ref<Sprite> sprite);
    void SetNameTag(const std::string& nameText);
    /// Grows the bubble in.
    void ScaleLerpWithPunch();
    /// Shrinks the bubble away, and then deactivates it.
    void ResetScale();
    /// After `delay` real seconds. It replaces a change that is still pending.
    void SetButtonInteractiveState(float delay, bool isInteractible);
    void SkipTypewriterEffect() { SetButtonInteractiveState(0.1f, true); }
    void OnButtonClick();
    /// Drops the remaining texts, and closes.
    void AutoProgressModalSequence();
    /// While the bubble shows, a tap on one of these (on the screen below it) closes the bubble and presses the
    /// object's button, as a tap would without the bubble: a bubble that asks for a tap on a button takes that tap.
    void SetTapThrough(std::vector<Ref<SceneObject>> objects) { tapThrough = std::move(objects); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    FIELDS(backgroundBlack, nameTagGameobjects, tails, profileImage, scaleEffect, textLabel, nametag, confirmButton,
           buttonInteractibleDelay)

    Ref<Image> backgroundBlack;
    std::vector<Ref<SceneObject>> nameTagGameobjects;
    OrderedMap<DialogueTailPosition, Ref<SceneObject>> tails;
    Ref<Image> profileImage;
    Ref<::ScaleLerpWithPunch> scaleEffect;
    Ref<Label> textLabel;
    Ref<Label> nametag;
    Ref<Button> confirmButton;
    float buttonInteractibleDelay = 0.5f;

private:
    void CompleteSequence();
    /// The button of a tap-through object that the last press landed on, below the bubble.
    Ref<Button> TappedThrough() const;

    std::deque<std::string> pendingTexts;
    bool isPlayingSequence = false;
    bool shouldResetScaleAfterSequence = false;
    bool isClosing = false;
    std::vector<Ref<SceneObject>> tapThrough;
    Vector2 lastPressPosition{0};
    Vector2 originalAnchoredPosition{0};
    CanvasSettings originalCanvas;
};
