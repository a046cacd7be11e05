#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// The list an attack target came from.
ENUM(AttackTargetType, Random = 0, Friend = 1, Revenge = 2);

/// A player who may be attacked, as the target lists give them.
struct AttackTargetInfo {
    std::string PlayerId;
    std::string PlayerName;
    AttackTargetType TargetType = AttackTargetType::Random;
    int64_t LastAttackTime = 0; ///< Unix seconds of their last attack on this player; revenge targets only.
    std::string AvatarUrl;      ///< Random targets only.
    std::string AvatarFilename; ///< Random targets only.
};

/// What the back end handed out for the attack at the end of a raid or a heist, which it lets through once.
struct AttackTicket {
    int64_t Serial = 0;
    /// How many seconds from its answer the back end takes the ticket; 0 where it does not say.
    int64_t GoodForSeconds = 0;
};

/// What one attack call came to.
struct AttackResult {
    bool WasSuccessful = false;
    int32_t AttackCount = 0; ///< The count the back end reported; 0 on failure.
    int32_t CoinsStolen = 0; ///< 0 on failure.
    std::optional<std::string> ErrorMessage;
    /// The back end had taken the round's attack already, from an earlier report of it: it took nothing again.
    bool AlreadyReported = false;

    static AttackResult CreateSuccess(int32_t attackCount, int32_t coinsStolen) {
        return {.WasSuccessful = true, .AttackCount = attackCount, .CoinsStolen = coinsStolen};
    }
    static AttackResult CreateFailure(std::string errorMessage) {
        return {.WasSuccessful = false, .ErrorMessage = std::move(errorMessage)};
    }
};

} // namespace Tarv
