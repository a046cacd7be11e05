#pragma once

#include "game/account/wallet.h"
#include "game/sound/core_sound_var.h"

namespace Engine {
class Button;
class Image;
class Label;
class ParticleSystem;
class RectTransform;
class ScrollView;
} // namespace Engine

namespace Tarv::BQY {

/// The board's BUILD button. Once the alerts are on, a badge counts the upgrades the coins buy in the current casino,
/// and an arrow points at the button when a building, or the whole casino, can be finished.
class StateControllerBuildButton : public Component {
    FIELDS(buildCountContainer, buildCountAvailableText, buildArrowObject, buildCountAvailableToShowArrow,
           buildCountAvailableToShowArrowFast, button)

public:
    void OnButtonClick();
    void OnBuildingCanvasEnabled();
    void OnCasinoUnlocked(int casinoIndex);
    Task<> UpdateBuildCountAvailableText(int64_t coinBalance);
    static bool ShouldShowBuildArrow(int buildCountAvailable, int64_t coinBalance);

    Ref<SceneObject> buildCountContainer;
    Ref<Label> buildCountAvailableText;
    Ref<SceneObject> buildArrowObject;
    int buildCountAvailableToShowArrow = 10;
    int buildCountAvailableToShowArrowFast = 5;
    Ref<Button> button;

private:
    void Start() override;
    void OnDestroy() override;
    void OnWalletChanged(Wallet::WalletChangeType changeType, const Wallet::Deposit& deposit);
    Routine UpdateAtEndOfFrame();

    int previousBuildCountAvailable = -1;
    bool isExiting = false;
    RoutineHandle delayedUpdateCoroutine;
};

/// Effects of a building screen: floating match counts, building animations, and snapping its button row.
class BuildingSceneManagerUIController : public Component {
    FIELDS(canvas, PlusMatchesText, PlusMatchesTextSpawnPoint, buildingAnimation, buttonsScrollRect, contentPanel,
           objectsToDeactivateOnAwake)

public:
    void DeactivateCanvas();
    void ClearAnimationsList();
    void StartMatchesText(int matchesCount);
    void SpawnParticle(Vector3 position, Ref<Transform> parent, int number);
    void SnapTo(Ref<RectTransform> target);

    Ref<SceneObject> canvas;
    Ref<Template> PlusMatchesText;
    Ref<Transform> PlusMatchesTextSpawnPoint;
    Ref<Template> buildingAnimation;
    Ref<ScrollView> buttonsScrollRect;
    Ref<RectTransform> contentPanel;
    std::vector<Ref<SceneObject>> objectsToDeactivateOnAwake;

private:
    void Awake() override;
    void Start() override;

    std::vector<Ref<SceneObject>> buildingAnimations;
};

/// A building animation; its clip's events play the sounds and haptics.
class BuildingSceneAnimation : public Component {
    FIELDS(congratsParticles, BuildingParticles, buildingTools, SoundOnBuilding, SoundOnCongrats)

public:
    void playBuildSound();
    void playCongratsSound();
    void SpawnUpdate() {}
    void PlayBuildParticles() {}
    void PlayCongratsParticles() {}
    void DestroySelf() {}

    Ref<ParticleSystem> congratsParticles;
    Ref<ParticleSystem> BuildingParticles;
    std::vector<Ref<SceneObject>> buildingTools;
    int upgradeNumber = 0;
    Ref<BuildingSceneManagerUIController> buildingSceneManager;
    CoreSoundVar SoundOnBuilding;
    CoreSoundVar SoundOnCongrats;

private:
    void Start() override;
};

} // namespace Tarv::BQY
