/*
 * Applies the first-session rules when a board starts, and stages tiles, backdrops and buttons for
 * the board tutorials. The component subscribes to the manager's events while it is enabled; a
 * board start then fetches the game config and runs the handlers one after another, and flags in
 * PlayerAccountData decide which of them act. A half-second poll in Update serves a board that
 * comes back into view without starting. The methods that touch tiles do nothing until _gameBoard
 * is set, and the payout handlers depend on the config fetched at the board start.
 */
#include "game/tutorials/board_tutorial_helper.h"

#include "engine/physics/collider.h"
#include "engine/render/image.h"
#include "engine/render/sorting.h"
#include "engine/scene/register.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/tiles/tile.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/config/zevod_game_config.h"
#include "game/core/global_events.h"
#include "game/effects/fades/group_fades.h"
#include "game/hub/game_manager.h"
#include "game/hub/object_pools.h"
#include "game/levels/casino_testing_helper.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/slots/payout_tables.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/tutorials/gameplay_tutorials_database.h"
#include "game/tutorials/scene_waits.h"

REGISTER_COMPONENT(FTUE_TutorialManagerGameBoardHelper);
// The pause screen's close button ends the pause button's tutorial.
REGISTER_CALLABLE(FTUE_TutorialManagerGameBoardHelper, StartHaveFun1);

namespace {

using Tarv::PlayerAccountData;
using Tarv::BQY::GameCurrencies;
using Velvorn::Game::Common::Tile;
using Manager = GameManagerVavuzZevod3;
using Velvorn::Game::Common::ZevodGameConfig;

// This pair is used both to ask whether the first board's tutorial is running or queued and to
// start it, so the two uses must keep naming the same entry of the tutorials database.
constexpr std::string_view FirstBoardCategory = "Control";
constexpr std::string_view FirstBoardTutorial = "5-piece-match-version-RC-1.5";

// Asks Exists() before Instance(), so a scene without a manager gives null. The callers in this
// file test the result before they use it.
Ref<Manager> SceneManager() {
    return Manager::Exists() ? Manager::Instance() : nullptr;
}

/// An absent rule, or one of another type, is false.
bool BoolRule(const std::string& key) {
    const Ref<Manager> manager = SceneManager();
    if (!manager)
        return false;
    const auto found = manager->GameplayRules.find(key);
    // get_if gives null for a rule that holds another type, where std::get would throw. A rule
    // stored as the int 1 therefore reads as false, not true.
    const bool* value = found == manager->GameplayRules.end() ? nullptr : std::get_if<bool>(&found->second);
    return value && *value;
}

} // namespace

// Subscribes if the manager exists at this moment. Each Add here has its matching Remove in
// OnDisable, so an event added to one must be added to the other.
void FTUE_TutorialManagerGameBoardHelper::OnEnable() {
    if (const Ref<Manager> manager = SceneManager()) {
        manager->onGameboardStarted.Add(this, &FTUE_TutorialManagerGameBoardHelper::OnGameboardStarted);
        manager->onVavuzBombExploded.Add(this, &FTUE_TutorialManagerGameBoardHelper::OnVavuzBombExploded);
    }
}

// Names the same object and the same member functions as OnEnable, which is how the subscriptions
// are found again. Left in place, they would go on calling a disabled component.
void FTUE_TutorialManagerGameBoardHelper::OnDisable() {
    if (const Ref<Manager> manager = SceneManager()) {
        manager->onGameboardStarted.Remove(this, &FTUE_TutorialManagerGameBoardHelper::OnGameboardStarted);
        manager->onVavuzBombExploded.Remove(this, &FTUE_TutorialManagerGameBoardHelper::OnVavuzBombExploded);
    }
}

// ---- The board back in front

