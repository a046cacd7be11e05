/*
 * Carries out the tutorial steps that act on the game itself: locking input, staging tiles,
 * crediting the wallet, setting account flags, forcing minigames and choosing the next tutorial
 * event. Board work goes through a chain of lookups, from the game manager to its score keeper,
 * the board and the board's tile spawner, made afresh on each use and giving null as soon as a
 * link is missing. Wallet and account steps go straight to the player's account data instead.
 * Staging several tiles ends with a pass that recolours neighbouring gems, which has to come after
 * the last tile is placed. The step that picks the next event compares a gameplay rule held by the
 * manager with an expected value and hands the chosen category and step back to the manager.
 */
#include "game/tutorials/game_actions.h"

#include "engine/data/serialise.h"
#include "engine/render/image.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/board/tiles/tile_kinds.h"
#include "game/hub/registries.h"
#include "game/matching/zevod_detector_game_board.h"
#include "game/objectives/objective_manager.h"
#include "game/slots/displays/bet_button.h"
#include "game/slots/vavuz_score_keeper.h"

namespace Tarv {

// The registered name is a string of its own, so renaming a class does not change the name its
// kind is registered under.
REGISTER_KIND(ITutorialAction, ModifyPlayerInput, "Tarv.ModifyPlayerInput");
REGISTER_KIND(ITutorialAction, SpawnTilesAtCoordinatesAction, "Tarv.SpawnTilesAtCoordinatesAction");
REGISTER_KIND(ITutorialAction, SpawnSpecialTileAction, "Tarv.SpawnSpecialTileAction");
REGISTER_KIND(ITutorialAction, ReplaceTileBasedOnPlayerAccountLevel, "Tarv.ReplaceTileBasedOnPlayerAccountLevel");
REGISTER_KIND(ITutorialAction, TurnOffAutomatch, "Tarv.TurnOffAutomatch");
REGISTER_KIND(ITutorialAction, GivePlayerMovesCurrency, "Tarv.GivePlayerMovesCurrency");
REGISTER_KIND(ITutorialAction, StepUpBetMultiplierAction, "Tarv.StepUpBetMultiplierAction");
REGISTER_KIND(ITutorialAction, AddPlayerMovesCurrency, "Tarv.AddPlayerMovesCurrency");
REGISTER_KIND(ITutorialAction, AddPlayerCoinsCurrency, "Tarv.AddPlayerCoinsCurrency");
REGISTER_KIND(ITutorialAction, SavePropertyToCloudSaveAction, "Tarv.SavePropertyToCloudSaveAction");
REGISTER_KIND(ITutorialAction, ResetCloudProperty, "Tarv.ResetCloudProperty");
REGISTER_KIND(ITutorialAction, SetForceMinigamesAction, "Tarv.SetForceMinigamesAction");
REGISTER_KIND(ITutorialAction, ForceCardMiniGame, "Tarv.ForceCardMiniGame");
REGISTER_KIND(ITutorialAction, SetEditOriginalDatabase, "Tarv.SetEditOriginalDatabase");
REGISTER_KIND(ITutorialAction, StartObjectivesAction, "Tarv.StartObjectivesAction");
REGISTER_KIND(ITutorialAction, GoToNextStepAction, "Tarv.GoToNextStepAction");

namespace {

using Velvorn::Game::Common::GameBoard;

// Exists is asked before Instance, so a scene without the manager yields null here, and callers
// have to test the result.
Ref<GameManagerVavuzZevod3> Manager() {
    return GameManagerVavuzZevod3::Exists() ? GameManagerVavuzZevod3::Instance() : nullptr;
}

// Null when there is no manager or no score keeper, and also when the score keeper holds no board,
// so one test by the caller covers all three cases.
Ref<GameBoard> Board() {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    return manager && manager->vavuzScoreKeeper ? manager->vavuzScoreKeeper->_gameBoard : nullptr;
}

// A non-null spawner implies that the manager, score keeper and board were all found during this
// call.
Ref<Velvorn::Game::Common::SpawnTilesGameBoardHelper> Spawner() {
    const Ref<GameBoard> board = Board();
    return board ? board->_spawnTilesGameBoardHelper : nullptr;
}

/// The interface blocker swallows touches while its button and image take them.
void SetBlocker(bool blocking) {
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    const Ref<SceneObject> blocker =
        manager && manager->gameObjectManagerHelper ? manager->gameObjectManagerHelper->RaycastBlocker : nullptr;
    if (!blocker)
        return;
    // Button and image are looked up separately, so a blocker that has just one of them still has
    // that one switched.
    if (const Ref<Button> button = blocker->GetComponent<Button>())
        button->SetEnabled(blocking);
    if (const Ref<Image> image = blocker->GetComponent<Image>())
        image->raycastTarget = blocking;
}

/// A gem of the board that takes part in matches and may be given another colour: no boost, wild, blocker,
/// collectable or lock.
bool IsPlainGem(const Ref<Velvorn::Game::Common::Tile>& tile) {
    using Velvorn::Game::Common::CandyColor;
    // The order matters: the tile and its candy are tested for null before the colour is read. An
    // empty cell therefore counts as not plain and is left alone.
    return tile && tile->candy && !tile->IsBoost() && tile->candy->color != CandyColor::ColorAgnostic &&
           !tile->HasSpecialBlock() && !tile->HasCollectable() && !tile->HasLockTile();
}

} // namespace

// Keeps staged tiles from sitting beside a ready-made match by recolouring the gems next to them.
// The staged tiles must already be on the board, since their colours are read from it. Only the
// four direct neighbours of each staged cell are considered, and the staged cells themselves are
// never changed. Without a detector, a spawner or a level the board stays as it is.
void RecolourMatchesBeside(GameBoard& board, std::span<const Vector2Int> staged) {
    using Velvorn::Game::Common::CandyColor;
    const Ref<Velvorn::Game::Common::ZevodDetectorGameBoard> detector = board._zevodDetectorGameboard;
    const Ref<Velvorn::Game::Common::SpawnTilesGameBoardHelper> spawner = board._spawnTilesGameBoardHelper;
    if (!detector || !spawner || !board.level)
        return;
    const auto isStaged = [&](Vector2Int cell) { return Contains(staged, cell); };
    // Gathers the colours of the staged gems directly right, left, above and below a cell, at most
    // four. Repeats are harmless because the list is only searched for membership.
    const auto stagedColoursBeside = [&](Vector2Int cell) {
        std::vector<CandyColor> colours;
        for (const Vector2Int& step : {GameBoard::RightDirection, GameBoard::DownDirection}) {
            for (const Vector2Int& side : {cell + step, cell - step}) {
                const Ref<Velvorn::Game::Common::Tile> tile = board.GetTile(side.x, side.y);
                if (isStaged(side) && tile && tile->candy)
                    colours.push_back(tile->candy->color);
            }
        }
        return colours;
    };
    // A cell that touches two staged cells comes up twice. Once it has been given a colour that
    // makes no match, the second visit finds no match there and passes over it.
    for (const Vector2Int& stagedCell : staged) {
        for (const Vector2Int& step : {GameBoard::RightDirection, GameBoard::DownDirection}) {
            for (const Vector2Int& cell : {stagedCell + step, stagedCell - step}) {
                const Ref<Velvorn::Game::Common::Tile> tile = board.GetTile(cell.x, cell.y);
                // The detector comes last in the test, so it is asked only about plain gems inside
                // the board that were not staged.
                if (!board.IsInside(cell.x, cell.y) || isStaged(cell) || !IsPlainGem(tile) ||
                    !detector->HasZevod(cell.x, cell.y))
                    continue;
                // Read before the trials below overwrite the cell, because it is needed to put the
                // gem back and for the log.
                const CandyColor was = tile->candy->color;
                const std::vector<CandyColor> beside = stagedColoursBeside(cell);
                // The level's colours in their order, first those of no staged gem beside the cell; the first that
                // makes no match there stays.
                std::vector<CandyColor> candidates;
                // Two passes give the order. With level colours A, B, C, D, a gem of colour A and
                // a staged B beside it, the first pass adds C and D and the second adds B, so the
                // trial order is C, D, B. The current colour is left out, as it is known to make a
                // match.
                for (const bool besideStaged : {false, true}) {
                    for (const CandyColor colour : board.level->availableColors) {
                        if (colour != was && Contains(beside, colour) == besideStaged && !Contains(candidates, colour))
                            candidates.push_back(colour);
                    }
                }
                // The search changes the board as it goes: each colour is put on the cell before
                // the detector is asked about it. It stops at the first success, so that colour is
                // already in place. If C still matches and D does not, the cell ends up as D and B
                // is never tried.
                const auto fits = std::ranges::find_if(candidates, [&](CandyColor colour) {
                    spawner->ReplaceTile(cell.x, cell.y, colour);
                    return !detector->HasZevod(cell.x, cell.y);
                });
                // After a failed search the cell holds the last colour tried, so the original one
                // is put back. The match then remains, and the warning names the cell.
                if (fits == candidates.end()) {
                    spawner->ReplaceTile(cell.x, cell.y, was);
                    Log::Warning("[GameManagerVavuzZevod3]: No colour at ({0}, {1}) keeps it out of a match", cell.x,
                                 cell.y);
                    continue;
                }
                Log::Info("[GameManagerVavuzZevod3]: The gem of color {0} at ({1}, {2}) beside the staged tiles "
                          "completed a match; it is now {3}",
                          was, cell.x, cell.y, *fits);
            }
        }
    }
}

// ---- Input

void ModifyPlayerInput::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Executing ModifyPlayerInput action");
    using enum InputType;
    // Locking and unlocking use the same input lock state, so an enabling step releases what a
    // disabling step set. Without a board there is nothing to lock.
    const auto lock = [](bool locked) {
        if (const Ref<GameBoard> board = Board())
            board->SetInputLock(BQY::InputLockState::TutorialFromDatabase, locked);
    };
    // The order of this list is a priority, and the order in InputTypesToModify plays no part. The
    // first type found there is applied and ends the action, so one run applies at most one type.
    // With DisableUISpace and DisableWorldSpace both requested, only DisableWorldSpace takes
    // effect.
    for (const InputType type : {EnableAll, DisableWorldSpace, DisableUISpace, EnableUISpace, EnableWorldSpace}) {
        if (!Contains(InputTypesToModify, type))
            continue;
        switch (type) {
        case EnableAll: lock(false); return Log::Info("[GameManagerVavuzZevod3]: All player inputs are enabled.");
        case DisableWorldSpace:
            lock(true);
            return Log::Info("[GameManagerVavuzZevod3]: Player input for World Space is disabled.");
        case DisableUISpace:
            SetBlocker(true);
            return Log::Info("[GameManagerVavuzZevod3]: Player input for UI Space is disabled.");
        case EnableUISpace:
            SetBlocker(false);
            return Log::Info("[GameManagerVavuzZevod3]: Player input for UI Space is enabled.");
        case EnableWorldSpace:
            lock(false);
            return Log::Info("[GameManagerVavuzZevod3]: Player input for World Space is enabled.");
        }
    }
}

