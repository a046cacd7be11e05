/*
 * Plays the hub's staged scenes, such as panels that open behind double doors and the shield
 * lesson, and places effects, pivots and goal elements on the screen. The door scenes are
 * coroutines that wait in real seconds and steer the doors through the manager's events. Screen
 * objects are found by their registered keys, and flags in the player's account record which
 * lessons and milestones are done. The first casino's completion is announced once per manager and
 * also gates the login reward.
 */
#include "game/hub/game_manager.h"

#include "engine/render/canvas.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/casino/casino_database.h"
#include "game/casino/casino_manager.h"
#include "game/config/zevod_game_config.h"
#include "game/events/event_schedule.h"
#include "game/flyins/canvas_spawning.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/icons_database.h"
#include "game/hub/wiring/layout_mappers.h"
#include "game/menus/button_script.h"
#include "game/menus/prefab_state_machine.h"
#include "game/online/facebook_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "services/device/storage.h"

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

using Manager = GameManagerVavuzZevod3;
using FlyInKind = DooberManagerUISpace::SpecificDooberType;

// Real seconds.
constexpr float DoorsCloseSeconds = 0.5f;
// Real seconds as well, so polling goes on while the game clock is stopped.
constexpr float FocusPollInterval = 0.2f;
// Waited out twice in the shield lesson: for the flight to the center and for the one to the
// target.
constexpr float ShieldFlightSeconds = 1.5f;

constexpr int XpDropCount = 7;
constexpr int CompassDirections = 16;

Routine OpenPlayerLevelsPanel(Ref<Manager> manager, bool showDoobers) {
    std::vector<Ref<SceneObject>> doobers;
    if (showDoobers) {
        doobers = manager->dooberManagerUISpace->SpawnDoobersAtCenter(
            1, manager->iconsDatabase->GetSprite("currency-moves"), false);
        for (const Ref<SceneObject>& doober : doobers)
            manager->ReEnableGameObject(doober);
    }
    co_await RealSeconds(0.5f);
    manager->onCloseDoubleDoors.Invoke();
    co_await RealSeconds(DoorsCloseSeconds);
    // Sent only after the closing time has passed, so that the panel changes behind closed doors.
    PrefabStateMachineManager::Instance().SendMenuEvent("PlayerLevelBar", "GameManager", "DoorsOpened");
    co_await RealSeconds(0.4f);

    // Has to precede the opening, so that the scroll view is already disabled when the panel comes
    // into sight.
    if (showDoobers)
        manager->onDisablePlayerLevelsScrollView.Invoke();
    manager->onOpenDoubleDoors.Invoke();
    if (showDoobers) {
        // Looked up now rather than at the start, so that objects registered while the panel opens
        // are found.
        const Ref<SceneObject> target = manager->GetRegisteredGameObject("PlayerLevelsRectTransformFollower");
        const Ref<SceneObject> canvas = manager->GetRegisteredGameObject("CanvasPlayerLevels");
        manager->dooberManagerUISpace->MoveDoobersToTarget(doobers, target, canvas, 1, FlyInKind::None);
        manager->dooberManagerUISpace->CreateVerticalDropDoober(
            target, canvas, manager->iconsDatabase->GetSprite("xp_text"), XpDropCount, 0.1f, 0.2f, false);
    }
}

Routine ReturnToBoardBehindDoors(Ref<Manager> manager, Ref<ButtonScript> collectButton) {
    manager->onCloseDoubleDoors.Invoke();
    co_await RealSeconds(DoorsCloseSeconds);
    // The button is optional: without one the doors still close and open, and the way back to the
    // board is still pressed.
    if (collectButton)
        collectButton->ForceTriggerButton(false);
    co_await RealSeconds(0.2f);
    manager->onOpenDoubleDoors.Invoke();
    CasinoManager::ForcePressGoZevodButton();
}

} // namespace

void GameManagerVavuzZevod3::PlayPlayerLevelsPanelEvent(bool showDoobers) {
    // Written before the event below, so that its listeners can already read it: 0 for an opening
    // with doobers, 1 for one without.
    Services::Prefs().SetInt("PlayerLevelManualClose", showDoobers ? 0 : 1);
    onPlayerLevelsProgressPanelOpen.Invoke();
    StartRoutine(OpenPlayerLevelsPanel(this, showDoobers));
}

void GameManagerVavuzZevod3::CloseDoors(Ref<ButtonScript> collectButton) {
    StartRoutine(ReturnToBoardBehindDoors(this, collectButton));
}