// The building screen lies over the board, which does not start again when it closes: the first casino's completion
// flow also runs at the board's idle moments with nothing over it.
void FTUE_TutorialManagerGameBoardHelper::Update() {
    sinceBoardCheck += Time::UnscaledDelta();
    // The sum restarts from zero, not from the remainder, so checks are at least half a second
    // apart. At 0.2 s a frame it goes 0.2, 0.4, 0.6, and a check comes every 0.6 s.
    if (sinceBoardCheck < 0.5)
        return;
    sinceBoardCheck = 0;
    const Ref<Manager> manager = SceneManager();
    // A turn-based game, an open popup, a running tutorial or a busy board puts the check off. The
    // counter is already cleared by now, so the next try comes half a second later, not on the
    // next frame.
    if (!manager || manager->currentGameMode == Manager::MatchingMechanics::TurnBased || manager->HasActivePopups() ||
        manager->CheckForTutorialInProgress() || !Tarv::WaitForGameboardIdle::BoardIsIdle())
        return;
    if (const Ref<SceneObject> building = manager->GetRegisteredGameObject("CanvasBuilding");
        building && building->IsActive())
        return;
    Tarv::BQY::CasinoTestingHelper::StartPlayerProfileTutorialWhenBoardIsBack();
    const PlayerAccountData& account = PlayerAccountData::Instance();
    // HandlePostPlayerProfileTutorial sets the second flag itself. Testing it here keeps the poll
    // from writing the same flags again at each check.
    if (account.GetBool("player-profile-pt2-completed") && !account.GetBool("ftue-player-profile-completed2"))
        HandlePostPlayerProfileTutorial();
}

// ---- Each board start

void FTUE_TutorialManagerGameBoardHelper::OnGameboardStarted() {
    // Fetched before the handlers run, because HandleMovesCurrencyTutorial and
    // HandlePostRaidMinigameTutorial read it. It stays null when there is no config, and both of
    // them test for that.
    _zevodGameConfig = ZevodGameConfig::Exists() ? ZevodGameConfig::Instance() : nullptr;
    // Stands above the mode check, so it runs on turn-based boards too. It also has to come before
    // HandleMovesCurrencyTutorial, which reads the balance this may have just set to 8; from 8
    // that handler can add 1 Move at most, as 9 - 8 = 1.
    HandlePlayerMovesCurrencyAmountForVariantTest();
    const Ref<Manager> manager = SceneManager();
    if (!manager || manager->currentGameMode == Manager::MatchingMechanics::TurnBased)
        return;
    // With the rule on, none of the handlers below runs until the building tutorial's checkpoint
    // is saved. With the rule off, the checkpoint is not looked at.
    if (BoolRule("ftue-zevod3") && !PlayerAccountData::Instance().GetBool("building-tutorial-started-checkpoint"))
        return;
    Tarv::BQY::CasinoTestingHelper::AutoCompleteVoreDadoziAreaLevels();
    HandleFirstGameboardTutorial();
    HandleMovesCurrencyTutorial();
    HandlePostRaidMinigameTutorial();
    Tarv::BQY::CasinoTestingHelper::StartPlayerProfileTutorial();
    HandlePostPlayerProfileTutorial();
    HandleDeterministicMatches();
}

void FTUE_TutorialManagerGameBoardHelper::OnVavuzBombExploded() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    // The step is reported while the player's own match count is exactly 1 and the save flag is
    // set. At 0 or 2 matches an explosion goes unreported.
    if (account.GetPlayerInputMatchesCount() != 1 || !account.GetBool("FTUE_TutorialSave2"))
        return;
    GlobalEvents::Instance().onFTUEEvent.Invoke(
        GlobalEvents::FTUEEvent("Ftue_Step_Bomb_1", "Ftue_Step_Bomb", MetricsFieldsPassthrough()));
}

void FTUE_TutorialManagerGameBoardHelper::HandlePlayerMovesCurrencyAmountForVariantTest() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!BoolRule("ftue-payouts-1-6") || account.GetBool("Do-Once-Moves-Currency-Check"))
        return;
    // The flag is what makes this a single event for the account: later board starts return above
    // and leave the player's Moves as they are.
    account.SetBool("Do-Once-Moves-Currency-Check", true);
    // Has to be read before CheatSet overwrites the balance, since the announcement takes the
    // value from before the change. A player with 3 Moves is announced with 3 while the wallet
    // already holds 8.
    const int64_t before = account.wallet.Get(GameCurrencies::Moves);
    // Sets the balance and does not add to it, so a player who held 20 Moves goes down to 8.
    account.wallet.CheatSet(GameCurrencies::Moves, 8);
    account.AnnounceWrittenBalance(GameCurrencies::Moves, before, "FTUE_PAYOUTS_MOVES", "Set");
}