// ---- Tiles

void SpawnTilesAtCoordinatesAction::ExecuteImmediate() {
    const Ref<Velvorn::Game::Common::SpawnTilesGameBoardHelper> spawner = Spawner();
    if (!spawner)
        return;
    for (const TileSpawnData& entry : TilesToSpawn) {
        // The coordinates in the data are not board cells yet; AdjustedCell turns them into the
        // cell that is used for spawning and shown in the log.
        const Vector2Int cell = AdjustedCell(entry.Coordinates);
        const Vector2 shown(cell);
        switch (entry.Type) {
        case TileType::NormalCandy:
            spawner->SpawnCandyTile(cell.x, cell.y, entry.TileColor);
            Log::Info("[GameManagerVavuzZevod3]: Spawned normal candy tile of color {0} at adjusted coordinates: {1}",
                      entry.TileColor, shown);
            break;
        case TileType::VavuzBomb:
            spawner->SpawnVavuzBomb(cell.x, cell.y);
            Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzBomb at adjusted coordinates: {0}", shown);
            break;
        case TileType::VavuzLineBomb:
            spawner->SpawnVavuzLineBomb(cell.x, cell.y);
            Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzLineBomb at adjusted coordinates: {0}", shown);
            break;
        case TileType::VavuzColorEliminator:
            spawner->SpawnColoEliminator(cell.x, cell.y);
            Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzColorEliminator at adjusted coordinates: {0}", shown);
            break;
        case TileType::VavuzApache:
            spawner->CreateDice(cell.x, cell.y);
            Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzDice at adjusted coordinates: {0}", shown);
            break;
        default: break;
        }
    }
    // This waits until the whole list is placed, since a gem recoloured earlier could be drawn
    // into a match by a tile staged after it.
    if (const Ref<GameBoard> board = Board()) {
        std::vector<Vector2Int> staged;
        // The same AdjustedCell conversion as in the spawning loop, so the cells protected from
        // recolouring are the ones that were filled. Entries of a type that spawned nothing are
        // included too, and their cells are likewise left alone.
        for (const TileSpawnData& entry : TilesToSpawn)
            staged.push_back(AdjustedCell(entry.Coordinates));
        RecolourMatchesBeside(*board, staged);
    }
}

