/*
 * Makes scene objects known to the game manager, fades images and counts running boosts. A
 * registering object enters itself and its buttons when it wakes, repeats this whenever a board
 * starts, and leaves the registry when it is destroyed, not when it is hidden. Its original canvas
 * and scale are recorded on waking, before anything here alters them, so that text commands can
 * restore them later. The "fadeout" command links the two larger components: it looks for a fading
 * component under the registered target and runs its fade.
 */
#include "game/hub/registration.h"

#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/board/game_board.h"
#include "game/effects/effect_helpers.h"
#include "game/hub/game_manager.h"
#include "game/hub/services/buttons_during_matches.h"
#include "game/hub/services/game_speed_manager.h"
#include "game/slots/vavuz_score_keeper.h"

REGISTER_COMPONENT(RegisterGameObject);
REGISTER_CALLABLE(RegisterGameObject, ProcessCommand);
REGISTER_COMPONENT(RegisterGameObjectOnEnable);
REGISTER_CALLABLE(RegisterGameObjectOnEnable, FadeIn);
REGISTER_CALLABLE(RegisterGameObjectOnEnable, FadeOut);
REGISTER_COMPONENT(RegisterActiveBoost);
REGISTER_COMPONENT(RegisterFireworkBooster);

namespace {

using Manager = GameManagerVavuzZevod3;
using BusyButtons = Tarv::BQY::HapticsButtonDisableDuringMatchesManager;

} // namespace

void RegisterGameObject::Awake() {
    if (const Ref<Canvas> canvas = GetComponent<Canvas>())
        originalCanvasSettings = CanvasSettings::Of(*canvas);
    // Must come before OnEnable, which may set the scale to 0; otherwise 0 would be remembered as
    // the original.
    StoreOriginalScale();
    if (!Manager::Exists())
        return;
    Manager::Instance()->onGameboardStarted.Add(this, &RegisterGameObject::GameStarted);
    // The buttons are kept so that OnDestroy can take the same ones off the haptics list, even if
    // the target's children have changed by then.
    childButtons = Register(false);
}

void RegisterGameObject::OnEnable() {
    // Scale 0 hides the object while it stays active and registered, so lookups for active objects
    // still find it. RestoreOriginalScale brings it back.
    if (CheckForTutorialMatchesCount && Manager::Exists() && !Manager::Instance()->IsFtueFirstCasinoCompleted())
        transform->SetLocalScale(0);
    EnableManagedGameObjects();
}

void RegisterGameObject::Start() {
    // Both callbacks run `delay` seconds later and look the manager up again, since the scene may
    // have changed in between.
    if (registerType == RegisterType::VavuzBoardCenter)
        CallAfter(delay, [this] { SetBoardCenter(); });
    else if (registerType == RegisterType::CoinDooberTarget)
        CallAfter(delay, [this] { SetCoinDooberMainPositionTarget(); });
    // Waits for Start because Awake has registered the object by then, so it can be found by key
    // although it is inactive.
    if (DeactivateAfterRegister)
        sceneObject->SetActive(false);
}

void RegisterGameObject::OnDisable() {
    if (const Ref<Manager> manager = Manager::Ready())
        manager->onGameboardStarted.RemoveAll(this);
    DisableManagedGameObjects();
}

void RegisterGameObject::OnDestroy() {
    // OnDisable leaves the registration in place, so a hidden object can still be looked up and
    // shown. Here it ends, with the same key and target that were used to register.
    if (const Ref<Manager> manager = Manager::Ready()) {
        if (ListsButtonsByKey() && manager->gameObjectManagerHelper)
            manager->gameObjectManagerHelper->UnregisterButtonsForKey(key);
        manager->UnregisterGameObject(key, Target());
    }
    if (RegisterButtonsForHapticsDisableWhenMatchesInProgress && BusyButtons::Exists()) {
        for (const Ref<Button>& button : childButtons)
            BusyButtons::Instance()->UnregisterButtonFromHapticsDisableDuringMatches(button);
    }
}

Ref<SceneObject> RegisterGameObject::Target() const {
    // With the flag set and no alternative assigned the result is null; it does not fall back to
    // the component's own object. Callers have to allow for that.
    return useAlternativeGameObject ? alternativeGameObject : sceneObject;
}

bool RegisterGameObject::ListsButtonsByKey() const {
    // The haptics flag is left out because those buttons are tracked by a manager of their own,
    // one by one and not by key.
    return RegisterButtonsForDisableWhenMatchesInProgress || RegisterButtonsForEnableWhenMatchesInProgress;
}

