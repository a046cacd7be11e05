/*
 * Runs the bonus part of a payout round as a chain of stages. Each stage adds machines to the
 * board, draws one outcome that all machines of the round spin for, pays its coins, and decides
 * whether another stage follows. A BonusStage carries the round number, the extra sets and the
 * machines that the next lasers start from. The board may be gone when the coroutine resumes from
 * a wait, so it is tested before its next use. The turn is ended once, after the last stage.
 */
#include "game/account/player_account_data.h"
#include "game/board/board_scene.h"
#include "game/board/game_board.h"
#include "game/board/spawning/spawn_tiles_game_board_helper.h"
#include "game/config/core_game_config.h"
#include "game/config/feature_toggles.h"
#include "game/slots/pooled_objects.h"
#include "game/slots/rounds/payout_round.h"
#include "game/slots/slot_reel_helper.h"
#include "game/specials/projectiles.h"

namespace Velvorn::Game::Common {

namespace {

using namespace Tarv::BQY;

constexpr int LongestSet = 9;
/// A stage that starts with more bonus rounds than this is the last.
constexpr int MostRoundsToChain = 2;
constexpr int RoundsForTopSpeed = 4;
constexpr float TopProcessingSpeed = 0.02f;
/// Every machine of a stage is worth what it would be in a match of this size.
constexpr int StageValueTileCount = 3;

// Seconds at game speed 1.
constexpr float LaserSeconds = 0.7f;
constexpr float PauseBeforeReroll = 0.25f;
constexpr float PauseBeforeBonusReroll = 0.75f;

Wait AtGameSpeed(float seconds) {
    return Seconds(seconds / BoardScene::GameSpeed());
}

void FireLaser(Vector3 from, Vector3 to) {
    const Vector3 way = to - from;
    // The angle is taken from straight up: a target directly above gives 0 degrees and one to the
    // right gives -90. Points that nearly coincide have no direction, so the laser stays
    // unrotated.
    const float degrees = Length(way) < 1e-5f ? 0 : std::atan2(way.y, way.x) * RadiansToDegrees - 90;
    if (const auto laser = SpawnPooled<Projectile>("SlotMachineBonusLasers", from, FromEuler({0, 0, degrees})))
        laser->targetPosition = to;
}

// Holds for one match beyond the scripted rows: with 5 rows, counts up to 6 qualify. The
// ftue-complete flag ends it at once.
bool IsInScriptedFirstMatches() {
    const Tarv::PlayerAccountData& account = Tarv::PlayerAccountData::Instance();
    const int scriptedMatches = Count(CurrentFirstMatchesPayouts(FirstMatchesTable::Primary).payoutMappings);
    return !account.GetBool("ftue-complete") && account.GetPlayerInputMatchesCount() <= scriptedMatches + 1;
}

bool IsCardMinigameEnabled() {
    return Tarv::CoreGameConfig::Instance()->FeatureToggles.Current()->IsEnabled(GameFeatureToggles::Minigame1Toggle);
}

} // namespace

Routine PayoutRound::ProcessBonusRoundSlotReels() {
    const int setLength = std::min(Count(request.machines), LongestSet);
    // Integer division: 1 machine gives 0 sets, 2 give 1, and 3 or more give 2. Each later stage
    // adds one set, so a round of 3 machines asks for 2, then 3, then 4.
    const int baseSets = std::min(2 * setLength / 3, 2);

    for (BonusStage stage{.bonusRounds = result.BonusRoundsAcquired};;) {
        // More machines join the round.
        AdjustSlotMachineProcessingSpeedForBonus(stage.bonusRounds);
        const SlotReelHelper::PlacedMachines placed =
            SlotReelHelper::ExplodeTilesSpawnSlots(*board, setLength, baseSets + stage.additionalSets, true);
        FireLaserProjectilesIfNeeded(stage, placed.middleTiles);
        co_await NextFrame();
        co_await AtGameSpeed(LaserSeconds);
        if (!board)
            co_return;
        // Must come before InitialSpin, which takes the machines from this list; otherwise the new
        // ones would not spin.
        machines.insert(machines.end(), placed.tiles.begin(), placed.tiles.end());

        // All of them spin for one new outcome.
        ReelScheduling::Spin spin = InitialSpin();
        // InitialSpin passes on the tile count alone, so the shape flags are put back here. The
        // count is that of the original machines, not of the grown list.
        spin.tileState = tileState;
        spin.tileState.TileCount = Count(request.machines);
        spin.bonusRounds = stage.bonusRounds;
        ReelHelper::TileState drawnFor = spin.tileState;
        // Placements that failed raise the size that is drawn for: 3 original machines and 2
        // failures are drawn as 5 tiles. The spin itself keeps 3.
        drawnFor.TileCount += placed.unsuccessfulPlacements;
        const PayoutNames outcome = spin.outcome = ReelHelper::CalcPayout(board, drawnFor, stage.bonusRounds).first;
        bool announcesBonus = outcome == PayoutNames::Bonus && CanSpawnMoreBonusSlots();
        spin.useRandomSymbols = outcome == PayoutNames::None;
        // ApplyMinigameEffects has side effects and must stay on the left; on the right, a true
        // ShouldUseDelayedSpins would keep it from running.
        spin.useDelayedSpins = ApplyMinigameEffects(outcome) || ShouldUseDelayedSpins(outcome);
        co_await AtGameSpeed(outcome == PayoutNames::Bonus ? PauseBeforeBonusReroll : PauseBeforeReroll);
        co_await ReelScheduling::RerollAllBonusSlotMachines(spin);

        // They pay, and another bonus makes another stage.
        if (const int coins = CalculateBonusPayoutToPlayer(outcome)) {
            VavuzScoreKeeper::onBonusStageCoins.Invoke(coins);
            co_await keeper.SpawnAndWaitForCoinDoober(coins);
        }
        if (!board)
            co_return;
        // announcesBonus goes in by reference and may come back changed, so it is acted on only
        // after this call.
        const bool chains = DecideIfSpawnMoreBonusSlots(stage.bonusRounds, outcome, announcesBonus);
        LaunchRewards(outcome, placed.tiles, nullptr);
        if (announcesBonus)
            AnnounceBonusReel(BoardCenter());
        if (!chains)
            break;
        stage = {stage.bonusRounds + 1, stage.additionalSets + 1, placed.middleTiles};
    }
    // No wait lies between the last board test and this call, which needs the board.
    ExplodeAllBonusSlotMachinesOnEnd(PayoutNames::Bonus);
}

void PayoutRound::AdjustSlotMachineProcessingSpeedForBonus(int bonusRounds) {
    if (bonusRounds >= RoundsForTopSpeed)
        keeper.slotMachineProcessingSpeedMultiplier = TopProcessingSpeed;
}

/// In the first stage all lasers start from the round's middle machine; later, one from each machine that came last.
void PayoutRound::FireLaserProjectilesIfNeeded(const BonusStage& stage, const SlotMachineList& targets) const {
    if (stage.additionalSets == 0 && request.middleMachine) {
        TileList handled;
        for (const auto& target : targets)
            board->_spawnTilesGameBoardHelper->SpawnProjectileForTile(target, request.middleMachine->transform,
                                                                      handled);
    }
    // Pairs the machines by their place in the lists and stops at the shorter one: 3 sources and 2
    // targets fire 2 lasers. The first stage has no sources, so nothing happens here then.
    for (size_t index = 0; index < std::min(targets.size(), stage.previousMachines.size()); ++index) {
        if (const auto source = stage.previousMachines[index])
            FireLaser(source->transform->Position(), targets[index]->transform->Position());
    }
}

// Starts the follow-up of an outcome that leads to a minigame and tells whether it did. Bonus is
// not among them, because the stage loop handles it; card matching counts only with its toggle on.
bool PayoutRound::ApplyMinigameEffects(PayoutNames outcome) {
    using enum PayoutNames;
    const bool isMinigame = outcome == AttackMinigame || outcome == BonusReel || outcome == RaidMinigame ||
                            (outcome == CardMatchingMinigame && IsCardMinigameEnabled());
    if (isMinigame)
        keeper.HandlePayoutEvents({.PayoutEvent = FollowUpOf(outcome)});
    return isMinigame;
}

// None is worth one amount for the whole group, looked up by machine count. Any other outcome pays
// per machine: bet 2, 8 machines and a 3-tile value of 10 give 160.
int PayoutRound::CalculateBonusPayoutToPlayer(PayoutNames outcome) const {
    const PayoutTableSlotReels& values = CurrentCoinValues();
    if (outcome == PayoutNames::None)
        return MultiplyCoins({keeper.betMultiplier, values.GetPayoutCoins(Count(machines), outcome)});
    return MultiplyCoins({keeper.betMultiplier, Count(machines), values.GetPayoutCoins(StageValueTileCount, outcome)});
}

bool PayoutRound::CanSpawnMoreBonusSlots() const {
    return board->minigameQueueCount == 0 || board->IsInputLockedForState(InputLockState::InFreeSequence);
}

// The scripted matches are tested first, so they end the chain without the logo. At the limit
// announcesBonus keeps the caller's value: a Bonus drawn there can still be announced but starts
// no stage.
bool PayoutRound::DecideIfSpawnMoreBonusSlots(int bonusRounds, PayoutNames outcome, bool& announcesBonus) const {
    if (IsInScriptedFirstMatches())
        return announcesBonus = false;
    if (bonusRounds > MostRoundsToChain) {
        SpawnPooled("MaxBonusReelsReachedLogo_Brisquay", BoardCenter());
        return false;
    }
    return announcesBonus = outcome == PayoutNames::Bonus && CanSpawnMoreBonusSlots();
}

} // namespace Velvorn::Game::Common