// Places a single special tile and, unlike the list version, does not recolour the gems around it.
// A type not listed in the switch leaves the board unchanged.
void SpawnSpecialTileAction::ExecuteImmediate() {
    const Ref<Velvorn::Game::Common::SpawnTilesGameBoardHelper> spawner = Spawner();
    if (!spawner)
        return;
    const Vector2Int cell = AdjustedCell(Coordinates);
    switch (TileType) {
    case SpecialTileType::VavuzBomb:
        spawner->SpawnVavuzBomb(cell.x, cell.y);
        return Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzBomb at ({0}, {1})", cell.x, cell.y);
    case SpecialTileType::VavuzLineBomb:
        spawner->SpawnVavuzLineBomb(cell.x, cell.y);
        return Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzLineBomb at ({0}, {1})", cell.x, cell.y);
    case SpecialTileType::VavuzColorEliminator:
        spawner->SpawnColoEliminator(cell.x, cell.y);
        return Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzColorEliminator at ({0}, {1})", cell.x, cell.y);
    case SpecialTileType::VavuzApache:
        spawner->CreateDice(cell.x, cell.y);
        return Log::Info("[GameManagerVavuzZevod3]: Spawned VavuzDice at ({0}, {1})", cell.x, cell.y);
    default: break;
    }
}

void ReplaceTileBasedOnPlayerAccountLevel::ExecuteImmediate() {
    if (const Ref<Velvorn::Game::Common::SpawnTilesGameBoardHelper> spawner = Spawner())
        spawner->FTUEInvokePlayerAccountLevel6Tile();
}