std::vector<Ref<Button>> RegisterGameObject::Register(bool keepButtonsDisabled) {
    const Ref<Manager> manager = Manager::Instance();
    const Ref<SceneObject> target = Target();
    // RegisterButtonsForKey only adds, so without this step a repeated registration would keep
    // buttons that have since left the target.
    if (ListsButtonsByKey())
        manager->gameObjectManagerHelper->UnregisterButtonsForKey(key);
    manager->RegisterGameObject(key, target, RespectTutorialState, keepButtonsDisabled);
    if (!target || !(ListsButtonsByKey() || RegisterButtonsForHapticsDisableWhenMatchesInProgress))
        return {};

    // Inactive children are included, because a button hidden now may be shown while matches run.
    const std::vector<Ref<Button>> buttons = target->GetComponentsInChildren<Button>(Include::Inactive);
    for (const Ref<Button>& button : buttons) {
        if (RegisterButtonsForDisableWhenMatchesInProgress)
            manager->RegisterButtonToDisableDuringMatches(button);
        if (RegisterButtonsForEnableWhenMatchesInProgress)
            manager->RegisterButtonToEnableDuringMatches(button);
        if (RegisterButtonsForHapticsDisableWhenMatchesInProgress && BusyButtons::Exists())
            BusyButtons::Instance()->RegisterButtonForHapticsDisableDuringMatches(button);
    }
    if (!buttons.empty())
        manager->gameObjectManagerHelper->RegisterButtonsForKey(key, buttons);
    return buttons;
}

void RegisterGameObject::GameStarted() {
    // Awake registers with false; from the first board start on, the authored setting applies.
    Register(KeepButtonsDisabled);
}

void RegisterGameObject::RegisterGameObjectFromComponent() {
    Manager::Instance()->RegisterGameObject(key, Target(), RespectTutorialState, KeepButtonsDisabled);
}

void RegisterGameObject::StoreOriginalScale() {
    // Only the first call stores anything, so a later call made while the object is scaled to 0 or
    // enlarged cannot replace the original.
    if (!originalScale)
        originalScale = transform->LocalScale();
}

void RegisterGameObject::RestoreOriginalScale() {
    if (originalScale)
        transform->SetLocalScale(*originalScale);
}

void RegisterGameObject::EnableManagedGameObjects() {
    if (manageGameObjectArray && setActiveStateOnEnable)
        Effects::SetActive(managedGameObjects, true);
}

void RegisterGameObject::DisableManagedGameObjects() {
    if (manageGameObjectArray && setInactiveStateOnDisable)
        Effects::SetActive(managedGameObjects, false);
}

void RegisterGameObject::SetBoardCenter() {
    const Ref<Manager> manager = Manager::Ready();
    if (!manager || !manager->Board())
        return;
    manager->Board()->boardCenter = transform;
    manager->vavuzScoreKeeper->bonusReelSpawnReferencePoint = sceneObject;
}

void RegisterGameObject::SetCoinDooberMainPositionTarget() {
    if (const Ref<Manager> manager = Manager::Ready(); manager && manager->vavuzScoreKeeper)
        manager->vavuzScoreKeeper->_coinTextDooberDisplayPosition = sceneObject;
}

Vector3 RegisterGameObject::GetWorldPositionFromUI() {
    // The camera is looked up once and then kept, until the reference becomes empty.
    if (!mainCamera)
        mainCamera = Camera::Main();
    if (!mainCamera || !targetImage)
        return Vector3(0);
    // Goes through screen space: the image's own camera turns its position into a screen point,
    // and the main camera turns that point back into the world. Converting directly would be wrong
    // where the two cameras differ.
    const Vector2 screenPoint =
        WorldToScreenPoint(CameraOf(*targetImage->sceneObject), targetImage->transform->Position());
    return mainCamera->ScreenToWorldPoint(screenPoint);
}

void RegisterGameObject::ProcessCommands(const std::vector<std::string>& commands) {
    for (const std::string& command : commands)
        ProcessCommand(command);
}

void RegisterGameObject::ProcessCommand(const std::string& command) {
    constexpr std::pair<std::string_view, void (RegisterGameObject::*)()> Commands[] = {
        {"fadeout", &RegisterGameObject::FadeOut_Image},
        {"enablemanagedobjects", &RegisterGameObject::EnableManagedGameObjects},
        {"disablemanagedobjects", &RegisterGameObject::DisableManagedGameObjects},
        {"restoreoriginalscale", &RegisterGameObject::RestoreOriginalScale},
        {"restorecanvassettings", &RegisterGameObject::RestoreOrRemoveCanvas},
    };
    // Case is ignored, so "FadeOut" runs FadeOut_Image. An unknown name does nothing and is not
    // reported.
    for (const auto& [name, run] : Commands) {
        if (EqualsIgnoreCase(name, command))
            (this->*run)();
    }
}

