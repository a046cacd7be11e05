/*
 * Keeps the bet multiplier in step with the player's Moves, and shows it on a button and a badge.
 * The score keeper holds the one current bet; changes go through ChangeBet, whose event makes both
 * displays redraw. A tap first corrects the bet and then steps it, while matches and balance
 * changes can only lower it. Lowering also locks the board's input until the Moves cover play
 * again, and ends automatic matching if that was running.
 */
#include "game/slots/displays/bet_button.h"

#include "engine/render/image.h"
#include "engine/scene/register.h"
#include "engine/text/label.h"
#include "engine/tween/tweens.h"
#include "engine/ui/selectable.h"
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/config/common_settings.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/out_of_moves_popup_sequence.h"
#include "game/slots/vavuz_score_keeper.h"
#include "game/specials/autopilothandler.h"

using namespace Tarv::BQY;
using namespace Velvorn::Game::Common;
using BoardScene::Manager;

REGISTER_COMPONENT(BetButtonController);
REGISTER_COMPONENT(BetMultiplierBadgeController);

namespace {

// The values must be in ascending order, because the steps up and down are found by binary search.
constexpr auto& Ladder = ZevodGameConfigCommon::ValidBetMultiplierValues;
constexpr float BadgeSeconds = 0.25f;
constexpr float BadgeSwell = 1.25f;

int Bet() {
    return BoardScene::ScoreKeeper().betMultiplier;
}

int64_t Moves() {
    return Tarv::PlayerAccountData::Instance().wallet.Get(GameCurrencies::Moves);
}

std::optional<MultiplierRange> RangeFor(int64_t moves) {
    return ZevodGameConfig::Common()->GetValidBetMultiplierRange(moves);
}

// False when no range covers the balance. A bet above its range counts as being at the limit too.
bool IsAtLimit(int64_t moves) {
    const std::optional<MultiplierRange> range = RangeFor(moves);
    return range && Bet() >= range->multiplier;
}

// The score keeper must change before the event goes out, because UpdateUI reads the bet from
// there and ignores the event's argument.
void ChangeBet(int multiplier) {
    BoardScene::ScoreKeeper().SetBetMultiplier(multiplier);
    Manager().onBetMultiplierChanged.Invoke(multiplier);
}

void SetLoweredBetLock(bool locked) {
    if (const Ref<GameBoard> board = BoardScene::Board())
        board->SetInputLock(InputLockState::DecreasedBetButtonMultiplier, locked);
}

Routine QueueOutOfMovesPopupWhenIdle() {
    DebugLogs::Add("Session", "Waiting for gameboard to become idle before showing out of moves popup");
    co_await Until([] { return Manager().GameboardIdle(); });
    co_await Seconds(0.5f);
    while (Manager().HasPopupBlockers() || Manager().HasActivePopups())
        co_await Seconds(0.1f);
    DebugLogs::Add("Session", "Gameboard is now idle, showing out of moves popup");
    OutOfMovesPopupSequence::StartSequence();
}

/// Automatic matching does not go on at a lower bet than the player chose.
void DecreaseBetMultiplier(int multiplier) {
    // The new bet may equal the old one: with 0 Moves and a bet of 1 nothing is lowered, but the
    // lock is still set and automatic matching still stops.
    ChangeBet(multiplier);
    SetLoweredBetLock(true);
    DebugLogs::Add("Session", "Bet multiplier decreased");

    const auto autopilot = Manager().autoPilotHandler;
    const bool isAutomatching = autopilot && autopilot->IsContinuousAutoMatchingActive();
    DebugLogs::Add("Session", "Continuous automatching active: {0}", isAutomatching);
    if (!isAutomatching)
        return;
    autopilot->StopAutoZevodCompletely();
    DebugLogs::Add("Session", "Continuous automatching stopped due to bet multiplier reduction");
    // The routine runs on the manager, so it does not depend on a bet button staying alive.
    Manager().StartRoutine(QueueOutOfMovesPopupWhenIdle());
}

} // namespace

