/*
 * Brings the manager up, takes it down, and answers questions about rules, unlocks and tutorials.
 * Awake wires the events, fills GameplayRules, has the casino progression validated and then loads
 * the game container. Once that is in place the manager counts as initialized and runs the
 * callbacks that WhenReady had queued; later callers are served at once. The order matters, since
 * objects that wake inside the container may already use the rules, the unlock checker and the
 * button registry.
 */
#include "game/hub/game_manager.h"

#include "game/account/player_account_data.h"
#include "game/casino/casino_database.h"
#include "game/config/common_settings.h"
#include "game/core/debug_logs.h"
#include "game/hub/load_progress.h"
#include "game/matching/hints/highlight_helper.h"
#include "game/matching/hints/hint_animations.h"
#include "game/online/experimentation_manager.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/startup/loading_screen.h"
#include "game/startup/login_controller.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "game/tutorials/unlockables_database.h"

#include <algorithm>
#include <span>

using namespace Tarv;
using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;

namespace {

/// `prefix` and `key` as one name, written into `buffer` when it fits (else into `spill`), as unlock checks look such
/// names up many times a frame.
std::string_view JoinedName(std::span<char> buffer, std::string& spill, std::string_view prefix, std::string_view key) {
    // The result points into `buffer` or `spill`, so both must outlive it, and it has no
    // terminating zero. With a buffer of 64 and the prefix "unlock_" of 7 characters, keys of up
    // to 57 characters fit without touching `spill`.
    const size_t size = prefix.size() + key.size();
    if (size > buffer.size())
        return spill.assign(prefix).append(key);
    std::ranges::copy(prefix, buffer.begin());
    std::ranges::copy(key, buffer.begin() + static_cast<ptrdiff_t>(prefix.size()));
    return {buffer.data(), size};
}

constexpr int ContainerLoadedStep = 14;
constexpr int ManagerReadyStep = 15;

// Without an experimentation manager each flag reads as off, so the game starts with its default
// rules.
bool IsFlagOn(const std::string& flag) {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    return experiments && experiments->IsOn(flag);
}

// Zero stands for both a missing manager and a flag that has no value.
int FlagValue(const std::string& flag) {
    const Ref<ExperimentationManager> experiments = ExperimentationManager::Instance();
    return experiments ? experiments->GetFeatureValue(flag, 0) : 0;
}

void LogRule(std::string_view text) {
    // The text goes in as an argument rather than as the format, so braces inside it are not taken
    // for placeholders.
    DebugLogs::Add("Session", "{0}", text);
}

// The callback is taken by value, which keeps it alive in the routine after the caller has
// returned.
Routine CallAfterSeconds(std::function<void()> callback, float delay) {
    co_await Seconds(delay);
    if (callback)
        callback();
}

} // namespace

void ReportLoadStep(int step) {
    GlobalEvents::Instance().onSequenceProgress.Invoke("Login", "Loading Player Save", step,
                                                       LoginController::TotalLoginSteps);
}

// The rules are settled before the loaded event fires and before the container is created, so
// listeners and waking objects do not read them half filled. Progression is validated before the
// container loads, and the current casino's assets are preloaded last.
void GameManagerVavuzZevod3::Awake() {
    SingletonComponent::Awake();
    eventAggregator = std::make_shared<GameEventAggregator>();
    eventAggregator->Initialize(this);
    AddInternalListeners();
    SetExperimentRelatedStates();
    GameEvents::Instance().onGameManagerVavuzZevod3Loaded.Invoke();

    CasinoDatabase::Instance()->ValidateAndFixCasinoProgression();
    LoadGameContainer();
    CasinoDatabase::Instance()->PreloadCurrentCasinoAssets();
}

// Both board events end in the same refresh of the buttons, while pausing or leaving the scene
// stops the suggested highlight.
void GameManagerVavuzZevod3::AddInternalListeners() {
    onZevodMade.Add(this, &GameManagerVavuzZevod3::OnZevodMadeInternal);
    onCascadeCompleted.Add(this, &GameManagerVavuzZevod3::OnCascadeCompletedInternal);
    onPauseButtonGameScene.Add(this, &GameManagerVavuzZevod3::StopSuggestHighlight);
    onExitGameScene.Add(this, &GameManagerVavuzZevod3::StopSuggestHighlight);
}

