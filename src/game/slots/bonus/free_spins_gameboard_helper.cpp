/*
 * Runs the free spins mode on the board, from the event that asks for it to the popup that pays
 * it. OnFreeSpinsEvent counts the requests and starts one PlayRequestedModes routine, which works
 * them off one after another. Each mode stores the bet and sets it to 1, plays its rounds through
 * FreeSequence and PlayRound, and ends in EndMiniGameSpecialEvent, which puts the bet back before
 * the reward is shown. The winnings are the distance between the score and startingCoins, with no
 * separate tally of the rounds. OnDisable can cut the mode off at a wait, and then restores the
 * bet itself.
 */
#include "game/slots/bonus/free_spins_gameboard_helper.h"

#include "engine/scene/register.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/flyins/coin_text_doober.h"
#include "game/hub/game_board_tick_manager.h"
#include "game/hub/game_manager.h"
#include "game/hub/game_scene.h"
#include "game/slots/bonus/banner_popups.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Common {

REGISTER_COMPONENT(FreeSpinsGameboardHelper);
REGISTER_COMPONENT(Scenes::CompleteFreeSpinsGameboardHelper);
REGISTER_CALLABLE(Scenes::CompleteFreeSpinsGameboardHelper, InvokeFreeSpins);

using BoardScene::Manager;
using BoardScene::ScoreKeeper;
using Popups::FreeSpinsPopupHelper;
using Tarv::BQY::GameEvents;

namespace {
constexpr const char* ModeName = "FreeSpins";
constexpr float LaterRoundsSpeed = 1.33f;
constexpr float AnnouncementSeconds = 1.5f;
} // namespace

void FreeSpinsGameboardHelper::OnEnable() {
    GameEvents::Instance().onSpecialMinigameEvent.Add(this, &FreeSpinsGameboardHelper::OnFreeSpinsEvent);
}

void FreeSpinsGameboardHelper::OnDisable() {
    GameEvents::Instance().onSpecialMinigameEvent.RemoveAll(this);
    StopAllRoutines();
    // A stopped routine can't count itself down. Without the reset the next request would raise
    // the counter past 1 and start nothing.
    requestedModes = 0;
    // The score keeper outlives the scene.
    if (VavuzScoreKeeper::Exists())
        RestoreVavuzScoreKeeperValues();
}

void FreeSpinsGameboardHelper::Start() {
    GameBoardTickManager::Instance().IncrementTick();
}

void FreeSpinsGameboardHelper::OnFreeSpinsEvent(GameEvents::PlayMinigameSpecialEvent specialEvent) {
    // The event is tested first, so other minigames aren't counted. Of two requests in a row the
    // first makes the counter 1 and starts the routine; the second makes it 2 and is left to the
    // same routine.
    if (specialEvent == GameEvents::PlayMinigameSpecialEvent::FreeSpins && ++requestedModes == 1)
        StartRoutine(PlayRequestedModes());
}

Routine FreeSpinsGameboardHelper::PlayRequestedModes() {
    constexpr float PopupOpeningSeconds = 1;
    // Set before the first wait, since the methods below reach the board through this field.
    board = BoardScene::Board();
    while (true) {
        StoreVavuzScoreKeeperValues();
        co_await FreeSequence();
        if (--requestedModes == 0)
            co_return;
        // The reward popup needs a moment to appear. Without this pause the popup count could
        // still be 0, and the next mode would begin underneath it.
        co_await RealSeconds(PopupOpeningSeconds);
        co_await Until([this] { return board->gameScene->GetPopupsCount() == 0 && Manager().GameboardIdle(); });
    }
}

Routine FreeSpinsGameboardHelper::FreeSequence() {
    board->_explodeTilesGameboardHelper->shouldSpawnSlots = true;
    Manager().onFreeSpinsActive.Invoke(true);
    board->SetInputLock(InputLockState::InFreeSequence, true);
    co_await RealSeconds(0.25f);

    // Taken before the first round, because CoinsWon measures from here.
    startingCoins = ScoreKeeper().Score;
    ScoreKeeper().freeSpinsRunning = true;
    GameEvents::Instance().onLevelActionEvent.Invoke({ModeName, "Start"});
    board->gameScene->OpenPopup("Popups/FreeBoardPopup");
    Manager().spawnConfetti.Invoke(3, 0.2f);
    co_await RealSeconds(AnnouncementSeconds);

    for (int round = 0; round < iterations; ++round)
        co_await PlayRound(round);

    co_await BonusCues::Pause(0.5f);
    co_await UntilSettled();
    MetricsFieldsPassthrough fields;
    fields.Add("CoinsEarned", std::to_string(CoinsWon()));
    GameEvents::Instance().onLevelActionEvent.Invoke({ModeName, "End", fields});
    board->SetInputLock(InputLockState::InFreeSequence, true);
    co_await BonusCues::Pause(0.2f);

    while (board->IsInputLockedForState(InputLockState::CascadeInProgress) || !Manager().GameboardIdleFreeSpins())
        co_await RealSeconds(0.5f);
    // A round's amount may still be floating over the board: it belongs to the mode, whose popup pays it.
    co_await Until([] { return ScoreKeeper().payoutsOnTheirWay == 0; });
    EndMiniGameSpecialEvent();
}