void TurnOffAutomatch::ExecuteImmediate() {
    const Ref<GameBoard> board = Board();
    if (!board)
        return;
    board->lockZevodButtonOnTutorial = true;
    Log::Info("[GameManagerVavuzZevod3]: Automatch has been turned off");
}

// ---- Currencies

void GivePlayerMovesCurrency::ExecuteImmediate() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Tops the wallet up to MovesAfterBet instead of adding a fixed sum. With a target of 10 and 4
    // moves held, 6 are added; with 12 held the difference is -2 and the wallet is left alone.
    const int64_t amount = MovesAfterBet - account.wallet.Get(BQY::GameCurrencies::Moves);
    // A player who has the moves already gets nothing, and nothing is announced.
    if (amount <= 0)
        return;
    (void)account.AddToWallet(BQY::GameCurrencies::Moves, amount, "FTUE_BET_MOVES_REWARD", "", "", false, {});
}

void StepUpBetMultiplierAction::ExecuteImmediate() {
    // Only a multiplier of 1 or less reaches the bet button; at 2 the action ends here. Exists is
    // tested first so that Instance is read only when there is a score keeper.
    if (!VavuzScoreKeeper::Exists() || VavuzScoreKeeper::Instance()->betMultiplier > 1)
        return;
    BetButtonController::CanIncreaseBetMultiplier();
}

