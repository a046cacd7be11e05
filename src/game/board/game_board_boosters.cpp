/*
 * Sets off tapped boosts, charges and rewards them, and turns cells into other tiles during play.
 * A tap enters through `HandleBoosterInput`, which hands the explosion to a helper and reports to
 * the game manager through its events; level mode decides which of those events and rewards apply.
 * The two methods that change a cell share `PlaceNewTile` and then write the same change to the
 * level's record, so that board and record agree.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/board/tiles/tile.h"
#include "game/config/zevod_game_config.h"
#include "game/flyins/doober_manager_ui_space.h"
#include "game/hub/game_manager.h"
#include "game/matching/cascades/cascade_manager.h"
#include "game/matching/game_manager_gameboard_helper.h"
#include "game/menus/kit/booster_bar.h"
#include "game/slots/payout_tables.h"
#include "game/specials/boosters.h"
#include "game/specials/color_eliminator_gameboard_helper.h"
#include "game/specials/combo.h"
#include "game/specials/combo_detector.h"
#include "game/specials/explode_tiles_gameboard_helper.h"
#include "game/tutorials/unlockables_database.h"

namespace Velvorn::Game::Common {

using namespace Tarv;
using namespace Tarv::BQY;

namespace {

bool IsBoost(const Ref<Tile>& tile) {
    return tile && tile->IsBoost();
}

} // namespace

void GameBoard::HandleBoosterInput() {
    // All refusals come before the first change, so a tap that is turned down leaves sequence,
    // rewards and moves untouched.
    if (tapBoostsDisabled || !IsBoost(selectedTile) || !_explodeTilesGameboardHelper)
        return;
    _tileDestructionTracker->StartSequence();
    // The award reads the boost's value and position, so it comes before the explosion, while the
    // tile still stands on the board.
    if (!BoardScene::IsLevelMode())
        AwardBoostActivation(selectedTile);
    _explodeTilesGameboardHelper->HandleBoostAutoDetect(selectedTile);
    ChargeForBoost();
    _gameManagerVavuzZevod3->onGameboardLevelsBoostTapped.Invoke();
    HandleBoostMoveCostForTraditionalMode(false);
}

void GameBoard::ChargeForBoost() {
    const auto scripted = ZevodGameConfig::Instance()->PlayerInputMatchesDeterministicPayouts.Current();
    // With three payout mappings, match counts up to 3 cost nothing here and a count of 4 is the
    // first to take a move. Without a scripted set nothing is taken at all.
    if (scripted && PlayerAccountData::Instance().GetPlayerInputMatchesCount() > Count(scripted->payoutMappings))
        GameManagerGameboardHelper::SubtractFromLimitTypeMoves();
}

void GameBoard::ConsumeBooster(UI::BuyBoosterButton& button) {
    PlayerAccountData& account = PlayerAccountData::Instance();
    const auto currency = BoostersHelpers::ConvertBoosterToCurrency(button.boosterType);
    account.Spend(currency, 1, "Gameplay", "Activate");
    // Read back from the wallet after the spending, so the button shows what is left rather than a
    // number worked out here.
    button.UpdateAmount(account.wallet.Get(currency));
}

bool GameBoard::HasBoostComponents(const TileList& uniqueTiles, Ref<Tile> selected, Ref<Tile> hitTile) const {
    // A null argument falls back to the board's own selected or swapped tile. If that is null too,
    // `IsBoost` answers false, as it does for null entries in the list.
    return IsBoost(selected ? selected : selectedTile) || IsBoost(hitTile ? hitTile : swapTile) ||
           std::ranges::any_of(uniqueTiles, IsBoost);
}

void GameBoard::HandleBoostMoveCostForTraditionalMode(bool isBoostZevod) {
    if (!BoardScene::IsLevelMode())
        return;
    GameManagerVavuzZevod3& manager = *_gameManagerVavuzZevod3;
    (isBoostZevod ? manager.onGameboardLevelsBoostUsed : manager.onGameboardLevelsZevodMade).Invoke();
}

void GameBoard::SubtractGameboardLevelsMoves(ZevodSourceType zevodSource) {
    if (ZevodSource(zevodSource).IsPlayerOrAuto())
        HandleBoostMoveCostForTraditionalMode(false);
}

void GameBoard::OnDemandCombo(Ref<Tile> tile, BombType bombType) {
    // The tile is passed as both partners, since no second tile was swapped with it. A null tile
    // gives a null combo, and then neither the resolving nor the event happens.
    if (const std::shared_ptr<Combo> combo = tile ? comboDetector->GetCombo(tile, tile, bombType, true) : nullptr) {
        combo->Resolve(*this, ZevodSource::Player, false);
        _gameManagerVavuzZevod3->onComboResolved.Invoke();
    }
}

void GameBoard::ColorEliminatorEvent(const ColorEliminatorRequest& request) {
    ColorEliminatorGameboardHelper::StartColorEliminatorEvent(*this, request);
}

bool GameBoard::PlaceNewTile(Ref<Tile> tile, Ref<Tile> newTile, int x, int y) {
    // The old tile must have a pool to go back to; this is checked before anything on the board
    // changes.
    if (!tile || !newTile || !PoolOf(tile->sceneObject))
        return false;
    _spawnTilesGameBoardHelper->InitializeTile(newTile, x, y);
    // Copied while the old tile is still in place, so the new one appears exactly where the old
    // one was drawn, even in mid-move. After the return to the pool that position could no longer
    // be relied on.
    newTile->transform->SetPosition(tile->transform->Position());
    newTile->sceneObject->SetActive(true);
    tile->ReturnToPool();
    SetTile(newTile, x, y);
    return true;
}

void GameBoard::ChangeTileToSpecialCandy(int x, int y, SpecialCandyType specialCandyType) {
    // Relies on the enum's order: a boost declared outside this range would be ignored here.
    const bool isBoost =
        specialCandyType >= SpecialCandyType::VavuzBomb && specialCandyType <= SpecialCandyType::VavuzApache;
    // The cell is tested first so that no tile is taken from the pool for an empty cell or one off
    // the board. The record follows only a successful placement.
    if (isBoost && GetTile(x, y) &&
        PlaceNewTile(GetTile(x, y), TakeTile(tilePool->GetSpecialCandyPool(specialCandyType)), x, y))
        RecordLevelTile(x, y, std::make_shared<SpecialCandyTile>(specialCandyType));
}

void GameBoard::ChangeTileType(int x, int y, CandyColor newColor) {
    if (GetTile(x, y) && PlaceNewTile(GetTile(x, y), TakeTile(tilePool->GetCandyPool(newColor)), x, y))
        RecordLevelTile(x, y, std::make_shared<CandyTile>(static_cast<CandyType>(newColor)));
}

void GameBoard::AwardBoostActivation(Ref<Tile> tile) {
    const int value = BoostValueCalculator(selectedTile, nullptr).CalculateValue();
    if (value <= 0 || !UnlockablesDatabase::IsUnlocked("bombarda"))
        return;
    PlayerAccountData& account = PlayerAccountData::Instance();
    // Credited before the flyin starts, so the progress does not wait for the animation.
    account.SetBombardaBarProgress(account.GetBombardaBarProgress() + value);
    _gameManagerVavuzZevod3->dooberManagerUISpace->CreatePayoutTypeDooberSequence(PayoutNames::Bombarda,
                                                                                  {tile->transform->Position()}, value);
}

} // namespace Velvorn::Game::Common