void FTUE_TutorialManagerGameBoardHelper::HandleFirstGameboardTutorial() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const int matches = account.GetPlayerInputMatchesCount();
    const bool saved = account.GetBool("FTUE_TutorialSave2");
    Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandleFirstGameboardTutorial() called.");
    Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandleFirstGameboardTutorial() Current player input matches count: "
              "{0}, FTUE_TutorialSave2 condition is: {1}",
              matches, saved);
    if (matches != 0 || !saved)
        return;
    // The queueing must come before the Invoke below. WaitForBuildButtonPressed ends on
    // onGoZevodButtonPressed, and a wait that starts to listen after the event was raised would
    // miss it.
    QueueGameboardZevodTutorial();
    account.SetPlayerInputMatchesCount(0);
    if (const Ref<Manager> manager = SceneManager())
        manager->onGoZevodButtonPressed.Invoke();
    Log::Info(
        "✏️FTUE_TutorialManagerGameBoardHelper.HandleFirstGameboardTutorial() Starting 5-piece-match-version-RC-1.5 "
        "tutorial.");
}

void FTUE_TutorialManagerGameBoardHelper::QueueGameboardZevodTutorial() {
    (void)BoolRule("ftue-payouts-1-6");
    // The walk-through chains to the first board's tutorial, which waits for the player's way back to the board. A
    // relaunch in between loses that wait while the walk-through counts as done, and the player would be left on the
    // slot board without the tutorial that gives them their Moves: a board start before the first match, once the
    // walk-through's data has reached its end (it turns the build button's alerts on just before it chains), asks for
    // it again, and the match button's event that follows lets its first wait pass.
    PlayerAccountData& account = PlayerAccountData::Instance();
    const Ref<Manager> manager = SceneManager();
    // HandleFirstGameboardTutorial has already tested the save flag and the match count; testing
    // them here as well holds a direct call to the same rule. A traditional game mode, or a first
    // suggested match already completed, also rules the restart out.
    if (!manager || !manager->gameplayTutorialsDatabase || manager->IsTraditionalGameMode() ||
        !account.GetBool("FTUE_TutorialSave2") || !account.GetBool("ftue-build-button-alerts") ||
        account.GetPlayerInputMatchesCount() != 0 || account.GetBool("hasCompletedFirstSuggestedZevod"))
        return;
    // Without this test, each board start before the first match would ask for the tutorial again
    // while the earlier request is still waiting.
    if (manager->gameplayTutorialsDatabase->IsTutorialRunningOrQueued(std::string(FirstBoardCategory),
                                                                      std::string(FirstBoardTutorial)))
        return;
    Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.QueueGameboardZevodTutorial() The first board tutorial is not "
              "waiting: starting it again.");
    manager->StartGameplayTutorialHelperMethod(std::string(FirstBoardCategory), std::string(FirstBoardTutorial), false,
                                               0);
}

