/*
 * Declares the level map's button and the player's picture that floats over it. The button's state
 * methods set sprites, labels and stars from its level number, and its press methods lead to
 * popups; the avatar turns and bobs frame by frame.
 */
#pragma once

#include "game/menus/button_script.h"

namespace Engine {
class Image;
class Label;
} // namespace Engine

namespace Velvorn::Game::UI {

/// One level on the level map: played, next, or still hidden.
class LevelButton : public Tarv::ButtonScript {
    DERIVED_FIELDS(Tarv::ButtonScript, numLevel, currentButtonSprite, playedButtonSprite, lockedButtonSprite,
                   yellowStarSprite, buttonImage, numLevelTextBlue, numLevelTextPink, star1, star2, star3,
                   shineAnimation, bypassLevelRequirement, grayStarSprite, useEndlessLevel)

public:
    void UpdateButtonState();
    void SetCurrentButtonState(int nextLevel);
    void SetPlayedButtonState();
    void SetLockedButtonState();
    void SetStars(int stars);
    void SetActiveStars(bool first, bool second, bool third);
    /// For this button's level.
    void OnButtonPressed();
    /// For the next level to play.
    void OnPlayButtonPressed();
    void HandleButtonPress(int level);

    std::string GetMetricsID() const override { return Format("SELECT_LEVEL_NODE_{0}", numLevel); }
    void Start() override;

    int numLevel = 0;
    Ref<Sprite> currentButtonSprite, playedButtonSprite, lockedButtonSprite;
    Ref<Sprite> yellowStarSprite, grayStarSprite;
    Ref<Image> buttonImage;
    Ref<Label> numLevelTextBlue, numLevelTextPink;
    Ref<SceneObject> star1, star2, star3;
    Ref<SceneObject> shineAnimation;
    // Puts the button in the current state whatever its number.
    bool bypassLevelRequirement = false;
    // Keeps a button beyond the next level visible, and has a missing level answered with an alert
    // even without lives.
    bool useEndlessLevel = false;

private:
    bool IsLocked() const;
};

/// The player's picture, floating over the next level's button.
class LevelAvatar : public Component {
    FIELDS(girlAvatarSprite, boyAvatarSprite, avatarImage, objectToFlip, targetPosition)

public:
    void StartFloatingAnimation() { floating = true; }
    void FlipObject(bool isMovingRight);

    void Start() override;
    void Update() override;

    Ref<Sprite> girlAvatarSprite, boyAvatarSprite;
    Ref<Image> avatarImage;
    Ref<SceneObject> objectToFlip;
    // Read once, in Start, to choose the first facing; the avatar is not moved there.
    Vector3 targetPosition{0};

private:
    void FaceTowards(float x);

    bool floating = false;
    // The phase of the bobbing, which advances at twice the speed of time.
    float runningTime = 0;
    // Where the last floating Update left the avatar; the next one compares x with it to find the
    // direction.
    Vector3 previousPosition{0};
};

} // namespace Velvorn::Game::UI