void BetButtonController::Start() {
    _badgeController = Scenes::FindComponent<BetMultiplierBadgeController>();
    _betMultiplierImage = sceneObject->GetOrAddComponent<Image>();
    sceneObject->GetOrAddComponent<Button>()->onClick.Add(this, &BetButtonController::OnButtonClick);

    Manager().onCascadeCompleted.Add(this, &BetButtonController::CheckGameboardIdleState);
    Manager().onBetMultiplierChanged.Add(this, [this] { UpdateUI(); });
    Manager().onBetMultiplierLimitReached.Add(this, &BetButtonController::OnBetMultiplierLimitReached);
    Manager().onZevodMade.Add(this, [] { ValidateBetMultiplierForZevodMade(); });
    GlobalEvents::Instance().onCurrencyEvent.Add(this, &BetButtonController::OnMovesChanged);
    // No event has come in yet, so the first state of the button is worked out from the wallet.
    OnBetMultiplierLimitReached(IsAtLimit(Moves()));
}

void BetButtonController::OnButtonClick() {
    if (!Manager().GameboardIdle())
        return;
    Manager().onBetButtonPressed.Invoke();
    ValidateBetMultiplier();
    CanIncreaseBetMultiplier();
    // Lowering the bet on the way locked the board until the next change of Moves, which only a match could bring.
    if (Moves() >= Bet())
        SetLoweredBetLock(false);
}

void BetButtonController::ValidateBetMultiplier() {
    const int64_t moves = Moves();
    const std::optional<MultiplierRange> range = RangeFor(moves);
    // Nothing changes while the balance covers the bet and the bet is within its range. Having no
    // range is not a reason to lower it.
    if (moves >= Bet() && (!range || Bet() <= range->multiplier))
        return;

    const std::vector<MultiplierRange>& ranges = ZevodGameConfig::Common()->betMultiplierRanges;
    // Starts from the range's multiplier and goes on down while the Moves do not cover it. Each
    // pass takes the first listed range with a smaller multiplier, so the order of the list
    // decides the step. With ranges listed as 10, 5, 2, a bet of 10 and 3 Moves, it goes to 5 and
    // then 2. The bet falls on every pass and stops at 1 at the latest.
    int bet = range ? range->multiplier : Bet();
    while (bet > 1 && moves < bet) {
        const auto lower = std::ranges::find_if(ranges, [&](const auto& other) { return other.multiplier < bet; });
        bet = lower == ranges.end() ? 1 : lower->multiplier;
    }
    DecreaseBetMultiplier(bet);
}

void BetButtonController::CanIncreaseBetMultiplier() {
    const int64_t moves = Moves();
    const std::optional<MultiplierRange> range = RangeFor(moves);
    // A bet below 1 is treated as 1. The next step must fit both the range and the balance: on a
    // ladder of 1, 2, 5 with a bet of 2, a range up to 5 and only 4 Moves, the bet returns to 1.
    const auto next = std::ranges::upper_bound(Ladder, std::max(Bet(), 1));
    const bool canRaise = range && next != Ladder.end() && *next <= range->multiplier && *next <= moves;

    ChangeBet(canRaise ? *next : 1);
    // ChangeBet has already redrawn the button with the old limit flag; this second event brings
    // the sprite up to date with the new bet.
    Manager().onBetMultiplierLimitReached.Invoke(IsAtLimit(moves));
    Log::Info("[BetMultiplier_DEBUG] Summary: bet {0}, {1} moves, valid range: {2}, at limit: {3}", Bet(), moves,
              range ? Format("multiplier {0} ({1}-{2})", range->multiplier, range->minMoves, range->maxMoves) : "none",
              IsAtLimit(moves));
}

