/*
 * Keeps the BUILD button's badge and arrow in step with the coin balance, and spawns the building
 * screen's effects. Start, a casino unlock and a coin change lead to
 * UpdateBuildCountAvailableText, which asks the current casino what the balance can buy. Clicks
 * and canvas events are passed on to the game manager as events. On the building screen, the
 * controller instantiates floating texts and animations and holds them in one list, which
 * ClearAnimationsList empties. A spawned animation finds that controller by a scene lookup and
 * answers its clip's sound events.
 */
#include "game/casino/build_button.h"

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "engine/render/canvas.h"
#include "engine/scene/register.h"
#include "engine/scene/scenes.h"
#include "engine/scene/template.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/core/game_events.h"
#include "game/hub/game_manager.h"
#include "game/sound/core_sound_player.h"
#include "game/sound/game_haptics.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(StateControllerBuildButton);
REGISTER_CALLABLE(StateControllerBuildButton, OnButtonClick);
REGISTER_CALLABLE(StateControllerBuildButton, OnBuildingCanvasEnabled);
REGISTER_COMPONENT(BuildingSceneManagerUIController);
REGISTER_CALLABLE(BuildingSceneManagerUIController, DeactivateCanvas);
REGISTER_CALLABLE(BuildingSceneManagerUIController, ClearAnimationsList);
REGISTER_CALLABLE(BuildingSceneManagerUIController, StartMatchesText);
REGISTER_COMPONENT(BuildingSceneAnimation);
REGISTER_CALLABLE(BuildingSceneAnimation, playBuildSound);
REGISTER_CALLABLE(BuildingSceneAnimation, playCongratsSound);
REGISTER_CALLABLE(BuildingSceneAnimation, SpawnUpdate);
REGISTER_CALLABLE(BuildingSceneAnimation, PlayBuildParticles);
REGISTER_CALLABLE(BuildingSceneAnimation, PlayCongratsParticles);
REGISTER_CALLABLE(BuildingSceneAnimation, DestroySelf);

namespace {

// Account flag that reads as false until it is set; while it is false the badge and the arrow both
// stay hidden.
constexpr const char* AlertsKey = "ftue-build-button-alerts";

int64_t CoinBalance() {
    return PlayerAccountData::Instance().wallet.Get(GameCurrencies::Coins);
}

// An unset reference is skipped, so a scene may leave out any of these objects.
void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

} // namespace

// StateControllerBuildButton

void StateControllerBuildButton::Start() {
    isExiting = false;
    if (!button)
        button = GetComponent<Button>();
    if (button)
        button->onClick.Add(this, &StateControllerBuildButton::OnButtonClick);
    // These two subscriptions outlive a single scene object unless they are removed, which
    // OnDestroy does.
    GameEvents::Instance().onCasinoUnlocked.Add(this, &StateControllerBuildButton::OnCasinoUnlocked);
    PlayerAccountData::Instance().wallet.OnWalletChanged.Add(this, &StateControllerBuildButton::OnWalletChanged);
    // The first count shown differs from the initial -1 of previousBuildCountAvailable, so it is
    // drawn even when it is 0.
    UpdateBuildCountAvailableText(CoinBalance());
}

void StateControllerBuildButton::OnDestroy() {
    // Set before the routine is stopped, so that a wait which still resumes sees the flag and
    // leaves the view alone.
    isExiting = true;
    delayedUpdateCoroutine.Stop();
    // The singletons may already be gone when the scene is torn down, hence the Exists checks
    // before touching them.
    if (GameEvents::Exists())
        GameEvents::Instance().onCasinoUnlocked.RemoveAll(this);
    if (PlayerAccountData::Exists())
        PlayerAccountData::Instance().wallet.OnWalletChanged.RemoveAll(this);
}

void StateControllerBuildButton::OnButtonClick() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onBuildButtonPressed.Invoke();
}

void StateControllerBuildButton::OnBuildingCanvasEnabled() {
    if (GameManagerVavuzZevod3::Exists())
        GameManagerVavuzZevod3::Instance()->onBuildingCanvasEnabled.Invoke();
}

void StateControllerBuildButton::OnCasinoUnlocked(int /*casinoIndex*/) {
    UpdateBuildCountAvailableText(CoinBalance());
}

void StateControllerBuildButton::OnWalletChanged(Wallet::WalletChangeType /*changeType*/,
                                                 const Wallet::Deposit& deposit) {
    // Purchases and rewards can change several currencies; just coins affect what can be built.
    if (deposit.Type != ToString(GameCurrencies::Coins))
        return;
    // Putting the refresh off to the end of the frame lets it read the balance after that frame's
    // changes, and restarting the one handle keeps a burst of deposits from queuing a refresh
    // apiece.
    RestartRoutine(delayedUpdateCoroutine, UpdateAtEndOfFrame());
}

Routine StateControllerBuildButton::UpdateAtEndOfFrame() {
    co_await EndOfFrame();
    if (!isExiting)
        UpdateBuildCountAvailableText(CoinBalance());
}

