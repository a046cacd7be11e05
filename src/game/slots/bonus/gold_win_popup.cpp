/*
 * Shows a win, counts it up under growing titles and pays it into the wallet. Start fixes the
 * amount owed and, for a real value, adds it to the score at once, before any counting.
 * CountUpCoins then runs the steps, shows the bet, waits for a tap and hands over to
 * CloseAndResumeBoard. The wallet is paid in Credit, which both OnDisable and OnQuit call, so the
 * payout doesn't depend on the count having finished. isOwed ties the two ends together: Start
 * sets it and the first Credit clears it.
 */
#include "game/slots/bonus/gold_win_popup.h"

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/zevod_game_config.h"
#include "game/effects/effect_helpers.h"
#include "game/effects/movers/coin_rain.h"
#include "game/effects/punches/scale_punchers.h"
#include "game/hub/game_manager.h"
#include "game/minigames/vault_heist_config.h"
#include "game/slots/bonus/bonus_cues.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/sound/game_haptics.h"
#include "game/specials/explode_tiles_gameboard_helper.h"

namespace Velvorn::Game::Popups {

REGISTER_COMPONENT(GoldWinPopup);
REGISTER_CALLABLE(GoldWinPopup, SetMinigameOverrideFinished);

using namespace Common;
using Tarv::PlayerAccountData;

namespace {

constexpr const char* BigWin = "Big Win!";
constexpr const char* SuperWin = "Super Win!";
constexpr const char* UltraWin = "Ultra Win!";
constexpr int SuperWinBursts = 2;
constexpr int UltraWinBursts = 3;
constexpr float ConfettiSeconds = 0.1f;
constexpr const char* StartTrigger = "StartAnim";

} // namespace

void GoldWinPopup::SetBetText(const std::string& text) {
    Effects::SetText(additionalTextComponentsBetMultiplier, text);
}

void GoldWinPopup::SetTextAnimationState(bool playing) {
    if (textAnimationAfterCountUp)
        textAnimationAfterCountUp->SetEnabled(playing);
}

void GoldWinPopup::SetWinTypeImages(Ref<Sprite> sprite) {
    for (const Ref<Image>& image : winTypeImages) {
        if (image && sprite)
            image->sprite = sprite;
    }
}

void GoldWinPopup::SetMinigameOverrideFinished() {
    PlayerAccountData::Instance().SetBool("ftue_rewarded_minigame_override_1", true);
    if (const auto heist = ZevodGameConfig::Instance()->VaultHeist.Current())
        heist->ResetCoinOverrideValue();
}

void GoldWinPopup::Start() {
    GamePopup::Start();
    Effects::SetActive(betMultiplierTextParent, false);
    const int bet = betOverride > 0 ? betOverride : BoardScene::ScoreKeeper().betMultiplier;
    // This plain amount stands when realValue is off; otherwise ApplyBet replaces it with the
    // multiplied one.
    RewardCoinsToPlayerAccount = numCoins;
    // From here on the coins get paid even if the popup goes away in the middle of the count.
    isOwed = true;
    winId = ++winsShown;
    Log::Info("GoldWinPopup [{0}]: Initial numCoins={1}, betMultiplier={2}, betMultiplierTextParent is {3}", Name(),
              numCoins, bet, betMultiplierTextParent ? "not null" : "null");
    if (realValue)
        ApplyBet(bet);

    if (spawnConfettiOnWin)
        BonusCues::Celebrate(1, ConfettiSeconds);
    // Follows ApplyBet, so the rain is adjusted to the amount that will be credited.
    if (const Ref<UIMovementSpawner> rain = GetComponent<UIMovementSpawner>())
        rain->AdjustInterval(RewardCoinsToPlayerAccount);
    StartRoutine(PlayCoinSounds());
    StartRoutine(CountUpCoins(bet));
}

// With 30 coins at a bet of 5 the amount owed becomes 150, and the score grows by the same 150.
// Both steps saturate, so a huge win stops at the limit of the type and doesn't wrap round to a
// negative number.
void GoldWinPopup::ApplyBet(int bet) {
    const int64_t total = SaturatingMultiply(numCoins, bet);
    RewardCoinsToPlayerAccount = total;
    Log::Info("GoldWinPopup [{0}]: After multiplier: totalCoins={1}, RewardCoinsToPlayerAccount={2}", Name(), total,
              RewardCoinsToPlayerAccount);
    if (betMultiplierTextParent)
        Log::Info("GoldWinPopup [{0}]: Applying bet multiplier: {1} x {2}", Name(), numCoins, bet);
    int64_t& score = BoardScene::ScoreKeeper().Score;
    score = SaturatingAdd(score, total);
    Log::Info("GoldWinPopup [{0}]: Added to Score: {1}", Name(), total);
}

// Each step starts where the one before it ended, and the last ends on numCoins, so the number on
// screen doesn't jump. With the default thresholds, 20 coins count up under a blank title and 30
// under the big win. 60 split into 0 to 30 and 30 to 60, and 100 into 0 to 33, 33 to 66 and 66 to
// 100.
std::vector<GoldWinPopup::CountStep> GoldWinPopup::TitledSteps() const {
    if (numCoins <= CountUpDurationThreshhold1)
        return {{countUpDuration1, 0, numCoins, numCoins <= CountUpDurationThreshhold0 ? " " : BigWin, 0}};
    if (numCoins <= CountUpDurationThreshhold2) {
        const int64_t half = numCoins / 2;
        return {{countUpDuration1, 0, half, BigWin, 0}, {countUpDuration2, half, numCoins, SuperWin, SuperWinBursts}};
    }
    const int64_t third = numCoins / 3;
    // Multiplied before the division, so that rounding happens once: 101 coins give 67, where
    // twice the third would give 66.
    const int64_t twoThirds = SaturatingMultiply(numCoins, 2) / 3;
    return {{countUpDuration1, 0, third, BigWin, 0},
            {countUpDuration2, third, twoThirds, SuperWin, SuperWinBursts},
            {countUpDuration3, twoThirds, numCoins, UltraWin, UltraWinBursts}};
}

Routine GoldWinPopup::CountUpCoins(int bet) {
    const int64_t total = SaturatingMultiply(numCoins, bet);
    Log::Info("GoldWinPopup [{0}]: STARTED COUNTING COINS - RewardCoinsToPlayerAccount={1}", Name(),
              RewardCoinsToPlayerAccount);
    Log::Info("GoldWinPopup [{0}]: CountUpCoins - baseCoins={1}, betMultiplier={2}, totalCoins={3}", Name(), numCoins,
              bet, total);
    for (const CountStep& step : TitledSteps())
        co_await CountCoins(step);
    // The steps above end on the coins before the bet, and a bet of 1 adds nothing to them. The
    // test of the badge object also covers ShowBet, which uses it unchecked.
    if (bet > 1 && betMultiplierTextParent) {
        co_await ShowBet(bet);
        co_await CountCoins({countUpDuration1, numCoins, total, UltraWin, UltraWinBursts});
    }

    Effects::SetActive(textContinuegameObject, true);
    SetTextAnimationState(true);
    StartRoutine(DoPunches());
    BoardScene::ScoreKeeper().StopAllCheckAllQueuesCompletedRoutines();
    // In full auto play the popup closes as soon as the count is done, without a tap.
    if (!BoardScene::Board()->fullAuto)
        co_await Until(Input::WasPointerPressed);
    CloseAndResumeBoard();
}

// The step comes by value, so the routine keeps its own copy across the frames in which it is
// suspended.
Routine GoldWinPopup::CountCoins(CountStep step) {
    if (winTextContainerAnim)
        winTextContainerAnim->SetTrigger(StartTrigger);
    Effects::SetText(WinstextArray, step.title);
    if (spawnConfettiOnWin && step.confettiBursts > 0) {
        for (int burst = 0; burst < step.confettiBursts; ++burst)
            BoardScene::Manager().spawnConfetti.Invoke(1, ConfettiSeconds);
        BoardScene::Manager().onSparklesUpwardsVerticalUIFX.Invoke();
    }

    // Empty at first, so the first frame writes its number even if that is 0. After that the
    // labels are formatted anew only when the whole number of coins changes.
    std::optional<int64_t> shown;
    // The callback refers to locals of this routine, which stay alive because the routine waits
    // here until the ramp ends.
    co_await Effects::Ramp(step.duration / countUpSpeedMultiplier, Timing::Scaled, [&](float fraction) {
        const int64_t coins = Lerp(step.startingPoint, step.targetCoins, fraction);
        if (std::exchange(shown, coins) != coins)
            Effects::SetText(CoinstextArray, Format("{0:N0}", coins));
    });
}

Routine GoldWinPopup::ShowBet(int bet) {
    constexpr float BadgeSeconds = 0.9f;
    betMultiplierTextParent->SetActive(true);
    SetBetText(Format("Win x{0}", bet));
    if (const Ref<Animator> badge = betMultiplierTextParent->GetComponent<Animator>())
        badge->SetTrigger(StartTrigger);
    co_await Seconds(BadgeSeconds);
    betMultiplierTextParent->SetActive(false);
}

/// The sound player's limit on copies of one sound sets the pace.
Routine GoldWinPopup::PlayCoinSounds() {
    constexpr int CoinSoundCount = 5;
    co_await Seconds(0.2f);
    // The loop has no exit and goes on until the routine is stopped from outside.
    while (true) {
        BoardScene::PlaySound(Format("Coin{0}", Random::Range(1, CoinSoundCount + 1)));
        co_await NextFrame();
    }
}

Routine GoldWinPopup::DoPunches() {
    constexpr float PunchInterval = 1.1f;
    // Punchers that were assigned beforehand are kept; otherwise they are looked up once, before
    // the loop.
    if (punchComponents.empty() && textContinuegameObject)
        punchComponents = textContinuegameObject->GetComponents<UIScalePuncher>();
    while (true) {
        for (const Ref<UIScalePuncher>& puncher : punchComponents) {
            if (puncher)
                puncher->StartPunchNoScale();
        }
        co_await Seconds(PunchInterval);
    }
}

void GoldWinPopup::CloseAndResumeBoard() {
    GameBoard& board = *BoardScene::Board();
    Tarv::GameHaptics::GoldWinPopup();
    // The locks are lifted before one of the two branches below sets the board moving again.
    board.SetAllInputLocksToFalse();
    Tarv::BQY::GameEvents::Instance().onGoldWinPopupClosed.Invoke();
    Close();
    if (board._explodeTilesGameboardHelper->CheckCollectables())
        board.ApplyGravity();
    else
        board.HandleMatches(ZevodSource::Cascade);
}

void GoldWinPopup::OnDisable() {
    constexpr float ReleaseDelay = 0.4f;
    // Copied first, because Credit clears the flag. A popup that OnQuit has already credited, or
    // that never started, returns below without spawning doobers.
    const bool wasOwed = isOwed;
    Credit();
    const Ref<GameManagerVavuzZevod3> manager = GameManagerVavuzZevod3::Ready();
    const Ref<GameBoard> board = manager ? manager->Board() : nullptr;
    // The popup can also go away together with its scene. The coins are credited by then, but the
    // manager is called only while it and the board are active. A board implies a manager, so
    // testing the board covers both.
    const bool isSceneRunning = board && board->sceneObject->IsActive() && manager->sceneObject->IsActive();
    if (!wasOwed || !isSceneRunning)
        return;
    SetTextAnimationState(false);
    manager->onSpawnCoinDoobersVictoryMoment.Invoke(1, 0, Saturate<int>(RewardCoinsToPlayerAccount));
    if (decrementMinigameOnClose)
        manager->CallDecrementMinigame(ReleaseDelay);
}

/// A win that is on screen is the player's, also when the scene or the game ends first.
void GoldWinPopup::Credit() {
    // Reads and clears the flag in one step, so a quit followed by OnDisable pays once.
    if (!std::exchange(isOwed, false))
        return;
    Log::Info("GoldWinPopup [{0}]: OnDisable - Adding to wallet: {1} coins", Name(), RewardCoinsToPlayerAccount);
    PlayerAccountData::Instance().AddToWallet(Tarv::BQY::GameCurrencies::Coins, RewardCoinsToPlayerAccount, "Award",
                                              "Minigame", "", false, {{"Win", ::ToString(winId)}});
    if (onCredited)
        onCredited();
}

} // namespace Velvorn::Game::Popups