void BetButtonController::ValidateBetMultiplierForZevodMade() {
    const int64_t moves = Moves();
    if (moves >= Bet())
        return;
    // The search finds the first step above the balance, and the one before it is the highest
    // affordable: on a ladder of 1, 2, 5, 10, 7 Moves give 5. Below 1 Move there may be no step
    // before it, so that case is handled apart.
    const int affordable = moves < 1 ? 1 : *std::prev(std::ranges::upper_bound(Ladder, moves));
    Log::Info("[BetMultiplier_DEBUG]: Reducing multiplier from {0} to {1} due to insufficient remaining moves", Bet(),
              affordable);
    DecreaseBetMultiplier(affordable);
}

void BetButtonController::OnMovesChanged(const GlobalEvents::CurrencyEvent& change) {
    if (change.CurrencyType != Tarv::CurrencyName(GameCurrencies::Moves).text)
        return;
    // Stored before the check below can lower the bet, so it keeps the bet that was in force when
    // the balance changed.
    BoardScene::ScoreKeeper().lastUsedBetMultiplier = Bet();
    OnBetMultiplierLimitReached(IsAtLimit(change.CurrentBalance));
    ValidateBetMultiplierForZevodMade();
    // Must follow the check above: a lowered bet has just started the badge's delayed update,
    // which this call stops and replaces with an immediate one.
    if (_badgeController)
        _badgeController->SystemUpdateMultiplier(Bet());
    // The check above may have locked the board a moment ago. The lock outlives this call only
    // when no Moves are left.
    if (change.CurrentBalance > 0)
        SetLoweredBetLock(false);
}

void BetButtonController::CheckGameboardIdleState() {
    if (Manager().GameboardIdle() && Moves() != 0)
        SetLoweredBetLock(false);
}

void BetButtonController::OnBetMultiplierLimitReached(bool isAtLimit) {
    _isAtMaxMultiplier = isAtLimit;
    UpdateUI();
}

void BetButtonController::UpdateUI() {
    if (betMultiplierText)
        betMultiplierText->SetText(FormatMultiplierText(Bet()));
    _betMultiplierImage->sprite = _isAtMaxMultiplier ? betMultiplierMaxedSprite : betMultiplierIncreasableSprite;
}

void BetMultiplierBadgeController::Start() {
    Manager().onBetMultiplierChanged.Add(this, [this](int multiplier) {
        if (sceneObject->IsActive())
            RestartRoutine(_updateCoroutine, DelayedUpdateBadge(multiplier));
        else
            UpdateBadge(multiplier);
    });
    // Starting from nothing makes the first update treat the badge as closed, so a bet above 1
    // pops it open.
    badgeObject->transform->SetLocalScale(0);
    UpdateBadge(Bet());
}

void BetMultiplierBadgeController::SystemUpdateMultiplier(int newMultiplier) {
    _updateCoroutine.Stop();
    UpdateBadge(newMultiplier);
}

Routine BetMultiplierBadgeController::DelayedUpdateBadge(int newMultiplier) {
    co_await Seconds(updateDelay);
    UpdateBadge(newMultiplier);
}

void BetMultiplierBadgeController::UpdateBadge(int multiplier) {
    // The old animation has to end first, or two would set the same scale. A badge caught while
    // still shrinking is not collapsed, so a new bet above 1 makes it swell from its present size
    // instead of popping open.
    _currentAnimation.Kill();
    multiplierText->SetText(Format("Win x{0}", multiplier));

    const Ref<Transform> badge = badgeObject->transform;
    if (multiplier <= 1)
        _currentAnimation = Tweens::Scale(badge, 0, BadgeSeconds).SetEase(Ease::InQuad);
    else if (badge->IsCollapsed())
        _currentAnimation = Tweens::Scale(badge, 1, BadgeSeconds).SetEase(Ease::OutBack);
    else
        _currentAnimation = Tweens::Sequence()
                                .Append(Tweens::Scale(badge, BadgeSwell, BadgeSeconds / 2))
                                .Append(Tweens::Scale(badge, 1, BadgeSeconds / 2));
    // Unscaled time lets the badge finish even while game time is slowed or stopped.
    _currentAnimation.SetUnscaled();
}
