/*
 * Reports what happens in the level mode as analytics events. One component counts moves and
 * boosts from the manager's events, submits them when a level ends and then clears them; others
 * report the play button, the area-complete screen and the level start. The collector and the play
 * button both find their level through FindNextLevel, which works from the player's progress and
 * not from the board. Flags limit the first match and the button press to one report until they
 * are armed again.
 */
#include "game/levels/gameboard_levels_metrics.h"

#include "engine/scene/register.h"
#include "engine/ui/selectable.h"
#include "game/account/awards.h"
#include "game/account/persistent_data.h"
#include "game/board/game_board.h"
#include "game/casino/casino_database.h"
#include "game/core/game_events.h"
#include "game/core/global_events.h"
#include "game/hub/game_manager.h"
#include "game/levels/adaptor_gameboard_levels_area_progress.h"
#include "game/levels/area_progress.h"
#include "game/levels/gameboard_levels.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/menus/prefab_state_machine.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv::BQY {

REGISTER_COMPONENT(GameboardLevelsMetricsCollector);
REGISTER_COMPONENT(GameboardLevelsMetricsCollectorPlayButtonInvoke);
REGISTER_COMPONENT(GameboardLevelsInvokeFTUEPurchaseConfirmationPopup);
REGISTER_COMPONENT(NoSagaSceneLevelStartMetrics);
REGISTER_CALLABLE(GameboardLevelsMetricsCollectorPlayButtonInvoke, OnButtonPressed);
REGISTER_CALLABLE(NoSagaSceneLevelStartMetrics, SendAnalytics);

using Manager = GameManagerVavuzZevod3;

namespace {

/// The number that all the digits of a key spell, wherever they stand; 0 when it is no 32-bit number.
int DigitsOf(const std::string& key) {
    // Digits from separate places are joined: "Area2-Level13" gives 213, not 13. No digits, or too
    // many for an int, gives 0, which sorts such a key before the numbered ones.
    std::string digits;
    for (const char character : key) {
        // The cast matters because std::isdigit is undefined for negative values, which a plain
        // char can hold.
        if (std::isdigit(static_cast<unsigned char>(character)))
            digits += character;
    }
    return ParseInt(digits).value_or(0);
}

// The casino is held by its display name, while the key is the name of the level's variants group.
// The number stays 1 when no configured level is found for the key.
struct NextLevel {
    std::string casino, key;
    int number = 1;
};

/// What each caller says when no next level is found; the casino's name fills the last two.
struct NextLevelWarnings {
    // Logged without an argument, so unlike the other two this text must have no placeholder.
    const char* noCasino;
    const char* noCasinoKey;
    const char* noLevels;
};

constexpr NextLevelWarnings CollectorWarnings{
    "GameboardLevelsMetricsCollector: No casino found with pending levels",
    "GameboardLevelsMetricsCollector: Could not find key for casino '{0}'",
    "GameboardLevelsMetricsCollector: No incomplete levels found for casino '{0}'"};

constexpr NextLevelWarnings PlayButtonWarnings{
    "GameboardLevelsMetricsCollectorPlayButtonInvoke.CollectMetrics: No casino found with pending levels",
    "GameboardLevelsMetricsCollectorPlayButtonInvoke.CollectMetrics: Could not find key for casino '{0}'",
    "GameboardLevelsMetricsCollectorPlayButtonInvoke.CollectMetrics: No incomplete levels found for casino '{0}'"};

/// The first unfinished level of the first open casino.
std::optional<NextLevel> FindNextLevel(const NextLevelWarnings& warnings) {
    const std::string name = CasinoTestingHelper::GetEarliestUnlockedCasinoWithPendingAreaLevelsName();
    if (name.empty()) {
        Log::Warning(warnings.noCasino);
        return std::nullopt;
    }
    // The helper above gives a display name, but levels are listed by casino key, so the casinos
    // are walked in order to get back to the key. If two casinos share a name, the first in that
    // order is taken.
    std::string casinoKey;
    if (CasinoDatabase::Exists()) {
        for (const std::string& key : CasinoDatabase::Instance()->CasinoOrder()) {
            if (const auto casino = CasinoDatabase::Instance()->TryFind<CasinoDataElement>(key);
                casino && casino->casinoName == name) {
                casinoKey = key;
                break;
            }
        }
    }
    if (casinoKey.empty()) {
        Log::Warning(warnings.noCasinoKey, name);
        return std::nullopt;
    }
    std::vector<std::string> keys = CasinoTestingHelper::GetIncompleteAreaLevelsForCasino(casinoKey);
    if (keys.empty()) {
        Log::Warning(warnings.noLevels, name);
        return std::nullopt;
    }
    // Sorted as numbers, so that a key with 9 comes before one with 10; text order would put 10
    // first.
    SortBy(keys, DigitsOf);
    const GameboardLevels* levels = GameboardLevels::Current();
    // The look-up passes over groups without a level text, so such a key is also reported as level
    // 1.
    const auto* level = levels ? levels->GetLevelByVariantsGroupName(keys.front()) : nullptr;
    return NextLevel{name, keys.front(), level ? level->gameboardLevel : 1};
}

void RaiseStep(std::string stepName, std::string additionalData) {
    GlobalEvents::Instance().onFTUEEvent.Invoke(
        GlobalEvents::FTUEEvent(std::move(stepName), std::move(additionalData), MetricsFieldsPassthrough{}));
}

} // namespace