Task<> StateControllerBuildButton::UpdateBuildCountAvailableText(int64_t coinBalance) {
    // The button may start before the casino catalogue exists, so it looks again every 0.2 real
    // seconds. The exit flag is tested after each wait, because the scene can close meanwhile.
    while (!CasinoDatabase::Exists()) {
        co_await RealSeconds(0.2, DestroyToken());
        if (isExiting)
            co_return;
    }
    if (!PlayerAccountData::Instance().TryGetBool(AlertsKey, false)) {
        SetShown(buildCountContainer, false);
        SetShown(buildArrowObject, false);
        co_return;
    }
    const auto casino = CasinoDatabase::Instance()->GetCurrentCasino();
    if (!casino)
        co_return;
    // The true asks for one balance shared by all buildings, cheapest upgrade first: with 160
    // coins and prices of 50, 100 and 200 the badge shows 2.
    const int count = casino->GetBuildCountAvailable(coinBalance, true);
    // The label and objects are touched when the number changes, not on every coin change. A count
    // of 0 hides the badge.
    if (count != previousBuildCountAvailable) {
        previousBuildCountAvailable = count;
        if (buildCountAvailableText)
            buildCountAvailableText->SetText(ToString(count));
        SetShown(buildCountContainer, count != 0);
        SetShown(buildArrowObject, ShouldShowBuildArrow(count, coinBalance));
    }
    // Stands outside the change check and does not depend on the first-casino flag, so enough
    // coins to finish the whole casino bring up the arrow in the tutorial as well.
    if (casino->GetEnoughBalanceForCasinoComplete(coinBalance))
        SetShown(buildArrowObject, true);
}

// The count plays no part in the result. It takes a completed first casino, plus a balance that
// pays for all remaining priced upgrades of at least one building.
bool StateControllerBuildButton::ShouldShowBuildArrow(int /*buildCountAvailable*/, int64_t coinBalance) {
    if (!PlayerAccountData::Instance().GetBool("ftue-first-casino-completed") || !CasinoDatabase::Exists())
        return false;
    const auto casino = CasinoDatabase::Instance()->GetCurrentCasino();
    return casino && casino->GetEnoughBalanceForAnyBuildingComplete(coinBalance);
}

// BuildingSceneManagerUIController

void BuildingSceneManagerUIController::Awake() {
    for (const Ref<SceneObject>& object : objectsToDeactivateOnAwake)
        SetShown(object, false);
}

void BuildingSceneManagerUIController::Start() {
    ClearAnimationsList();
}

void BuildingSceneManagerUIController::DeactivateCanvas() {
    SetShown(canvas, false);
}

void BuildingSceneManagerUIController::ClearAnimationsList() {
    // The exchange empties the member before anything is destroyed, so the loop walks its own copy
    // of the list. Entries that are already null are skipped.
    for (const Ref<SceneObject>& object : std::exchange(buildingAnimations, {})) {
        if (object)
            Destroy(object);
    }
}

void BuildingSceneManagerUIController::StartMatchesText(int matchesCount) {
    if (!PlusMatchesText)
        return;
    const Ref<SceneObject> text = Instantiate(PlusMatchesText, PlusMatchesTextSpawnPoint);
    if (const Ref<Animator> animator = text->GetComponentInChildren<Animator>())
        animator->SetTrigger("StartAnim");
    if (const Ref<Label> label = text->GetComponentInChildren<Label>())
        label->SetText("+" + ToString(matchesCount));
    // Listed so that the next ClearAnimationsList destroys it; nothing here removes it sooner.
    buildingAnimations.push_back(text);
}

void BuildingSceneManagerUIController::SpawnParticle(Vector3 position, Ref<Transform> parent, int number) {
    if (!buildingAnimation)
        return;
    const Ref<SceneObject> animation = Instantiate(buildingAnimation, parent);
    // Set after parenting, since the position is relative to the parent.
    animation->transform->SetLocalPosition(position);
    if (const Ref<BuildingSceneAnimation> building = animation->GetComponent<BuildingSceneAnimation>())
        building->upgradeNumber = number;
    buildingAnimations.push_back(animation);
}

void BuildingSceneManagerUIController::SnapTo(Ref<RectTransform> target) {
    if (!target || !contentPanel || !buttonsScrollRect)
        return;
    // Pending layout changes must be applied first, or the positions read below could be those of
    // the old layout.
    Layout::Flush();
    const Ref<Transform> scroller = buttonsScrollRect->transform;
    const float content = scroller->InverseTransformPoint(contentPanel->Position()).x;
    const float wanted = scroller->InverseTransformPoint(target->Position()).x;
    Vector2 anchored = contentPanel->AnchoredPosition();
    // Both points are in the scroller's local space, so their difference is free of its own
    // position and scale. With the content at 40 and the target at 240, x becomes -200; y keeps
    // its value.
    anchored.x = content - wanted;
    contentPanel->SetAnchoredPosition(anchored);
}

// BuildingSceneAnimation

void BuildingSceneAnimation::Start() {
    buildingSceneManager = Scenes::FindComponent<BuildingSceneManagerUIController>();
}

void BuildingSceneAnimation::playBuildSound() {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(SoundOnBuilding.soundEffectID);
    // Outside the check above, so the haptics run even without a sound player.
    GameHaptics::BuildingAnimation(2, 0.2f);
}

void BuildingSceneAnimation::playCongratsSound() {
    if (CoreSoundPlayer::Exists())
        CoreSoundPlayer::Instance()->PlaySound(SoundOnCongrats.soundEffectID);
    GameHaptics::BuildingComplete();
}

} // namespace Tarv::BQY