void GameManagerVavuzZevod3::OnZevodMadeInternal() {
    DebugLogs::Add("ZEVOD_LOG", "Zevod made detected internally");
    UpdateButtonInteractivity();
}

void GameManagerVavuzZevod3::OnCascadeCompletedInternal() {
    DebugLogs::Add("ZEVOD_LOG", "Cascade completed detected internally");
    UpdateButtonInteractivity();
}

void GameManagerVavuzZevod3::SetExperimentRelatedStates() {
    CurrentAutomatchBehavior = AutomatchBehavior::Quick;
    // This flag is only logged and changes no rule.
    if (IsFlagOn("aa-test"))
        LogRule("🧪🧪🧪 GamemanagerVavuzZevod3: AA TEST flag is ON");
    LogRule("🧪🧪🧪 GamemanagerVavuzZevod3: FTUE PAYOUTS 1-6 flag is ON");
    // Set for everyone, without asking the experiments.
    GameplayRules["ftue-payouts-1-6"] = true;
    CheckBounties();
    CheckGameboardHints();
    CheckFtueZevod3();
    CheckBoostAutoTriggerBoostFormationExperiment();
    CheckTM3Levels();
}

void GameManagerVavuzZevod3::CheckBounties() {
    // Stored as a number; IsRuleOn turns any nonzero value into true.
    GameplayRules["bounties"] = 1;
    useControlGameboardSize = false;
}

void GameManagerVavuzZevod3::CheckGameboardHints() {
    GameplayRules["gameboard-hints"] = false;
}

void GameManagerVavuzZevod3::CheckFtueZevod3() {
    const bool startsWithLevels = IsFlagOn("ftue-zevod3");
    LogRule(startsWithLevels ? "🧪🧪🧪 GamemanagerVavuzZevod3: FTUE ZEVOD3 flag is ON"
                             : "🧪🧪🧪 GamemanagerVavuzZevod3: FTUE ZEVOD3 flag is OFF");
    // Written in both cases, so the key is present even when the flag is off.
    GameplayRules["ftue-zevod3"] = startsWithLevels;
}

void GameManagerVavuzZevod3::CheckBoostAutoTriggerBoostFormationExperiment() {
    // When the flag is off the rule is left unset, which IsRuleOn reads the same as false.
    if (!IsFlagOn("boosts-auto-trigger"))
        return;
    LogRule("🧪🧪🧪 GamemanagerVavuzZevod3: Boost Auto Trigger Boost Formation flag is ON");
    GameplayRules["boosts-auto-trigger"] = true;
}

void GameManagerVavuzZevod3::CheckTM3Levels() {
    const int levelMeta = FlagValue("exp-m3-level-meta");
    // Values below 1 count as off and leave the rule unset. A value of 2 is stored as 2, so
    // IsRuleOn gives true and the number itself is still there to be read.
    if (levelMeta < 1)
        return LogRule("🧪🧪🧪 GamemanagerVavuzZevod3: M3 Level Meta flag is OFF");
    LogRule(Format("🧪🧪🧪 GamemanagerVavuzZevod3: M3 Level Meta flag is ON, value is: {0}", levelMeta));
    GameplayRules["m3levelmeta"] = levelMeta;
}

void GameManagerVavuzZevod3::LoadGameContainer() {
    // Before the container, so that unlock checks made while its objects wake already reach
    // CheckUnlock.
    UnlockablesDatabase::RegisterUnlockChecker(this);
    // The container's objects enter their buttons and slots here as they wake.
    gameObjectManagerHelper = sceneObject->GetOrAddComponent<GameObjectManagerHelper>();
    // Without a template there is no container, but the start-up still runs to its end.
    if (gameContainerTemplate)
        gameContainer = Instantiate(gameContainerTemplate, transform);
    ReportLoadStep(ContainerLoadedStep);

    if (HighlightHelper::Exists())
        HighlightHelper::Instance()->IsHighlightExperimentOn();
    // Set before the queue is run, so a callback that calls WhenReady again is served at once and
    // not put in a queue that has already been emptied.
    isInitialized = true;
    ProcessPendingCallbacks();

    ReportLoadStep(ManagerReadyStep);
    if (LoadingScreen::Exists())
        LoadingScreen::Instance()->Hide();
}