int GameboardLevelsMetricsCollector::GetCurrentGameboardLevelId() {
    const std::optional<NextLevel> next = FindNextLevel(CollectorWarnings);
    return next ? next->number : 1;
}

void GameboardLevelsMetricsCollector::Start() {
    // The manager may become ready after this component is gone, so the callback holds a Ref and
    // tests it before subscribing.
    Manager::WhenReady([self = Ref(this)] {
        if (!self)
            return;
        Manager& manager = *Manager::Instance();
        manager.onZevodMade.Add(self.Get(), &GameboardLevelsMetricsCollector::OnZevodMade);
        manager.onGameboardLevelsBoostUsed.Add(self.Get(), &GameboardLevelsMetricsCollector::OnBoostActivated);
        // Boosts that are used and boosts that are tapped feed the same counter, each event adding
        // one.
        manager.onGameboardLevelsBoostTapped.Add(self.Get(), &GameboardLevelsMetricsCollector::OnBoostActivated);
        manager.onGameboardLevelsResultEnd.Add(self.Get(), &GameboardLevelsMetricsCollector::OnLevelResultEnd);
        manager.onGameModeChanged.Add(self.Get(), &GameboardLevelsMetricsCollector::OnGameModeChanged);
        manager.onPopupBlackScreenTransitionCircleEffectFadeToBlackComplete.Add(
            self.Get(), &GameboardLevelsMetricsCollector::OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete);
    });
}

// Matches outside the level mode are ignored, so they neither count as moves nor use up the
// first-match report.
void GameboardLevelsMetricsCollector::OnZevodMade() {
    if (!Manager::Instance()->IsTraditionalGameMode())
        return;
    ++movesUsed;
    RecordFirstZevodMade();
}

void GameboardLevelsMetricsCollector::RecordFirstZevodMade() {
    // The mode is tested again because this method is public and can be called without
    // OnZevodMade.
    if (recordFirstZevod || !Manager::Instance()->IsTraditionalGameMode())
        return;
    recordFirstZevod = true;
    RaiseStep("TM3_Zevod", Format("Level_Index_{0}", GetCurrentGameboardLevelId()));
}

void GameboardLevelsMetricsCollector::OnBoostActivated() {
    if (Manager::Instance()->IsTraditionalGameMode())
        ++boostsUsed;
}

void GameboardLevelsMetricsCollector::OnGameModeChanged(Velvorn::Game::Common::GameMode gameMode, const std::string&) {
    // Entering the level mode arms the first-match report; any other mode sets the flag, as if the
    // report had already been made.
    recordFirstZevod = gameMode != Velvorn::Game::Common::GameMode::Traditional;
}

void GameboardLevelsMetricsCollector::OnPopupBlackScreenTransitionCircleEffectFadeToBlackComplete() {
    // A new level begins: a level left without a result (quit) must not lend its moves and boosts to the next one.
    recordFirstZevod = false;
    ResetMetrics();
}

void GameboardLevelsMetricsCollector::OnLevelResultEnd(const std::string& levelResult) {
    if (levelResult.empty())
        return;
    // The broadcast reads the counters, so it has to come before the reset. An empty result
    // returns above and leaves the counts running.
    GameboardLevelsBroadcastMetrics(levelResult);
    ResetMetrics();
}

void GameboardLevelsMetricsCollector::ResetMetrics() {
    movesUsed = 0;
    boostsUsed = 0;
}

void GameboardLevelsMetricsCollector::GameboardLevelsBroadcastMetrics(const std::string& levelResult) {
    using Reason = GameEvents::LevelResultEventData::ResultReason;
    GameEvents::LevelResultEventData result;
    // The match is exact and case-sensitive: "Victory" is a win, and any other text that arrives
    // here is a loss.
    result.Reason = levelResult == "Victory" ? Reason::Win : Reason::Loss;
    result.MovesUsed = static_cast<uint64_t>(movesUsed);
    // Looked up from progress at this moment, so the number depends on whether the level has been
    // marked completed before the result event arrives.
    result.LevelIndex = GetCurrentGameboardLevelId();
    result.BoostsUsed = boostsUsed;
    GameManagerGameboardHelper::SubmitLevelEnd(result);
    Log::Info("GameboardLevelsMetricsCollector: {0}, moves {1}, boosts {2}, level {3}", levelResult, movesUsed,
              boostsUsed, result.LevelIndex);
}