// Tops up Moves so that the player can get to the MovesCurrency payout or, once that is reached,
// to the last payout of the table. The matches still missing are taken one for one as Moves to
// give, then capped so that the balance ends no higher than MaxTutorialMoves.
void FTUE_TutorialManagerGameBoardHelper::HandleMovesCurrencyTutorial() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.GetBool("first-gameboard-started"))
        return Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] First gameboard started - "
                         "skipping tutorial moves currency check");
    if (account.TryGetBool("ftue-first-casino-completed", false))
        return Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Player has completed "
                         "first casino - skipping tutorial");
    const int64_t moves = account.wallet.Get(GameCurrencies::Moves);
    // Beyond this test the balance is 8 or less, so the room left under the cap is at least 1 when
    // the amount is worked out below.
    if (moves >= MaxTutorialMoves)
        return Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Player already has "
                         "maximum tutorial moves");
    const int matches = account.GetPlayerInputMatchesCount();
    Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Current player input matches: {0}",
              matches);
    const Ref<Manager> manager = SceneManager();
    const bool ftue16 = manager && manager->isUsingFtue16Payouts();
    const bool traditional = manager && manager->IsTraditionalZevod3ExperimentTest();
    // Either condition is enough to pick the secondary table. With no manager both are false and
    // the primary table is used.
    const bool secondary = ftue16 || traditional;
    if (!_zevodGameConfig)
        return;
    const auto table = secondary ? _zevodGameConfig->PlayerInputMatchesDeterministicPayoutsSecondary.LocalConfig()
                                 : _zevodGameConfig->PlayerInputMatchesDeterministicPayouts.LocalConfig();
    if (!table)
        return;
    const std::vector<Tarv::BQY::PlayerInputMatchesPayoutMapping>& mappings = table->payoutMappings;
    Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Found {0} payout mappings (using {1} "
              "payouts - Ftue16: {2}, Traditional experiment: {3})",
              mappings.size(), secondary ? "Secondary" : "Primary", ftue16, traditional);
    // Finds the first mapping whose PayoutType is MovesCurrency; if the table holds several, the
    // later ones have no effect here.
    const auto entry = std::ranges::find(mappings, Tarv::BQY::PayoutNames::MovesCurrency,
                                         &Tarv::BQY::PlayerInputMatchesPayoutMapping::PayoutType);
    if (entry == mappings.end())
        return Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] No MovesCurrency entry "
                         "found in payout mappings");
    Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Found MovesCurrency entry at match "
              "count: {0}",
              entry->ZevodCount);
    // With the entry at match 12 and 5 matches made, need is 7. At exactly 12 matches need is 0,
    // which already counts as reached.
    int64_t need = entry->ZevodCount - matches;
    const bool reached = need <= 0;
    // The search succeeded, so the table has an element for back(). The last element is taken as
    // the furthest payout, which requires mappings in rising ZevodCount order. With the entry at
    // 5, the last at 12 and 6 matches made, need goes from -1 to 6.
    if (reached)
        need = mappings.back().ZevodCount - matches;
    // A need of 7 with 4 Moves in the wallet gives min(7, 9 - 4) = 5 and a balance of 9; a need of
    // 3 gives 3 and a balance of 7. Past the last payout need is zero or less, and so is add.
    const int64_t add = std::min(need, MaxTutorialMoves - moves);
    if (reached)
        Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Player has reached MovesCurrency "
                  "payout. Adding {0} moves to reach last payout",
                  add);
    else
        Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Player needs {0} moves to reach "
                  "MovesCurrency payout",
                  add);
    // The cap above already keeps moves + add within the maximum, so add >= 1 is the half that
    // decides: it turns away a player who is past the last payout.
    if (add >= 1 && moves + add <= MaxTutorialMoves) {
        (void)account.AddToWallet(GameCurrencies::Moves, add, "FTUE_TUTORIAL_MOVES", "TopUp", "", false, {});
        Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] Added {0} moves to player's "
                  "wallet. New total: {1}",
                  add, moves + add);
    } else {
        Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleMovesCurrencyTutorial] No moves needed or would exceed "
                  "maximum");
    }
}

// Starts the after-raid tutorial for a level 1 player who has made enough matches. What counts as
// enough differs before and after the first casino is completed, and CheckLevelXPCondition can
// still call it off at the end.
void FTUE_TutorialManagerGameBoardHelper::HandlePostRaidMinigameTutorial() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const auto primary = _zevodGameConfig ? _zevodGameConfig->PlayerInputMatchesDeterministicPayouts.Current()
                                          : Tarv::ConfigValue<Tarv::BQY::PlayerInputMatchesDeterministicPayoutsData>();
    const auto secondary = _zevodGameConfig
                               ? _zevodGameConfig->PlayerInputMatchesDeterministicPayoutsSecondary.Current()
                               : Tarv::ConfigValue<Tarv::BQY::PlayerInputMatchesDeterministicPayoutsData>();
    const int64_t level = account.wallet.Get(GameCurrencies::PlayerLevel);
    const int matches = account.GetPlayerInputMatchesCount();
    const bool done = account.GetBool("ftue-first-casino-completed");
    const size_t primaryCount = primary ? primary->payoutMappings.size() : 0;
    Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() called.");
    Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() Player input matches: {0}, Payout "
              "mappings count: {1}, First casino completed: {2}",
              matches, primaryCount, done);
    if (done) {
        Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() First casino completed: true");
        Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() DEBUG CONDITIONS: level={0}, "
                  "mappings={1}, matches={2}",
                  level, primaryCount, matches);
        // The measure here is how many mappings the primary table has, not their ZevodCount
        // values. With 6 mappings, 5 matches return and 6 go on.
        if (level != 1 || !primary || matches < static_cast<int>(primaryCount))
            return;
    } else {
        Log::Info(
            "✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() First casino completed: false");
        // Before completion the measure is the secondary table's highest match count: if that is
        // 12, 11 matches return and 12 go on. The empty test comes first, so MaxZevodCount() is
        // not asked of a table without mappings.
        if (!secondary || secondary->payoutMappings.empty() || matches < secondary->MaxZevodCount() ||
            account.GetBool("ftue-first-casino-completed") || level != 1)
            return;
    }
    if (CheckLevelXPCondition())
        return;
    if (done)
        Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() First casino completed: true");
    else
        Log::Info("✏️FTUE_TutorialManagerGameBoardHelper.HandlePostRaidMinigameTutorial() Starting after-raid-minigame "
                  "tutorial");
    if (const Ref<Manager> manager = SceneManager())
        manager->StartGameplayTutorialHelperMethod("Control", "after-raid-minigame", false, 1);
}

