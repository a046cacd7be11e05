/*
 * Brings coins from a payout to the player's wallet by way of a central counter on the screen. A
 * payout first floats as a text of its own, then its amount goes to the counter, or straight to
 * the score and wallet if there is no counter. Waits for effects are bounded, so a text that stays
 * on the screen cannot keep coins back for good. Running payouts and credits are counted while
 * their routines last, and coins from merged boosts collect in `BoostMergeScores` until a counter
 * takes them in one go.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/effects/text/text_changers.h"
#include "game/flyins/coin_text_doober.h"
#include "game/hub/game_manager.h"
#include "game/slots/displays/score_displays.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/vavuz_score_keeper.h"

using namespace Velvorn::Game::Common;

namespace {

constexpr Vector3 FloatingAmountOffset{0, 1.23f, 0};
/// No effect holds a payout back for longer than this at a time.
constexpr float MaxSecondsToWait = 3;

bool IsShown(Ref<SceneObject> object) {
    return object && object->IsActive();
}

// Gives null when there is no game manager, which the waits below treat like a closed counter.
Ref<SceneObject> CentralCoinText() {
    return GameManagerVavuzZevod3::Exists() ? BoardScene::Manager().gameObjectManagerHelper->DooberCoinTextPrime
                                            : nullptr;
}

Ref<CoinTextDoober> CentralCounter() {
    const Ref<SceneObject> text = CentralCoinText();
    return text ? text->GetComponent<CoinTextDoober>() : nullptr;
}

Vector3 CenterOf(Ref<GameBoard> board) {
    return board && board->boardCenter ? board->boardCenter->Position() : Vector3();
}

/// The counter closes when the board comes to rest, which is sooner than a floating amount is gone. Showing its total
/// again keeps it open for that long.
void HoldCounterOpen(Vector3 position) {
    // Spawning comes before the lookup below, because the spawned text registers itself as the
    // central one and is then found there.
    if (!IsShown(CentralCoinText()))
        SpawnPooled("CoinGoldText", position);
    if (const Ref<CoinTextDoober> counter = CentralCounter())
        counter->SetCoinTextDoober(counter->GetCoins(), true, true);
}

// Null means the pool gave no text; `IsShown` is false for it, so callers do not wait for it to
// disappear.
Ref<SceneObject> ShowFloatingAmount(int coins, Vector3 position) {
    HoldCounterOpen(position);
    const auto text = SpawnPooled<UniversalSuperTextMeshProChanger>("PayoutRewardTextDoober", position);
    if (!text)
        return nullptr;
    text->StartText(std::to_string(coins));
    return text->sceneObject;
}

} // namespace

void VavuzScoreKeeper::StartAddScoreCoinsOnDelay(int amount, float delay) {
    StartRoutine(AddScoreCoinsOnDelayCoroutine(amount, delay));
}

// `Score` rises at once, while the wallet and the level's total follow after the delay.
Routine VavuzScoreKeeper::AddScoreCoinsOnDelayCoroutine(int amount, float delay) {
    ++creditsOnTheirWay;
    // Lowers the count on the early return below as well as at the end.
    const Finally credited([this] { --creditsOnTheirWay; });
    BoardScene::PlaySound("CoinsPopButton");
    Score = SaturatingAdd(Score, amount);
    // Read before the wait, so a win made during free spins still counts as one if they end in the
    // meantime.
    const bool isFreeSpinsWin = freeSpinsRunning;
    if (_gameManagerVavuzZevod3) {
        if (const auto display = _gameManagerVavuzZevod3->GetRegisteredComponent<DisplayScore>("DisplayScore"))
            display->delay = delay;
    }

    co_await Seconds(delay);
    // Coins won in a free sequence stay in `Score` but go neither to the wallet nor to the level's
    // total from here.
    if (isFreeSpinsWin || (_gameBoard && _gameBoard->IsInputLockedForState(InputLockState::InFreeSequence)))
        co_return;
    coinsGainedDuringLevel = SaturatingAdd(coinsGainedDuringLevel, amount);
    Tarv::PlayerAccountData::Instance().AddToWallet(Tarv::BQY::GameCurrencies::Coins, amount, "Award", "Zevod");
}

void VavuzScoreKeeper::SpawnPayoutDooberAndApply(int coins, Ref<SceneObject> reference) {
    if (coins != 0)
        StartRoutine(WaitForPayoutDooberAndApply(coins, reference));
}

// Two waits follow each other, for the floating amount and for the counter, each limited to 3 s,
// so a payout may take about 6 s. It stays part of `pendingPayout` until the counter or the direct
// credit has taken it over.
Routine VavuzScoreKeeper::WaitForPayoutDooberAndApply(int coins, Ref<SceneObject> reference) {
    ++payoutsOnTheirWay;
    const Finally arrived([this] { --payoutsOnTheirWay; });
    const Ref<SceneObject> floatingAmount =
        reference ? ShowFloatingAmount(coins, reference->transform->Position() + FloatingAmountOffset) : nullptr;
    for (float waited = 0; IsShown(floatingAmount) && waited < MaxSecondsToWait; waited += Time::Delta())
        co_await NextFrame();
    // The floating amount has had its wait above, so none is passed on.
    co_await HandToCentralCoinText(coins, nullptr);
    SubtractPendingPayout(coins);
}

// Not a coroutine itself: the amount appears at the call, even before the returned routine is
// awaited. It touches neither `payoutsOnTheirWay` nor `pendingPayout`.
Routine VavuzScoreKeeper::SpawnAndWaitForCoinDoober(int coins) {
    return HandToCentralCoinText(coins, ShowFloatingAmount(coins, CenterOf(_gameBoard)));
}

Routine VavuzScoreKeeper::HandToCentralCoinText(int coins, Ref<SceneObject> floatingAmount) {
    // One limit of 3 s covers both conditions: the counter has to be open and the floating amount
    // gone.
    for (float waited = 0; (!IsShown(CentralCoinText()) || IsShown(floatingAmount)) && waited < MaxSecondsToWait;
         waited += Time::Delta())
        co_await NextFrame();

    // Without a counter the coins are credited directly, so they are not lost.
    if (const Ref<CoinTextDoober> counter = CentralCounter())
        counter->SetCoinTextDoober(coins, true, false);
    else
        StartAddScoreCoinsOnDelay(coins, 0);
}

void VavuzScoreKeeper::CheckBoostMergeScore(float delay) {
    StartRoutine(UpdateCentralCoinDooberValue(delay));
}

Routine VavuzScoreKeeper::UpdateCentralCoinDooberValue(float delay) {
    // The delay is meant for game speed 1: a delay of 1 at speed 2 waits 0.5 s.
    co_await Seconds(delay / gameSpeedMultiplier());

    // Both flags are read before the spawn, which changes what `CentralCoinText` gives.
    // `hadClosed` needs a counter that exists but is hidden; if there was none at all it is false.
    const bool hadClosed = CentralCoinText() && !IsShown(CentralCoinText());
    const bool opensCounter = BoostMergeScores >= 1 && !IsShown(CentralCoinText());
    if (opensCounter)
        SpawnPooled("CoinGoldText", CenterOf(_gameBoard)); // It makes itself the central one.
    const Ref<CoinTextDoober> counter = CentralCounter();
    if (!counter)
        co_return;

    const bool isBrief = opensCounter && hadClosed;
    // Uses `|=` so that a request made earlier is kept when this opening is not a brief one.
    counter->shouldSpawnCoinsAfterAccumulation |= isBrief;
    // The collected scores are cleared in the same step that hands them over. If no counter was
    // found above, they stay for a later call.
    counter->SetCoinTextDoober(std::exchange(BoostMergeScores, 0), !isBrief, false);
}

void VavuzScoreKeeper::SubtractPendingPayout(int amount) {
    // A negative amount would raise the pending sum, so it is ignored. The sum stops at zero: 50
    // pending less 80 gives 0.
    if (amount >= 0)
        pendingPayout = std::max(0, pendingPayout - amount);
}
