/*
 * Starts the current level again when a retry is confirmed, whether the event was raised by this
 * button or elsewhere. The press only raises the manager's event; the handler then chooses how to
 * load. The advanced way opens the shared wipe and loads once the screen is black, or loads at
 * once where no wipe can be used, and falls back to the simple way on an exception. The simple way
 * loads through the board helper without a wipe. Other components answer the same retry, so
 * LevelWipe decides which of them does the load.
 */
#include "game/levels/gameboard_levels_retry_button.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/level/game_board_helper.h"
#include "game/hub/game_manager.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_level_loader.h"
#include "game/levels/level_wipe.h"

namespace Tarv::BQY {

using Manager = GameManagerVavuzZevod3;
namespace Loader = GameboardLevelLoader;
namespace BoardScene = Velvorn::Game::Common::BoardScene;

REGISTER_COMPONENT(AdaptorGameboardLevelsRetryButton);
REGISTER_CALLABLE(AdaptorGameboardLevelsRetryButton, OnRetryButtonPressed);
REGISTER_CALLABLE(AdaptorGameboardLevelsRetryButton, TestRetryButtonPress);
REGISTER_CALLABLE(AdaptorGameboardLevelsRetryButton, TestAdvancedLevelLoading);
REGISTER_CALLABLE(AdaptorGameboardLevelsRetryButton, TestSimpleLevelLoading);
REGISTER_CALLABLE(AdaptorGameboardLevelsRetryButton, LogCurrentState);

namespace {

Loader::Options RetryOptions() {
    // The retried level comes back whole: its goals are told again, so the counter and the goals start afresh.
    return {.broadcastGoals = true, .source = "AdaptorGameboardLevelsRetryButton", .lines = &Loader::RetryLines()};
}

} // namespace

void AdaptorGameboardLevelsRetryButton::Start() {
    // A button already set in the field is kept; the object's own is looked up only when the field
    // is empty.
    if (!retryButton)
        retryButton = GetComponent<Button>();
    if (!retryButton) {
        Log::Error("❌ AdaptorGameboardLevelsRetryButton: CRITICAL ERROR - No Button component found!");
        Log::Error("{0}", sceneObject->name);
        return;
    }
    Manager::WhenReady([self = Ref(this)] {
        if (!self)
            return;
        self->retryButton->onClick.Add(self.Get(), &AdaptorGameboardLevelsRetryButton::OnRetryButtonPressed);
        Manager& manager = *Manager::Instance();
        // Removing before adding keeps one registration for each manager event, so one retry leads
        // to one call of each handler.
        manager.onGameboardLevelsRetryConfirmation.Remove(
            self.Get(), &AdaptorGameboardLevelsRetryButton::OnGlobalRetryConfirmation);
        manager.onGameboardLevelsRetryConfirmation.Add(self.Get(),
                                                       &AdaptorGameboardLevelsRetryButton::OnGlobalRetryConfirmation);
        manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Remove(
            self.Get(), &AdaptorGameboardLevelsRetryButton::OnFadeToBlackComplete);
        manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Add(
            self.Get(), &AdaptorGameboardLevelsRetryButton::OnFadeToBlackComplete);
    });
}

// The button's handler is removed even when the manager is already gone, as the two do not depend
// on each other.
void AdaptorGameboardLevelsRetryButton::OnDestroy() {
    if (retryButton)
        retryButton->onClick.RemoveAll(this);
    if (Manager::Exists()) {
        Manager::Instance()->onGameboardLevelsRetryConfirmation.RemoveAll(this);
        Manager::Instance()->onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.RemoveAll(this);
    }
}

// Does not load anything itself. Raising the event brings the call back through
// OnGlobalRetryConfirmation and also reaches the moves counter, which zeroes its count.
void AdaptorGameboardLevelsRetryButton::OnRetryButtonPressed() {
    if (!Manager::Exists())
        return Log::Error(
            "❌ AdaptorGameboardLevelsRetryButton: GameManagerVavuzZevod3.Instance is NULL when trying to "
            "invoke event!");
    Manager::Instance()->onGameboardLevelsRetryConfirmation.Invoke();
}

// Catches whatever either way of loading lets through, so that an exception does not travel back
// into the event's invocation.
void AdaptorGameboardLevelsRetryButton::OnGlobalRetryConfirmation() {
    try {
        if (useAdvancedLevelLoading)
            LoadCurrentLevelAdvanced();
        else
            LoadCurrentLevelSimple();
    } catch (const std::exception& error) {
        Log::Error("❌ AdaptorGameboardLevelsRetryButton: Exception during retry: " + std::string(error.what()));
        // No trace of the calls survives the throw; the kind of the error stands in for it.
        Log::Error("❌ Stack trace: " + std::string(typeid(error).name()));
    }
}

void AdaptorGameboardLevelsRetryButton::LoadCurrentLevelAdvanced() {
    try {
        // Once every level is completed there is no current one to repeat, so the retry turns to
        // the next open area instead.
        if (CasinoTestingHelper::AllDuvuvoZezeviLevelsCompleted())
            return LoadLatestEligibleCasinoNextAreaLevel();
        Loader::GetCurrentGameboardLevel();
        // The load waits for the black screen only if a wipe object is registered. Without one no
        // fade would finish and nothing would load, so the method goes on to the direct load
        // below.
        if (useFadeTransition && Manager::Instance()->GetRegisteredGameObject(LevelWipe::WipeKey)) {
            // The first listener of the retry to open the wipe loads at its black; the others leave it to that one.
            LevelWipe::Open(Ref<Component>(this));
            return;
        }
        LoadCurrentLevelBypassExperiments();
    } catch (const std::exception& error) {
        Log::Error("❌ Error in LoadCurrentLevelAdvanced: " + std::string(error.what()));
        // The fallback handles its own exceptions, so a second failure ends in a log line.
        LoadCurrentLevelSimple();
    }
}

// Loads straight away, with no wipe and no announcement of a new level.
void AdaptorGameboardLevelsRetryButton::LoadCurrentLevelSimple() {
    const Ref<Velvorn::Game::Common::GameBoard> board = BoardScene::Board();
    if (!board)
        return LogDebug("❌ AdaptorGameboardLevelsRetryButton: Cannot load level - VavuzScoreKeeper or GameBoard not "
                        "available");
    try {
        Velvorn::Game::Common::GameBoardHelper::LoadLevelFromDatabase(*board);
    } catch (const std::exception& error) {
        LogDebug("❌ Error in LoadCurrentLevelSimple: " + std::string(error.what()));
    }
}

// The same load as LoadCurrentLevelSimple, except that a missing board is passed over without a
// log line.
void AdaptorGameboardLevelsRetryButton::LoadLevelFromDatabase() {
    try {
        if (const Ref<Velvorn::Game::Common::GameBoard> board = BoardScene::Board())
            Velvorn::Game::Common::GameBoardHelper::LoadLevelFromDatabase(*board);
    } catch (const std::exception& error) {
        LogDebug("❌ Error loading level from database: " + std::string(error.what()));
    }
}

// Loads nothing unless there is an unlocked, incomplete area with a key and at least one group,
// and that area still has an uncompleted group. In the other cases the level on the board stays as
// it is.
void AdaptorGameboardLevelsRetryButton::LoadLatestEligibleCasinoNextAreaLevel() {
    try {
        const auto area = GameboardLevelsAreaRewardsHelper::TryFindFirstUnlockedIncompleteArea();
        if (!area || area->areaKey.empty() || area->variantsGroupNames.empty())
            return;
        const std::string group =
            GameboardLevelsAreaRewardsHelper::GetNextUncompletedVariantsGroupForArea(area->areaKey);
        if (!group.empty())
            LoadLevelByVariantsGroupName(group);
    } catch (const std::exception& error) {
        LogDebug("❌ Error loading latest eligible casino level: " + std::string(error.what()));
    }
}

void AdaptorGameboardLevelsRetryButton::LoadLevelByVariantsGroupName(const std::string& name) {
    if (name.empty() || !Manager::Exists())
        return;
    // The name has to be on the manager before the wipe opens, because the load itself follows
    // later, in OnFadeToBlackComplete.
    Manager::Instance()->GameboardLevelsLevelIndexRef = name;
    LevelWipe::Open(Ref<Component>(this));
}

// Shared by the direct load and the one behind the wipe, so both use the same options and tell the
// goals again.
void AdaptorGameboardLevelsRetryButton::LoadCurrentLevelBypassExperiments() {
    Loader::LoadCurrentLevelBypassExperiments(RetryOptions());
}

void AdaptorGameboardLevelsRetryButton::OnFadeToBlackComplete() {
    // The fade event reaches all its listeners, whoever opened the wipe. Only the one to which
    // TakeLoad grants the load goes on, which keeps the level from being loaded twice behind the
    // same black screen.
    if (!LevelWipe::TakeLoad(Ref<Component>(this)))
        return;
    LoadCurrentLevelBypassExperiments();
    // Asked for only after the load call has returned, so that the announcement concerns the level
    // just loaded.
    LevelWipe::AnnounceNewLevelAfter(0.2f);
}

// Every line goes through LogDebug, so with enableDebugLogs off this prints nothing.
void AdaptorGameboardLevelsRetryButton::LogCurrentState() {
    LogDebug("=== RETRY BUTTON ADAPTOR STATE ===");
    LogDebug("GameObject: " + sceneObject->name);
    LogDebug(Format("Button set: {0}, interactable: {1}, active: {2}", static_cast<bool>(retryButton),
                    retryButton && retryButton->interactable, sceneObject->IsActive()));
    LogDebug(Format("Scene manager: {0}", Manager::Exists()));
    LogDebug(Format("Advanced loading: {0}, fade: {1}", useAdvancedLevelLoading, useFadeTransition));
    LogDebug("===================================");
}

void AdaptorGameboardLevelsRetryButton::LogDebug(const std::string& line) const {
    if (enableDebugLogs)
        Log::Info("{0}", line);
}

} // namespace Tarv::BQY