void GameManagerVavuzZevod3::CheckPlayerLevelUpCheat() {
    constexpr int XpForFirstLevelUp = 15;
    PlayerAccountData& account = PlayerAccountData::Instance();
    account.SetBool("automatch-complete", false);
    account.SetBool("ftue-first-casino-completed2", true);
    // Only a player short of the experience for it is brought up to the first level-up. One who holds more, as a new
    // player does who plays long before finishing the first casino, keeps their level and every point of experience.
    if (account.GetPlayerCommulativeXP() < XpForFirstLevelUp) {
        // With 14 cumulative points this sets the level to 1 and both experience balances to 15;
        // with 15 points the block is skipped.
        for (const auto& [currency, amount] : {std::pair{GameCurrencies::PlayerLevel, 1},
                                               {GameCurrencies::PlayerXP, XpForFirstLevelUp},
                                               {GameCurrencies::PlayerCommulativeXP, XpForFirstLevelUp}}) {
            // Read before the write, because the announcement needs the old balance and CheatSet
            // replaces it.
            const int64_t before = account.wallet.Get(currency);
            account.wallet.CheatSet(currency, amount);
            account.AnnounceWrittenBalance(currency, before, "FTUE_TUTORIAL_XP", "Set");
        }
    }
    // Runs for players who were not topped up too, as their own experience may be due a level-up.
    if (CasinoManager::Exists())
        CasinoManager::Instance()->CheckPlayerLevelUp();
}

void GameManagerVavuzZevod3::RedoPlayerLevelUpPanel() {
    // Activated first, so that the canvas is already up when the level-up check runs.
    SetRegisteredObjectActive("CanvasBuilding", true);
    CheckPlayerLevelUpCheat();
}

void GameManagerVavuzZevod3::StartFacebookLoginRewardCheck() {
    StartRoutine(CheckFacebookLoginReward());
}

Routine GameManagerVavuzZevod3::CheckFacebookLoginReward() {
    while (!IsGameboardFocused)
        co_await RealSeconds(FocusPollInterval);
    // True only for the call that makes the announcement, so the reward is not checked again on
    // later calls.
    if (CheckAndBroadcastFirstCasinoCompletion())
        FacebookManager::Instance().CheckAndGrantFirstFacebookLoginReward();
}

bool GameManagerVavuzZevod3::CheckAndBroadcastFirstCasinoCompletion() {
    const Ref<CasinoDatabase> casinos = CasinoDatabase::Instance();
    if (hasAnnouncedFirstCasinoCompletion || !casinos->GetCasinoByIndex(0)->IsCompleted())
        return false;
    // Set before the event, so that a listener that calls back into this method gets false instead
    // of a second announcement.
    hasAnnouncedFirstCasinoCompletion = true;
    onFirstCasinoCompleted.Invoke();
    return true;
}

bool GameManagerVavuzZevod3::IsFtueFirstCasinoCompleted() const {
    return PlayerAccountData::Instance().HasCompletedFtueFirstCasino();
}

Task<> GameManagerVavuzZevod3::StartShieldProtectionTutorial(Ref<SceneObject> shield) {
    // Kept in the account with the lesson's flag, as shields in flight are: a save while they rise to the middle holds
    // them, and a game killed then pays them at its next start.
    const int shields = vavuzScoreKeeper->betMultiplier;
    PlayerAccountData::Instance().SetBool("tutorial-shieldprotection", true);
    // Recorded before the flight starts. The later move passes Credit::KeptByCaller because the
    // shields are already in the account's keeping.
    DooberManagerUISpace::KeepInAccount({.specificType = FlyInKind::ShieldProtection, .points = shields});
    // Created before the clock stops, as it has to capture the running scale. It restores that
    // scale on every exit, including a cancelled wait, and turns a captured 0 into 1 so that the
    // clock is not left standing.
    Finally resumeClock([scale = Time::Scale()] { Time::SetScale(scale > 0 ? scale : 1); });
    Time::SetScale(0);

    const auto doobers = dooberManagerUISpace->SpawnDoobersFromObjectToCenter(
        shield, shields, iconsDatabase->GetSprite("shield-rush"), /*keepActive=*/true);
    // Has to be real seconds: with the time scale at 0, a wait in game time would not end.
    co_await RealSeconds(ShieldFlightSeconds, DestroyToken());
    dooberManagerUISpace->MoveDoobersToTarget(doobers, GetRegisteredGameObject("UIShield2"),
                                              GetRegisteredGameObject("CanvasGameButtons"), shields,
                                              FlyInKind::ShieldProtection, DooberManagerUISpace::Credit::KeptByCaller);
    co_await RealSeconds(ShieldFlightSeconds, DestroyToken());

    // The lesson gives the clock back once its lines are read. One that has to wait behind another lesson gets it
    // back now and stops it itself when its turn comes: the lesson in front may be waiting for the board to come to
    // rest, which it never does while the clock stands still.
    const bool lessonWaitsItsTurn = CheckForTutorialInProgress();
    // The check above must come before this call, since afterwards the tutorial in progress may be
    // this very lesson.
    StartGameplayTutorialHelperMethod("Control", "FTUE-Shield-Currency");
    // The guard is dropped only when the lesson has started at once and now owns the stopped
    // clock. If no tutorial is running after the call, the guard sets the clock going on return.
    if (!lessonWaitsItsTurn && CheckForTutorialInProgress())
        resumeClock.Dismiss();
}