Routine FreeSpinsGameboardHelper::PlayRound(int round) {
    const float speedFactor = round == 0 ? 1 : LaterRoundsSpeed;
    co_await Until([] { return Manager().GameboardIdleFreeSpins(); });
    // The number includes the round about to be played: of 5 rounds, the second shows 4 left and
    // the last shows 1.
    if (round > 0) {
        board->gameScene->OpenPopup<FreeSpinsPopupHelper>(
            "Popups/FreeSpinsHelperPopup",
            [roundsLeft = iterations - round](Ref<FreeSpinsPopupHelper> popup) { popup->roundsLeft = roundsLeft; });
    }
    // From the second round on the fixed pauses shrink: 0.8 seconds become about 0.6 at a factor
    // of 1.33.
    co_await RealSeconds(0.8f / speedFactor);
    co_await UntilSettled();
    co_await CreateFreeBoard(speedFactor);
    co_await RealSeconds(0.5f / speedFactor);
    co_await UntilSettled();
}

// The wait ends once no slot machine runs and no cascade holds its lock, or when the manager
// reports the board idle although one of those two is still set.
Wait FreeSpinsGameboardHelper::UntilSettled() const {
    return Until([this] {
        const bool isBusy =
            ScoreKeeper().areSlotMachinesInProgress || board->IsInputLockedForState(InputLockState::CascadeInProgress);
        return !isBusy || Manager().GameboardIdleFreeSpins();
    });
}

void FreeSpinsGameboardHelper::StoreVavuzScoreKeeperValues() {
    VavuzScoreKeeper& scoreKeeper = ScoreKeeper();
    _storedBetMultiplierCurrent = scoreKeeper.betMultiplier;
    _storedLastUsedBetMultiplier = std::exchange(scoreKeeper.lastUsedBetMultiplier, 1);
    scoreKeeper.SetBetMultiplier(1);
}

void FreeSpinsGameboardHelper::RestoreVavuzScoreKeeperValues() {
    // 0 stands for nothing stored. The exchange below leaves 0 behind, so the call from OnDisable
    // after a finished mode changes nothing and can't overwrite a bet chosen since.
    if (_storedBetMultiplierCurrent == 0)
        return;
    VavuzScoreKeeper& scoreKeeper = *VavuzScoreKeeper::Instance();
    scoreKeeper.freeSpinsRunning = false;
    scoreKeeper.lastUsedBetMultiplier = _storedLastUsedBetMultiplier;
    scoreKeeper.SetBetMultiplier(std::exchange(_storedBetMultiplierCurrent, 0));
}

int64_t FreeSpinsGameboardHelper::CoinsWon() const {
    return ScoreKeeper().Score - startingCoins;
}

void FreeSpinsGameboardHelper::EndMiniGameSpecialEvent() {
    board->SetAllInputLocksToFalse();
    // Read only now: whatever was scored up to here has been kept from the wallet.
    const int64_t won = CoinsWon();
    GameEvents::Instance().onFreeSpinEnded.Invoke(won);
    // Has to precede the coin text below, which reads betMultiplier: 240 coins won at a bet of 5
    // show as 1200 there, while the popup is handed the plain 240.
    RestoreVavuzScoreKeeperValues();
    GlobalEvents::Instance().onUIEvent.Invoke({ModeName, "Reward", "Reward", std::to_string(won)});

    board->gameScene->OpenWinGoldPopup(Saturate<int>(won));
    if (const auto counter = SpawnPooled<CoinTextDoober>("CoinGoldText", board->boardCenter->Position()))
        counter->SetCoinTextDoober(Saturate<int>(SaturatingMultiply(won, ScoreKeeper().betMultiplier)), true, true);

    ReturnSpecialTiles();
    Manager().onFreeSpinsActive.Invoke(false);
}

} // namespace Velvorn::Game::Common
