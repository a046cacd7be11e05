#pragma once

#include "game/hub/canvas_settings.h"

namespace Engine {
class Button;
class Image;
} // namespace Engine

/// Enters its object in the scene's registry under `key`, and its buttons in the lists of those that wait for the
/// board. It remembers the object's scale and canvas, so that tutorials can change and restore them.
class RegisterGameObject : public Component {
public:
    NESTED_ENUM(RegisterType, Default, VavuzBoardCenter, CoinDooberTarget);

    /// Objects are registered before other components wake and ask for them.
    static constexpr int ExecutionOrder = -280;

    void RegisterGameObjectFromComponent();
    void GameStarted();
    void StoreOriginalScale();
    void RestoreOriginalScale();
    Vector3 GetOriginalScale() const { return originalScale.value_or(Vector3(1)); }
    void EnableManagedGameObjects();
    void DisableManagedGameObjects();
    void SetBoardCenter();
    void SetCoinDooberMainPositionTarget();
    /// The place in the world that `targetImage` covers on screen.
    Vector3 GetWorldPositionFromUI();
    /// The names from the root down to `object`, joined by "/": "Canvas/Hud/StoreButton".
    static std::string GetGameObjectPath(const SceneObject& object) { return object.Path(); }
    void ProcessCommands(const std::vector<std::string>& commands);
    void ProcessCommand(const std::string& command);
    void FadeOut_Image();
    void RestoreOrRemoveCanvas();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    FIELDS(key, registerType, delay, DeactivateAfterRegister, useAlternativeGameObject, alternativeGameObject,
           RegisterButtonsForDisableWhenMatchesInProgress, RegisterButtonsForEnableWhenMatchesInProgress,
           RegisterButtonsForHapticsDisableWhenMatchesInProgress, CheckForTutorialMatchesCount, RespectTutorialState,
           KeepButtonsDisabled, manageGameObjectArray, managedGameObjects, setActiveStateOnEnable,
           setInactiveStateOnDisable, targetImage, mainCamera)

    std::string key = "key";
    RegisterType registerType = RegisterType::Default;
    float delay = 1; ///< Seconds until what `registerType` names is handed over.
    /// An inactive object never wakes, so one that starts hidden is authored active, with this set.
    bool DeactivateAfterRegister = false;
    bool useAlternativeGameObject = false;
    Ref<SceneObject> alternativeGameObject;
    bool RegisterButtonsForDisableWhenMatchesInProgress = false;
    bool RegisterButtonsForEnableWhenMatchesInProgress = false;
    bool RegisterButtonsForHapticsDisableWhenMatchesInProgress = false;
    /// Scales the object to 0 until the first casino's tutorial is done.
    bool CheckForTutorialMatchesCount = false;
    bool RespectTutorialState = false;
    bool KeepButtonsDisabled = false;
    bool manageGameObjectArray = false;
    std::vector<Ref<SceneObject>> managedGameObjects;
    bool setActiveStateOnEnable = true;
    bool setInactiveStateOnDisable = true;
    Ref<Image> targetImage;
    Ref<Camera> mainCamera;

private:
    Ref<SceneObject> Target() const;
    std::vector<Ref<Button>> Register(bool keepButtonsDisabled);
    bool ListsButtonsByKey() const;

    std::optional<Vector3> originalScale;
    std::optional<CanvasSettings> originalCanvasSettings;
    std::vector<Ref<Button>> childButtons;
};

/// Fades its images in when it is shown, and out on request.
class RegisterGameObjectOnEnable : public Component {
public:
    void CollectAllImages();
    /// With `restoreOpacityOnDisable` it gives them their own colours back instead.
    void SetImagesOpacityToZero();
    void FadeIn();
    /// Deactivates the object at the end.
    void FadeOut();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    FIELDS(enableFadeIn, fadeDuration, targetImages, targetGameObjects, onFadeComplete, restoreOpacityOnDisable)

    bool enableFadeIn = false;
    float fadeDuration = 1;
    std::vector<Ref<Image>> targetImages;
    std::vector<Ref<SceneObject>> targetGameObjects;
    Event<> onFadeComplete;
    bool restoreOpacityOnDisable = false;

private:
    struct Target {
        Ref<Image> image;
        Color originalColor;
        float fromAlpha = 0;
        float toAlpha = 0;
    };

    Routine FadeInCoroutine();
    Routine FadeOutCoroutine();
    Routine Fade();
    void ShowFade(float progress);

    std::vector<Target> targets;
    RoutineHandle fadeCoroutine;
};

/// Counts as a running boost while it is shown.
class RegisterActiveBoost : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    FIELDS(unregisterDelay)

    float unregisterDelay = 0; ///< Seconds at game speed 1.
};

/// Marks an object as a firework booster.
class RegisterFireworkBooster : public Component {};