// Adds one move on each run whatever the wallet holds, so running it twice adds two, whereas
// GivePlayerMovesCurrency stops at its target.
void AddPlayerMovesCurrency::ExecuteImmediate() {
    (void)PlayerAccountData::Instance().AddToWallet(BQY::GameCurrencies::Moves, 1, "AddPlayerMovesCurrency", "", "",
                                                    false, {});
    Log::Info("[GameManagerVavuzZevod3]: Added 1 move to player wallet");
}

void AddPlayerCoinsCurrency::ExecuteImmediate() {
    (void)PlayerAccountData::Instance().AddToWallet(BQY::GameCurrencies::Coins, Coins, "AddPlayerCoinsCurrency", "", "",
                                                    false, {});
    Log::Info("[GameManagerVavuzZevod3]: Added {0} coins to player wallet", Coins);
}

// ---- Account flags

void SavePropertyToCloudSaveAction::ExecuteImmediate() {
    PlayerAccountData::Instance().SetBool(PropertyName, true);
    Log::Info("[GameManagerVavuzZevod3]: Property '" + PropertyName + "' saved to cloud");
}

void ResetCloudProperty::ExecuteImmediate() {
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Has to be asked before SetBool, which creates a missing property; asked afterwards, it could
    // no longer tell a reset from a creation.
    const bool existed = account.PropertyExists(PropertyName);
    account.SetBool(PropertyName, false);
    if (existed)
        Log::Info("[GameManagerVavuzZevod3]: Property '" + PropertyName + "' reset to false in cloud save");
    else
        Log::Info("[GameManagerVavuzZevod3]: Property '" + PropertyName +
                  "' not found in cloud save. Created and set to false");
}

// ---- Minigames and objectives

void SetForceMinigamesAction::ExecuteImmediate() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->CurrentForceMinigames = minigameType;
    Log::Info("[GameManagerVavuzZevod3]: ForceMinigames set to {0}", minigameType);
}

void ForceCardMiniGame::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Setting ForceCardMiniGame to {0}", _shouldForceCardMinigame);
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->ForceFunBonusMinigameCards(_shouldForceCardMinigame);
}

void SetEditOriginalDatabase::ExecuteImmediate() {
    if (const Ref<GameManagerVavuzZevod3> manager = Manager(); manager && manager->objectiveManager)
        manager->objectiveManager->SetEditOriginalDatabase(_editOriginalDatabase);
    Log::Info("[GameManagerVavuzZevod3]: EditOriginalDatabase set to {0}", _editOriginalDatabase);
}

void StartObjectivesAction::ExecuteImmediate() {
    Log::Info("[GameManagerVavuzZevod3]: Objectives started");
}

// ---- The next event

