#pragma once

#include "engine/base/curves.h"
#include "game/core/prelude.h"

namespace Engine {
class Animator;
class Image;
class Label;
} // namespace Engine

namespace Tarv::BQY {

/// The level menu's backdrop: the picture of the casino whose area the menu shows, with the hostess for the first
/// casino only.
class AdaptorGameboardLevelsMainMenuBackground : public Component {
public:
    FIELDS(_image, _femaleNpcGo, iconSuffix)

    Ref<Image> _image;
    Ref<SceneObject> _femaleNpcGo;
    /// Appended to the cleaned casino name to find the picture among the icons.
    std::string iconSuffix = "-GameboardBackground";

    /// "Vore Dadozi", "Vore'Dadozi" -> "VoreDadozi".
    static std::string CleanName(std::string_view name);
    void OnGameboardLevelsBackgroundChanged(const std::string& casinoName);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void InitializeOnce();
    void FindNpc();
    void SetNpcVisible(const std::string& cleanName);

    bool _initialized = false;
    bool _subscribed = false;
    Ref<Sprite> _baselineSprite;
    Color _baselineColor;
    bool _baselineEnabled = true;
    Vector3 _femaleNpcBaselineScale{1};
    bool _femaleNpcScaleCached = false;
    bool _femaleNpcScaleOverridden = false;
};

/// Fades a full-screen image in or out on real time. The end of a fade-in tells the level mode that the curtain is
/// closed.
class GameboardLevelsTransitionFade : public Component {
public:
    FIELDS(fadeDuration, fadeCurve, OnGameboardLevelsFadeInCompleteEvent, autoGetImage, imageComponent)

    float fadeDuration = 1.0f;
    /// From 0 to 1 over the fade.
    KeyCurve fadeCurve = KeyCurve::EaseInOut(0, 0, 1, 1);
    Event<> OnGameboardLevelsFadeInCompleteEvent;
    bool autoGetImage = true;
    Ref<Image> imageComponent;
    Color originalColor = Color::White;

    /// To the image's own alpha.
    void FadeIn();
    void FadeOut(float delay);
    void FadeTo(float targetAlpha, float delay);
    void SetAlpha(float alpha);
    void StopFade();
    void ResetToOriginalColor();

private:
    void Start() override;
    bool FindImage();
    void StartFade(float targetAlpha, bool isFadeIn, float delay);
    Routine FadeRoutine(float targetAlpha, bool isFadeIn, float delay);

    RoutineHandle currentFadeCoroutine;
};

/// Hides the level menu for players who do not have the level mode, and once the building walk-through has begun.
class AdaptorGameboardLevelsMainMenuEnabler : public Component {
    void Start() override;
    void Apply();
};

/// Hides the level mode's curtain outside the level mode, and otherwise opens it.
class AdaptorGameboardLevelsBQYFadeTransitionEnabler : public Component {
    void OnEnable() override;
    void Apply();
};

/// The play button's holder: hidden while the area bar fills, shown when it arrives.
class AdaptorGameboardLevelsPlayButtonStart : public Component {
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Join();
    void OnProgressStart(float) { transform->SetLocalScale(0.0f); }
    void OnProgressEnd(float) { transform->SetLocalScale(1.0f); }
};

/// Counts the levels left in the unlocked casinos.
class AdaptorGameboardLevelsNotificationBadge : public Component {
public:
    FIELDS(notificationBadge, notificationText)

    Ref<SceneObject> notificationBadge;
    Ref<Label> notificationText;

    void Refresh();

private:
    void OnEnable() override { Refresh(); }
    void Start() override;
    void OnDestroy() override;
};

/// Shows its objects one after another each time it is enabled, and puts them back where they were when disabled.
class GameboardLevelsVictoryAnimation : public Component {
public:
    struct TransformData {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };

    FIELDS(gameObjectsToEnable, initialDelay, delayBetweenEnabling)

    std::vector<Ref<SceneObject>> gameObjectsToEnable;
    float initialDelay = 0.0f;
    float delayBetweenEnabling = 0.5f;
    int currentIndex = 0;
    OrderedMap<Ref<SceneObject>, TransformData> originalTransformData;

    void StartEnablingSequence();
    void ResetAnimation();

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void EnableNextGameObject();
};

/// Beside an animator: when the animator leaves `stateName`, the victory is done and may be skipped past.
class VictoryAnimationCallback : public Component {
public:
    FIELDS(stateName, OnAnimationComplete, autoInvokeVictorySkip)

    std::string stateName;
    Event<> OnAnimationComplete;
    bool autoInvokeVictorySkip = true;

private:
    void Awake() override;
    void OnStateEntered(const std::string& state);
    void OnStateExited(const std::string& state);

    Ref<Animator> animator;
};

/// The end of the victory celebration, called by its animation: it starts the return to the level menu and closes the
/// celebration.
class VictoryAnimationController : public Component {
public:
    FIELDS(OnVictoryAnimationComplete)

    Event<> OnVictoryAnimationComplete;

    void OnAnimationComplete();
    void OnAnimationStart();
};

/// Shows a skip button when a victory is announced.
class SkipButtonOnPlayerVictoryListenerOneOff : public Component {
public:
    FIELDS(skipButton)

    Ref<SceneObject> skipButton;

    void InvokeSkipPlayerVictory();

private:
    void OnEnable() override;
    void OnDisable() override;
};

/// The level's number, in the variant without a level menu.
class TextNoSagaLevelIDOneOff : public Component {
public:
    FIELDS(levelIDText)

    Ref<Label> levelIDText;

private:
    void Start() override;
};

/// Marks the object that a victory is announced on.
class PlayerVictoryEventBrisquay : public Component {};

} // namespace Tarv::BQY
