/*
 * Starts a round for a group of machines and later turns its result into game events. Starting a
 * round first stops the checks that would end the previous turn, then marks the machines as busy
 * and hands the request to a `PayoutRound`. Results come back through `HandlePayoutEvents`, which
 * queues a minigame or tops up moves. Boosts waiting for activation are handed out from a queue
 * here too.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/core/debug_logs.h"
#include "game/hub/game_manager.h"
#include "game/hub/popups/popup_systems_manager.h"
#include "game/slots/rounds/payout_round.h"

using namespace Velvorn::Game::Common;
using namespace Tarv::BQY;

namespace {

// Changes the counter it is given: 2 gives true and leaves 1, while 0 gives false and stays 0.
bool UseOne(int& chances) {
    if (chances <= 0)
        return false;
    --chances;
    return true;
}

/// Tops up a player who is below the account's "max_moves". The fly-ins pay the outcome's own moves.
void AwardMoves(int moves) {
    Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
    // Looks at the balance before the award and does not trim the amount: at 49 of 50, a result
    // with 5 moves asks for all 5. A result without moves still asks for 1.
    if (account.wallet.Get(GameCurrencies::Moves) < account.GetInt("max_moves"))
        account.AddToWallet(GameCurrencies::Moves, std::max(moves, 1), "MovesAward", "Zevod");
}

} // namespace

void VavuzScoreKeeper::ProcessInitialSlotMachines(PayoutRequest request) {
    // Comes first, so that the logged count and the round see only machines that exist.
    std::erase_if(request.machines, [](const auto& machine) { return !machine; });
    request.zevodSource.WithContext("slotMachinesCount", Count(request.machines))
        .WithContext("explodedTilesCount", request.explodedTilesCount)
        .WithContext("hasZevodContext", !request.zevodContext.empty())
        .LogSummary("VavuzScoreKeeper.ProcessInitialSlotMachines");
    DebugLogs::Add("SlotMachine", "Processing {0} slot machines - ZevodSource: {1}", request.machines.size(),
                   request.zevodSource.Type());

    // A check left from the last turn could otherwise clear `areSlotMachinesInProgress` in the
    // middle of this round. Stopping it also gives back its place in `activeQueueCount` if it
    // still holds one, so this round's place is added afterwards.
    StopAllCheckAllQueuesCompletedRoutines();
    areSlotMachinesInProgress = true;
    ++activeQueueCount;
    BoardScene::PlaySound("VSFX_UI");

    // Built before the request is moved into the round below. A waiting chance is used up by this
    // round whatever its outcome turns out to be.
    const ReelHelper::TileState tileState{.TileCount = request.explodedTilesCount,
                                          .IsTorLShape = UseOne(isLorTShapeBonusChanceUnlocked),
                                          .IsFourSquareZevod = UseOne(fourSquareMatchesCount)};
    const auto round = std::make_shared<PayoutRound>(*this, std::move(request), tileState, ++coroutineIdCounter);
    StartRoutine(round->InitialSlotReels_CalcPayout_SpinReel());
}

// Takes the boost out of the queue, so one entry is not handed out twice. Entries that are gone or
// inactive are passed over but stay: from null, inactive, A, B it returns A and leaves null,
// inactive, B.
Ref<SceneObject> VavuzScoreKeeper::GetFirstActiveBoost() {
    const auto found =
        std::ranges::find_if(boostActivationQueue, [](Ref<SceneObject> boost) { return boost && boost->IsActive(); });
    if (found == boostActivationQueue.end())
        return nullptr;
    // Copied before the erase, which makes the iterator invalid.
    const Ref<SceneObject> boost = *found;
    boostActivationQueue.erase(found);
    return boost;
}

void VavuzScoreKeeper::HandlePayoutEvents(const PayoutResult& result) {
    // Has no default case, so a compiler that checks enum switches can point out an event that is
    // added later.
    switch (result.PayoutEvent) {
    case PayoutEvents::ShouldQueueCardMinigame: return QueueCardMatchingMinigame();
    case PayoutEvents::ShouldQueueAttackMinigame: return QueueAttackMinigame();
    case PayoutEvents::ShouldQueueRaidMinigame: return QueueRaidMinigame();
    case PayoutEvents::ShouldQueueBonusReelMinigame: return QueueBonusReelMinigame();
    case PayoutEvents::MovesCurrency: return AwardMoves(result.Moves);
    case PayoutEvents::ShouldAddShield: // Shields are credited when their fly-ins land.
    case PayoutEvents::None: return;
    }
}

void VavuzScoreKeeper::QueueCardMatchingMinigame() {
    if (CanQueueMinigame())
        QueueMinigame("CardMinigame");
}

void VavuzScoreKeeper::QueueAttackMinigame() {
    if (!CanQueueMinigame())
        return;
    // Comes after the check, so objectives do not hear of an attack that was turned away.
    GameEvents::Instance().onObjectiveHeistMinigameTriggered.Invoke(betMultiplier);
    QueueMinigame("AttackMinigame");
}

void VavuzScoreKeeper::QueueRaidMinigame() {
    if (!CanQueueMinigame())
        return;
    GameEvents::Instance().onObjectiveRaidMinigameTriggered.Invoke(betMultiplier);
    QueueMinigame("RaidMinigame");
}

void VavuzScoreKeeper::QueueBonusReelMinigame() {
    if (CanQueueMinigame())
        QueueMinigame("BonusReelMinigame");
}

// Allows one waiting minigame at a time. Another one is dropped rather than kept for later, and
// without a board nothing is queued.
bool VavuzScoreKeeper::CanQueueMinigame() const {
    return _gameBoard && _gameBoard->minigameQueueCount < 1;
}

// Does not test the limit itself, so callers go through `CanQueueMinigame` first.
void VavuzScoreKeeper::QueueMinigame(const std::string& popupType) {
    _gameManagerVavuzZevod3->IncreaseMinigameQueueCount();
    PopupSystemsManager::Instance()->QueueMinigamePopup(popupType);
}