void RegisterGameObject::FadeOut_Image() {
    const Ref<SceneObject> target = Target() ? Target() : sceneObject;
    if (const auto fader = target->GetComponentInChildren<RegisterGameObjectOnEnable>())
        fader->FadeOut();
}

void RegisterGameObject::RestoreOrRemoveCanvas() {
    // An object that woke with a canvas gets those settings back, on a new canvas if the old one
    // was removed. One that woke without a canvas loses whichever was added since.
    if (originalCanvasSettings)
        originalCanvasSettings->ApplyTo(*sceneObject->GetOrAddComponent<Canvas>());
    else
        DestroyImmediate(GetComponent<Canvas>());
}

void RegisterGameObjectOnEnable::Awake() {
    if (targetImages.empty())
        targetImages.push_back(GetComponent<Image>());
    // The colours have to be recorded before the images are made transparent, or every fade-in
    // would end at alpha 0.
    CollectAllImages();
    if (enableFadeIn)
        SetImagesOpacityToZero();
}

void RegisterGameObjectOnEnable::OnEnable() {
    if (enableFadeIn)
        FadeIn();
}

void RegisterGameObjectOnEnable::OnDisable() {
    // The fade is stopped first so that it cannot write over the colours set next.
    fadeCoroutine.Stop();
    SetImagesOpacityToZero();
}

void RegisterGameObjectOnEnable::CollectAllImages() {
    std::vector<Ref<Image>> images = targetImages;
    for (const Ref<SceneObject>& object : targetGameObjects) {
        if (object)
            AppendAll(images, object->GetComponents<Image>());
    }
    targets.clear();
    for (const Ref<Image>& image : images) {
        if (image)
            targets.push_back({image, image->color});
    }
}

void RegisterGameObjectOnEnable::SetImagesOpacityToZero() {
    for (const Target& target : targets) {
        if (target.image)
            target.image->color = restoreOpacityOnDisable ? target.originalColor : target.originalColor.WithAlpha(0);
    }
}

void RegisterGameObjectOnEnable::FadeIn() {
    if (!targets.empty())
        RestartRoutine(fadeCoroutine, FadeInCoroutine());
}

void RegisterGameObjectOnEnable::FadeOut() {
    // Without images no fade runs at all, so onFadeComplete is not raised and the object stays
    // active.
    if (!targets.empty())
        RestartRoutine(fadeCoroutine, FadeOutCoroutine());
}

Routine RegisterGameObjectOnEnable::FadeInCoroutine() {
    for (Target& target : targets) {
        target.fromAlpha = 0;
        target.toAlpha = target.originalColor.a;
    }
    co_await Fade();
    onFadeComplete.Invoke();
}

Routine RegisterGameObjectOnEnable::FadeOutCoroutine() {
    for (Target& target : targets) {
        // Starts from the alpha on screen, so fading out during a fade-in does not jump: an image
        // at 0.4 goes from 0.4 to 0.
        target.fromAlpha = target.image ? target.image->color.a : 0;
        target.toAlpha = 0;
    }
    co_await Fade();
    // With restoreOpacityOnDisable this puts the original colours back, ready for the next
    // showing. No frame passes before the objects are deactivated.
    SetImagesOpacityToZero();
    Effects::SetActive(targetGameObjects, false);
    onFadeComplete.Invoke();
    // Has to be the last step, since deactivating the object runs OnDisable, which stops this very
    // routine.
    sceneObject->SetActive(false);
}

Routine RegisterGameObjectOnEnable::Fade() {
    // With a duration of 1 and frames of 0.25 seconds it shows 0, 0.25, 0.5 and 0.75, and the line
    // after the loop adds the exact end value. A duration of 0 skips the loop, and with it the
    // division, and jumps to the end.
    for (float elapsed = 0; elapsed < fadeDuration; elapsed += Time::Delta()) {
        ShowFade(elapsed / fadeDuration);
        co_await NextFrame();
    }
    ShowFade(1);
}

void RegisterGameObjectOnEnable::ShowFade(float progress) {
    for (const Target& target : targets) {
        if (target.image)
            target.image->color = target.originalColor.WithAlpha(Lerp(target.fromAlpha, target.toAlpha, progress));
    }
}

void RegisterActiveBoost::OnEnable() {
    if (Manager::Exists())
        Manager::Instance()->RegisterActiveBoost();
}

void RegisterActiveBoost::OnDisable() {
    // Dividing by the speed keeps the delay in step with the game: 2 seconds at speed 4 become
    // 0.5.
    if (Manager::Exists())
        Manager::Instance()->UnregisterActiveBoost(unregisterDelay / Tarv::BQY::GameSpeedManager::CurrentSpeed());
}