// True for a level 1 player with 15 XP or more: 14 gives false, 15 gives true, and any other level
// gives false whatever the XP. A true result stops the after-raid tutorial from starting.
bool FTUE_TutorialManagerGameBoardHelper::CheckLevelXPCondition() {
    const PlayerAccountData& account = PlayerAccountData::Instance();
    if (account.GetPlayerLevel() != 1)
        return false;
    const int64_t xp = account.GetPlayerXP();
    const bool met = xp >= 15;
    Log::Info("[CheckLevelXPCondition]: Level/XP Check - Level: {0}/{1}, XP: {2}/{3}, Met: {4}", 1, 15, xp, 15, met);
    return met;
}

void FTUE_TutorialManagerGameBoardHelper::HandlePostPlayerProfileTutorial() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    if (!account.GetBool("player-profile-pt2-completed"))
        return;
    // This key ends in 2 and is not the ftue-first-casino-completed that the Moves and after-raid
    // handlers read, so setting it does not change their course.
    account.SetBool("ftue-first-casino-completed2", true);
    account.SetBool("ftue-player-profile-completed", true);
    account.SetBool("ftue-player-profile-completed2", true);
}

void FTUE_TutorialManagerGameBoardHelper::HandleDeterministicMatches() {
    if (!BoolRule("ftue-payouts-1-6"))
        return;
    const Ref<Manager> manager = SceneManager();
    // A player past the scripted matches would be paid one of them again on the next spin.
    if (!manager || manager->IsSecondaryPayoutsCompleted())
        return;
    // Selected again at each board start that gets this far, for as long as the rule is on and the
    // secondary payouts are not completed.
    manager->SetPlayerInputMatchesSecondaryStrategy();
    Log::Info("✏️[FTUE_TutorialManagerGameBoardHelper.HandleDeterministicMatches] ftue-payouts-1-6 is true, using "
              "secondary strategy");
}

void FTUE_TutorialManagerGameBoardHelper::HandleBounties() {
    const Ref<Manager> manager = SceneManager();
    if (!manager)
        return;
    const auto found = manager->GameplayRules.find("bounties");
    if (found == manager->GameplayRules.end())
        return;
    if (const int* value = std::get_if<int>(&found->second); value && *value == 0)
        Log::Info("🧪🧪🧪[FTUE_TutorialManagerGameBoardHelper.HandleBounties] Bounties int value is 0");
}

// ---- Staging the board tutorials

void FTUE_TutorialManagerGameBoardHelper::AddWorldSpaceBackgroundGameObject() {
    const Ref<UniversalObjectPoolingSpawner> pools = UniversalObjectPoolingSpawner::Instance();
    if (!pools || !_gameBoard)
        return;
    // DeactivateAllWorldSpaceBackgroundGameObjects reaches the backdrops through this list, so one
    // that was spawned but not stored here would stay visible.
    if (const Ref<SceneObject> backdrop =
            pools->SpawnFromPool("FTUE_WorldSpaceBackground", _gameBoard->transform->Position(), {1, 0, 0, 0}, true))
        blackBackgroundGameObject.push_back(backdrop);
}

void FTUE_TutorialManagerGameBoardHelper::DeactivateAllWorldSpaceBackgroundGameObjects() {
    for (const Ref<SceneObject>& backdrop : blackBackgroundGameObject)
        if (backdrop)
            backdrop->SetActive(false);
}

void FTUE_TutorialManagerGameBoardHelper::FadeInAll() {
    for (const Ref<UIFadeOutMapper>& mapper : fadeOutMappers)
        if (mapper)
            mapper->FadeInAll();
}