void GameboardLevelsMetricsCollectorPlayButtonInvoke::Start() {
    // A button assigned in the scene takes precedence; otherwise the one on the same object is
    // used. With neither, nothing is subscribed and presses go unreported.
    if (!targetButton)
        targetButton = GetComponent<Button>();
    if (!targetButton)
        return Log::Warning("No Button component found on " + sceneObject->name);
    targetButton->onClick.Add(this, &GameboardLevelsMetricsCollectorPlayButtonInvoke::OnButtonPressed);
}

void GameboardLevelsMetricsCollectorPlayButtonInvoke::OnDestroy() {
    // Takes the handler off the button, which may outlive this component.
    if (targetButton)
        targetButton->onClick.RemoveAll(this);
}

void GameboardLevelsMetricsCollectorPlayButtonInvoke::OnButtonPressed() {
    Log::Info("GameboardLevelsMetricsCollectorPlayButtonInvoke: the play button was pressed");
    CollectMetrics();
}

void GameboardLevelsMetricsCollectorPlayButtonInvoke::CollectMetrics() {
    // Sets the flag and tests its old value in one step, so a second press returns here. The flag
    // is set even when no next level is found, and OnEnable clears it again.
    if (std::exchange(doOnce, true))
        return;
    const std::optional<NextLevel> next = FindNextLevel(PlayButtonWarnings);
    if (!next)
        return;
    Log::Info("{0}.CollectMetrics: Found next level '{1}' (ID: {2}) in casino '{3}'",
              "GameboardLevelsMetricsCollectorPlayButtonInvoke", next->key, next->number, next->casino);
    // The level number is part of the step name, so level 4 gives
    // "TM3_PlayButton_Pressed_Level_4".
    RaiseStep(Format("TM3_PlayButton_Pressed_Level_{0}", next->number), "TM3");
}

// Reports nothing once all the levels that the helper checks are completed; closing the screen
// then takes the first branch below.
void GameboardLevelsInvokeFTUEPurchaseConfirmationPopup::CollectMetricsOpenPanel() {
    if (!CasinoTestingHelper::AllDuvuvoZezeviLevelsCompleted())
        RaiseStep("TM3_Area_Complete_Screen_Open", "TM3");
}

void GameboardLevelsInvokeFTUEPurchaseConfirmationPopup::CollectMetricsClosePanel() {
    // An area's grant that waits for this screen goes on when it closes, and its own claim popup stands in for the
    // introductory one.
    if (CasinoTestingHelper::AllDuvuvoZezeviLevelsCompleted() ||
        AdaptorGameboardLevelsAreaProgress::IsWaitingForAreaCompletePopup()) {
        // The manager is checked because this runs from OnDisable, which can also happen while the
        // scene is being torn down.
        if (Manager::Exists())
            Manager::Instance()->onGameboardLevelsAreaCompleteConfirmationPopupDeparture.Invoke();
        // Returning here skips both the closing step and the introductory claim screen.
        return;
    }
    RaiseStep("TM3_Area_Complete_Screen_Close", "TM3");
    // The claim screen shows what the first area pays; this credits nothing.
    AwardSet rewards({Award::OfCurrency("Coins", 300'000), Award::OfCurrency("Moves", 15)});
    // Stored before the menu event is sent, so that the set is in place when the claim screen
    // opens. The amounts are written out here and do not follow changes to
    // GameboardLevelsAreaRewards.
    PersistentData::Instance().Set("LastPurchaseAwardSet", rewards);
    PrefabStateMachineManager::Instance().SendMenuEvent("PurchaseConfirm", "ClaimedRewards", "", true);
}

void NoSagaSceneLevelStartMetrics::Start() {
    // The test variant and the board are read when the second has passed, not when the component
    // starts.
    CallAfter(1.0f, [this] { SendAnalytics(); });
}

void NoSagaSceneLevelStartMetrics::SendAnalytics() {
    // Players in other test variants send nothing from here.
    if (!Manager::Exists() || Manager::Instance()->currentABCTest != Manager::ABCTest::NoLevelScene)
        return;
    Log::Info("NoSagaSceneLevelStartMetrics: SendAnalytics() invoked after 1 second.");
    const Ref<Velvorn::Game::Common::GameBoard> board = Manager::Instance()->Board();
    // Without a board the level is reported as "0", so the event still goes out.
    GameEvents::Instance().onLevelStartEvent.Invoke(
        GlobalEvents::UIEvent("LevelScreen", board ? ToString(board->levelID) : "0", "Pressed"));
}

} // namespace Tarv::BQY