// Once the manager is ready the callback runs before this returns; until then it waits for
// ProcessPendingCallbacks. Empty callbacks are dropped.
void GameManagerVavuzZevod3::WhenReady(std::function<void()> callback) {
    if (!callback)
        return;
    if (InstanceExistsAndIsInitialised())
        callback();
    else
        pendingCallbacks.push_back(std::move(callback));
}

void GameManagerVavuzZevod3::ProcessPendingCallbacks() {
    // The list is moved out first, so anything added to pendingCallbacks by a callback cannot
    // disturb this loop, and no callback runs twice. Each has its own try, so one failure does not
    // stop those behind it.
    for (const std::function<void()>& callback : std::exchange(pendingCallbacks, {})) {
        try {
            callback();
        } catch (...) {
            // Typically its owner was destroyed while it waited. That must not fail the start-up.
            DebugLogs::Add("Startup", "A callback that waited for the game scene failed: {0}", ExceptionMessage());
        }
    }
}

void GameManagerVavuzZevod3::OnQuit() {
    isQuitting = true;
}

void GameManagerVavuzZevod3::OnDestroy() {
    // While quitting there is nothing to hand over. A manager that is not the current instance
    // must not go on either, as the shared clean-up belongs to the one in use.
    if (isQuitting || !Exists() || Instance() != this)
        return;
    // Its listeners, routines and registries go with it.
    if (eventAggregator)
        eventAggregator->Cleanup();
    UnlockablesDatabase::UnregisterUnlockChecker(this);
    SingletonComponent::OnDestroy();
}

// Empty until a score keeper is set, so callers have to check the result.
Ref<GameBoard> GameManagerVavuzZevod3::Board() const {
    return vavuzScoreKeeper ? vavuzScoreKeeper->_gameBoard : nullptr;
}

// A rule that was never set is off. Whatever type is stored is converted to bool: 1 and 2 are on,
// 0 and false are off.
bool GameManagerVavuzZevod3::IsRuleOn(Text key) const {
    const RuleValue* rule = GameplayRules.TryGet(key);
    return rule && std::visit([](auto value) { return static_cast<bool>(value); }, *rule);
}

void GameManagerVavuzZevod3::StartGameplayTutorialHelperMethod(Text nextCategory, Text nextStep, bool bypassQueue,
                                                               int32_t skipSteps) {
    if (gameplayTutorialsDatabase)
        gameplayTutorialsDatabase->StartTutorialEvent(this, nextCategory, nextStep, bypassQueue, skipSteps);
}

bool GameManagerVavuzZevod3::CheckForTutorialInProgress() const {
    return gameplayTutorialsDatabase && gameplayTutorialsDatabase->IsProcessingQueue;
}

void GameManagerVavuzZevod3::SetWaitForAction(Text categoryName, Text eventName, bool value) {
    if (!gameplayTutorialsDatabase)
        return;
    if (const auto tutorialEvent = gameplayTutorialsDatabase->GetTutorialEvent(categoryName, eventName))
        tutorialEvent->waitForAction = value;
}

// For the key "shop" this looks up "unlock_shop" in the "Control" category. The entry's value
// names a player property, and its mere presence unlocks the key, whatever it holds. Missing
// settings, entry or property all mean locked, and the log is extended only on success.
bool GameManagerVavuzZevod3::CheckUnlock(Text, Text normalizedKey, std::string* logBuilder) {
    const auto settings = ZevodGameConfig::Common();
    if (!settings)
        return false;
    char buffer[64];
    std::string spill;
    const auto entry =
        settings->GetCategory("Control").GetEntryForKey(JoinedName(buffer, spill, "unlock_", normalizedKey));
    if (!entry || !PlayerAccountData::Instance().PropertyExists(entry->value))
        return false;
    if (logBuilder)
        *logBuilder += "Unlock condition met: " + entry->value;
    return true;
}

void GameManagerVavuzZevod3::ForceUnlockAll() {
    // No condition is overridden here: CheckUnlock goes on answering from the settings and the
    // player's properties.
    UnlockablesDatabase::RecheckAllUnlockables();
}

void GameManagerVavuzZevod3::StartCoroutineWithDelay(std::function<void()> callback, float delay) {
    // Once the game is quitting the callback is dropped without being run.
    if (!isQuitting)
        StartRoutine(CallAfterSeconds(std::move(callback), delay));
}