// Sends nothing once the player profile step is completed. The arguments swap places on the way:
// data comes first here, action first in the event.
void GameManagerVavuzZevod3::SendManualTutorialMetrics(Text data, Text action) {
    if (!PlayerAccountData::Instance().GetBool("ftue-player-profile-completed2"))
        GlobalEvents::Instance().onFTUEEvent.Invoke(GlobalEvents::FTUEEvent(action, data));
}

// False without a manager, so it can be asked before one exists.
bool GameManagerVavuzZevod3::IsPersistentFTUEIncomplete() {
    return Exists() && Instance()->persistentLevelTutorials == PersistentLevelTutorials::persistent_level_ftue_1 &&
           !PlayerAccountData::Instance().GetBool("hasCompleted_persistent_ftue_1");
}

// A given target wins, and the key is looked up only when the target is null. If the target or the
// canvas is still missing, nothing is spawned.
void GameManagerVavuzZevod3::SpawnWorldSpaceUIEffect(Text registeredKey, Text poolTag, Ref<RectTransform> target) {
    if (!target)
        target = GetRegisteredComponent<RectTransform>(registeredKey);
    const Ref<Canvas> canvas = GetRegisteredComponent<Canvas>("CanvasDooberManagerUISpace");
    if (target && canvas)
        DooberSpawnHelper::SpawnPrefabOnUI(poolTag, canvas, target, {1, 0, 0, 0}, /*setAsLastSibling=*/false);
}

void GameManagerVavuzZevod3::InvokeParticleEffectOnRectTransform(Text poolTag, Ref<RectTransform> target) {
    // The key is only the fallback: with a null target the effect appears at the registered
    // center.
    SpawnWorldSpaceUIEffect("CanvasDooberManagerUISpaceCenter", poolTag, target);
}

void GameManagerVavuzZevod3::RandomizeSlotReelVibrationDirection() {
    // The number is cast straight to the enum, so CompassDirections has to stay in step with its
    // values, counted from 0.
    currentSlotReelVibrationDirection = static_cast<SlotReelVibrationDirection>(Random::Range(0, CompassDirections));
}

Ref<Sprite> GameManagerVavuzZevod3::GetEventSlotsCollectSprite() const {
    const auto schedule = Velvorn::Game::Common::ZevodGameConfig::Instance()->SlotsCollectEvent.Current();
    const auto definition = schedule ? schedule->GetCurrentDefinition() : nullptr;
    const auto slotsCollect = std::dynamic_pointer_cast<SlotsCollectEventDefinition>(definition);
    // Null when no event is running, when it has no definition, or when the definition is of
    // another kind, so callers have to allow for a missing sprite.
    return slotsCollect ? slotsCollect->GetReelSprite() : nullptr;
}

void GameManagerVavuzZevod3::AdjustObjectivesPivotPosition(float heightOffset) {
    const Ref<SceneObject> pivot = GetRegisteredGameObject("CanvasObjectivesPivot");
    const Ref<GameBoard> board = Board();
    if (!pivot || !board)
        return;
    Vector3 position = pivot->transform->Position();
    // Measured at the middle column, rounded down: a board 9 wide uses column 4, and so does one 8
    // wide. Only the height changes; x and z stay as they were.
    position.y = board->GetTopTileWorldYPosition(board->Width() / 2) + heightOffset;
    pivot->transform->SetPosition(position);
}

void GameManagerVavuzZevod3::SetAllGoalElementsScale(bool setToZero) {
    for (const Ref<SceneObject>& element : gameObjectManagerHelper->CanvasZevod3GoalElements) {
        // Empty entries and elements without a mapper are skipped, so the list may contain both.
        const Ref<RectTransformMapper> mapper = element ? element->GetComponent<RectTransformMapper>() : nullptr;
        // False does not mean a scale of 1: it brings back the original layout that the mapper
        // holds.
        if (mapper && setToZero)
            mapper->SetScaleToZero();
        else if (mapper)
            mapper->ResetRectTransformToOriginal();
    }
}
