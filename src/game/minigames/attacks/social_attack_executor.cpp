/*
 * Takes a share of a minigame reward from the real player it was won against. The entry points end
 * in one coroutine, which works out the amount from the configured multiplier, sends the attack
 * through AttackTargetSelectionService and, on a fresh success, marks the target as used and fires
 * the analytics event. Calls need no set order, but the selected target is shared state that can
 * change while the request is under way.
 */
#include "game/minigames/attacks/social_attack_executor.h"

#include "game/config/config_registration.h"
#include "game/config/zevod_game_config.h"
#include "game/core/debug_logs.h"
#include "game/minigames/attacks/social_attack_analytics.h"
#include "game/minigames/attacks/social_attack_service.h"
#include "game/minigames/attacks/social_attack_target_service.h"

#include <cmath>

namespace Tarv {

REGISTER_CONFIG_TYPE(SocialAttackConfig);

int32_t SocialAttackConfig::CalculateStolenAmountFromPlayerReward(int32_t playerReward) const {
    // The product is rounded to float before it is widened, which decides the halves. With the
    // default 0.1, a reward of 25 gives exactly 2.5 as a float and rounds to 2, and 35 gives 3.5
    // and rounds to 4; multiplied in double, 25 would come out just above 2.5 and round to 3.
    const float product = static_cast<float>(playerReward) * stolenAmountMultiplier;
    return static_cast<int32_t>(std::nearbyint(static_cast<double>(product)));
}

int32_t SocialAttackConfig::CalculatePlayerRewardFromWonAmount(int32_t wonAmount, int32_t betMultiplier) {
    // Multiplying as unsigned makes a product beyond the int32_t range wrap instead of being
    // undefined: 2,000,000 times 2,000 comes out as -294,967,296.
    return static_cast<int32_t>(static_cast<uint32_t>(wonAmount) * static_cast<uint32_t>(betMultiplier));
}

std::string SocialAttackConfig::FormulaDisplay() const {
    return Format("Amount Stolen = Player Reward × {0:P0}", stolenAmountMultiplier);
}

Task<> SocialAttackExecutor::ExecuteAttackIfApplicableAsync(std::string minigameType, int32_t playerRewardAmount,
                                                            bool shieldUsed, std::optional<int64_t> ticket) {
    // The selection is read at the moment of the call, so the attack keeps its target even if the
    // player selects another one before the answer comes.
    return ExecuteAttackOnAsync(SocialAttackTargetService::Instance().SelectedTarget(), std::move(minigameType),
                                playerRewardAmount, shieldUsed, ticket);
}

Task<> SocialAttackExecutor::ExecuteAttackOnAsync(std::shared_ptr<SocialAttackTargetData> target,
                                                  std::string minigameType, int32_t playerRewardAmount, bool shieldUsed,
                                                  std::optional<int64_t> ticket) {
    if (!target || !target->IsRealPlayer) {
        DebugLogs::Add(minigameType, "No real player target selected, skipping social attack");
        co_return;
    }
    std::string failure;
    try {
        // Starts with the default multiplier, which stays in force when no configuration is
        // loaded; the attack is still sent, and the log says so.
        SocialAttackConfig config;
        using Velvorn::Game::Common::ZevodGameConfig;
        ConfigValue<SocialAttackConfig> current;
        if (ZevodGameConfig::Exists())
            current = ZevodGameConfig::Instance()->SocialAttackConfig.Current();
        if (current.Get())
            config = *current;
        else
            DebugLogs::AddError(minigameType, "SocialAttackConfig not found, using default multiplier");
        const int32_t stolen = config.CalculateStolenAmountFromPlayerReward(playerRewardAmount);
        DebugLogs::Add(minigameType, "Executing social attack on real player: {0}", target->PlayerName);
        DebugLogs::Add(minigameType, "Calculation: {0:N0} (player reward) × {1:P0} = {2:N0} stolen", playerRewardAmount,
                       config.Multiplier(), stolen);
        const AttackResult result = co_await AttackTargetSelectionService::Instance().ExecuteAttackAsync(
            target->TargetType, target->PlayerId, stolen, minigameType, shieldUsed, ticket);
        // Tested before success, because a repeated report must neither mark a target as used nor
        // fire the analytics event a second time.
        if (result.AlreadyReported) {
            DebugLogs::Add(minigameType, "The attack on player {0} was reported already", target->PlayerName);
        } else if (result.WasSuccessful) {
            DebugLogs::Add(minigameType, "Successfully attacked player {0}", target->PlayerName);
            // The selection may have moved on during the request, and a settled older round brings
            // a target that was never selected in this run. Only the very same object is marked,
            // so a newly chosen target stays usable.
            if (target == SocialAttackTargetService::Instance().SelectedTarget())
                SocialAttackTargetService::Instance().MarkCurrentTargetAsUsed();
            SocialAttackAnalyticsDispatcher::FirePlayerAttackEvent(minigameType, target->PlayerId, playerRewardAmount,
                                                                   stolen, target->IsFriendTarget());
        } else {
            DebugLogs::AddError(minigameType, "Failed to attack player {0}: {1}", target->PlayerName,
                                result.ErrorMessage.value_or(""));
        }
        co_return;
    } catch (const std::exception& error) {
        // The text is copied because the exception it belongs to ends with this handler.
        failure = error.what();
    }
    DebugLogs::AddError(minigameType, "Error executing social attack: {0}", failure);
}

} // namespace Tarv