bool GoToNextStepAction::DoesGameplayRuleZevod() const {
    // Answers whether the named rule holds the expected value. A missing manager, an empty key, an
    // unknown rule or a value of the wrong type all count as no match, which sends the caller to
    // its default step.
    const Ref<GameManagerVavuzZevod3> manager = Manager();
    if (!manager) {
        Log::Warning("[GoToNextStepAction]: GameplayRules is null, using default step");
        return false;
    }
    if (gameplayRuleKey.empty()) {
        Log::Warning("[GoToNextStepAction]: GameplayRule key is empty, using default step");
        return false;
    }
    // A find, not an indexed access, so that asking about an unknown rule does not add it to the
    // map.
    const auto found = manager->GameplayRules.find(gameplayRuleKey);
    if (found == manager->GameplayRules.end()) {
        Log::Info("[GoToNextStepAction]: GameplayRule '" + gameplayRuleKey + "' does not exist, using default step");
        return false;
    }
    const GameManagerVavuzZevod3::RuleValue& value = found->second;
    // The rule holds either a number or a bool, and this renders whichever it is as text. Only the
    // String case compares it, so a rule holding 3 matches the expected string "3".
    const std::string text = std::visit([](auto held) { return Format("{0}", held); }, value);
    switch (expectedValueType) {
    case GameplayRuleValueType::String: {
        const bool matches = text == expectedStringValue;
        Log::Info("[GoToNextStepAction]: GameplayRule '{0}' = '{1}', expected: '{2}', matches: {3}", gameplayRuleKey,
                  text, expectedStringValue, matches);
        return matches;
    }
    case GameplayRuleValueType::Integer: {
        // The stored type must agree exactly, with no conversion: a rule holding true does not
        // match an expected 1, but is reported as an error and counts as no match.
        const int* held = std::get_if<int>(&value);
        if (!held) {
            Log::Error("[GoToNextStepAction]: Error casting GameplayRule '{0}' to {1}: {2}", gameplayRuleKey,
                       expectedValueType, "the rule holds a bool");
            return false;
        }
        const bool matches = *held == expectedIntValue;
        Log::Info("[GoToNextStepAction]: GameplayRule '{0}' = {1}, expected: {2}, matches: {3}", gameplayRuleKey, *held,
                  expectedIntValue, matches);
        return matches;
    }
    case GameplayRuleValueType::Boolean: {
        // The mirror case: a rule holding 1 does not pass for true.
        const bool* held = std::get_if<bool>(&value);
        if (!held) {
            Log::Error("[GoToNextStepAction]: Error casting GameplayRule '{0}' to {1}: {2}", gameplayRuleKey,
                       expectedValueType, "the rule holds a number");
            return false;
        }
        const bool matches = *held == expectedBoolValue;
        Log::Info("[GoToNextStepAction]: GameplayRule '{0}' = {1}, expected: {2}, matches: {3}", gameplayRuleKey, *held,
                  expectedBoolValue, matches);
        return matches;
    }
    }
    // Reached when expectedValueType holds a number that is none of the three cases above.
    Log::Warning("[GoToNextStepAction]: Unknown GameplayRuleValueType: {0}, using default step",
                 static_cast<int>(expectedValueType));
    return false;
}

void GoToNextStepAction::ExecuteImmediate() {
    // Working copies, so that switching to the alternate step leaves the action's own fields
    // unchanged for another run.
    std::string category = _nextCategory, step = _nextStep;
    if (checkGameplayRule) {
        // The rule is looked up only when checkGameplayRule is set; otherwise the key and expected
        // values are ignored and the default step stands.
        if (DoesGameplayRuleZevod()) {
            category = alternateCategory, step = alternateStep;
            Log::Info("[GoToNextStepAction]: GameplayRule '" + gameplayRuleKey +
                      "' matches, using alternate step: Category: " + category + ", Step: " + step);
        } else {
            Log::Info("[GoToNextStepAction]: GameplayRule '" + gameplayRuleKey +
                      "' doesn't match, using default step: Category: " + category + ", Step: " + step);
        }
    } else {
        Log::Info("[GoToNextStepAction]: No GameplayRule check, using default step: Category: " + category +
                  ", Step: " + step);
    }
    // Comes last, once category and step are settled as a pair from either the default or the
    // alternate fields. Without a manager no event is started.
    if (const Ref<GameManagerVavuzZevod3> manager = Manager())
        manager->StartGameplayTutorialHelperMethod(category, step, false, 0);
}

} // namespace Tarv
