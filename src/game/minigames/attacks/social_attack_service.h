#pragma once

#include "game/minigames/attacks/active_players_service.h"
#include "game/minigames/attacks/social_attack_records.h"

namespace Tarv {

/// Sends an attack on another player to the back end ("SocialAttackPlayer"), which checks it and tells the target.
class SocialAttackService : public Singleton<SocialAttackService> {
public:
    static constexpr const char* CloudFunction = "SocialAttackPlayer";
    /// Hands out the ticket that the attack at the end of a raid or heist spends.
    static constexpr const char* TicketFunction = "SocialAttackTicket";
    static constexpr const char* RetryPolicyKey = "CloudCode.SocialAttackPlayer";
    static constexpr const char* LogCategory = "SocialAttack";

    SocialAttackService();

    /// The cached active players that may be attacked: others who finished the first casino. Never fetches.
    std::vector<ActivePlayerData> GetAttackableTargets() const;
    /// Fails with std::invalid_argument for no target and std::logic_error for the player; a refusal of the back end
    /// is a failure result. `ticket` is the serial of the round's ticket (OpenTicketAsync), which the back end spends
    /// once; without one it spends the newest.
    Task<AttackResult> ExecuteAttackAsync(std::string targetPlayerId, int32_t coinsStolen, std::string featureType,
                                          bool shieldUsed, std::optional<int64_t> ticket = std::nullopt);
    /// Asks the back end for the ticket of the raid ("RaidMinigame") or heist ("VaultHeist") that opens now, at the bet
    /// it is played at; the back end lets one attack through for each. Gives the ticket's serial and how long it is
    /// good; none from a back end that numbers no tickets. Never fails: a refusal is logged, and the round plays on.
    Task<std::optional<AttackTicket>> OpenTicketAsync(std::string featureType, int32_t betMultiplier);
    /// Fails with std::logic_error when nobody can be attacked.
    Task<AttackResult> ExecuteRandomAttackAsync(int32_t coinsStolen, std::string featureType, bool shieldUsed,
                                                std::optional<int64_t> ticket = std::nullopt);

    static AttackResult ParseReply(const std::string& reply);
};

/// Lists the players of each kind of target and sends an attack down the path of its kind.
class AttackTargetSelectionService : public Singleton<AttackTargetSelectionService> {
public:
    static constexpr const char* LogCategory = "AttackTargetSelection";

    std::vector<AttackTargetInfo> GetAvailableTargets(AttackTargetType targetType) const;
    int32_t GetAvailableTargetCount(AttackTargetType targetType) const;
    /// Never fails: every error is a failure result.
    Task<AttackResult> ExecuteAttackAsync(AttackTargetType targetType, std::string specificTargetId,
                                          int32_t coinsStolen, std::string featureType, bool shieldUsed,
                                          std::optional<int64_t> ticket = std::nullopt);
};

} // namespace Tarv