void FTUE_TutorialManagerGameBoardHelper::AddSortingGroupToTile(int x, int y, const std::string& sortingLayerName,
                                                                int sortingOrder, bool /*enableCollider*/) {
    // The bounds test comes before GetTile, so a cell outside the board is treated like an empty
    // one and the call does nothing.
    const Ref<Tile> tile = _gameBoard && _gameBoard->IsInside(x, y) ? _gameBoard->GetTile(x, y) : nullptr;
    // A locked tile is left as it is: it is neither lifted nor made touchable.
    if (!tile || tile->GetComponent<Velvorn::Game::Common::LockTile>())
        return;
    // A lifted tile takes touches, whatever the step asked.
    if (const Ref<BoxCollider2D> collider = tile->GetComponent<BoxCollider2D>())
        collider->SetEnabled(true);
    // An existing group is reused, so lifting the same tile twice leaves one group with the layer
    // and order of the last call.
    Ref<SortingGroup> group = tile->GetComponent<SortingGroup>();
    if (!group)
        group = tile->sceneObject->AddComponent<SortingGroup>();
    group->sortingLayerName = sortingLayerName;
    group->sortingOrder = sortingOrder;
}

// Fences a tile off from selection. With enableCollider the tile also gets a working collider,
// which is added if it has none; without it, whatever collider the tile has keeps its state.
void FTUE_TutorialManagerGameBoardHelper::AddTutorialBlockToTile(int x, int y, bool enableCollider) {
    const Ref<Tile> tile = _gameBoard && _gameBoard->IsInside(x, y) ? _gameBoard->GetTile(x, y) : nullptr;
    if (!tile)
        return;
    if (enableCollider) {
        Ref<BoxCollider2D> collider = tile->GetComponent<BoxCollider2D>();
        if (!collider)
            collider = tile->sceneObject->AddComponent<BoxCollider2D>();
        collider->SetEnabled(true);
    }
    // One fence is enough, and it goes away when the tile is disabled, so a tile that comes back
    // into play has to be fenced again.
    if (!tile->GetComponent<TutorialBlock>())
        tile->sceneObject->AddComponent<TutorialBlock>();
}

void FTUE_TutorialManagerGameBoardHelper::SetAllTilesBoxColliderActive(bool active) {
    if (!_gameBoard || !_gameBoard->_zevodDetectorGameboard)
        return;
    // Covers lifted tiles too. To leave just a few tiles touchable, switch all of them off first
    // and then call AddSortingGroupToTile for the chosen ones, since that turns their colliders
    // back on.
    for (const Ref<Tile>& tile : _gameBoard->_zevodDetectorGameboard->GetAllTiles())
        if (tile)
            if (const Ref<BoxCollider2D> collider = tile->GetComponent<BoxCollider2D>())
                collider->SetEnabled(active);
}

// ---- The pause button's tutorial

void FTUE_TutorialManagerGameBoardHelper::StartHaveFun1() {
    // Acts on the board with levelID 8, after the first flag is set and before the second is.
    // Closing the pause screen at another time therefore changes nothing.
    if (!_gameBoard || _gameBoard->levelID != 8 || !pauseButtonTutorialLevel9DoOnce || pauseButtonTutorialLevel9DoOnce2)
        return;
    const auto hide = [](const Ref<SceneObject>& object) {
        if (object)
            object->SetActive(false);
    };
    hide(maskPauseButton);
    hide(tutorialBackgroundBlackForZevodButtons);
    // From here on a second call returns at the top, so tutorialStep is not advanced twice.
    pauseButtonTutorialLevel9DoOnce2 = true;
    if (zevodButtonImage)
        if (const Ref<Image> image = zevodButtonImage->sceneObject->GetComponent<Image>())
            image->raycastTarget = true;
    hide(floatingGlovePauseButton);
    hide(MaskZevodButton);
    // The blocker is faded out through its mapper and not switched off like the objects above; a
    // blocker without a mapper is left alone.
    if (raycastBlocker)
        if (const Ref<UIFadeOutMapper> mapper = raycastBlocker->GetComponent<UIFadeOutMapper>())
            mapper->FadeOutAll();
    ++tutorialStep;
    hide(pausebuttonhand);
    if (const Ref<Manager> manager = SceneManager(); manager && manager->vavuzScoreKeeper)
        manager->vavuzScoreKeeper->betMultiplier = 1;
    if (buttonBet)
        buttonBet->SetActive(true);
    if (buttonZevod)
        buttonZevod->SetActive(true);
    FadeInAll();
    // Lifts the lock held under TutorialFromDatabase once the buttons are back. The call names
    // that one state, so locks held for other reasons are not its concern.
    _gameBoard->SetInputLock(Tarv::BQY::InputLockState::TutorialFromDatabase, false);
}
