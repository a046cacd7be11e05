#pragma once

#include "game/core/gameplay_forward.h"
#include "game/core/prelude.h"

namespace Velvorn::Game::Common {

/// What a group of slot machines can land on. The values are stored, so their order is fixed.
ENUM(PayoutNames, None, Coins, Pigs, Bonus, CardMatchingMinigame, Shields, AttackMinigame, EventSlotsCollect,
     MovesCurrency, BonusReel, RaidMinigame, ShieldProtection, Bombarda, ColorEliminatorBoostPayoutActive,
     NearMissAttackMinigame, NearMissCasinoCashout, NearMissBonusReel, NearMissCardMatchingMinigame, BlueGem, PurpleGem,
     RedGem, GreenGem);

/// What a payout asks its round to do besides paying coins.
ENUM(PayoutEvents, None, ShouldQueueCardMinigame, ShouldQueueAttackMinigame, ShouldAddShield, MovesCurrency,
     ShouldQueueRaidMinigame, ShouldQueueBonusReelMinigame);

/// The situation on the board, which selects a set of odds.
ENUM(PayoutGameState, Tutorial, Normal, FreeSpin, DoubleColorEliminatorBoostActive, ColorEliminatorBoost);

namespace PayoutNamesExtensions {
inline std::string ToDisplayString(PayoutNames outcome) {
    return EnumName(outcome);
}
} // namespace PayoutNamesExtensions

/// Stored data may hold any integer.
constexpr bool IsDefinedOutcome(PayoutNames outcome) {
    return outcome >= PayoutNames::None && outcome <= PayoutNames::GreenGem;
}

/// All reels but the last land on the prize.
constexpr bool isNearMissPayoutType(PayoutNames outcome) {
    return outcome >= PayoutNames::NearMissAttackMinigame && outcome <= PayoutNames::NearMissCardMatchingMinigame;
}

/// The last reels spin on to build suspense.
constexpr bool ShouldUseDelayedSpins(PayoutNames outcome) {
    using enum PayoutNames;
    return outcome == AttackMinigame || outcome == CardMatchingMinigame || outcome == Bonus;
}

/// The machines shake and grow while they spin.
constexpr bool isBonusOrNearMissPayoutType(PayoutNames outcome) {
    using enum PayoutNames;
    return ShouldUseDelayedSpins(outcome) || outcome == BonusReel || outcome == RaidMinigame ||
           isNearMissPayoutType(outcome);
}

/// Nothing to celebrate: the machines leave as soon as they have paid.
constexpr bool isNormalPayoutType(PayoutNames outcome) {
    using enum PayoutNames;
    return outcome == None || outcome == Coins || outcome == Pigs || outcome == Shields ||
           outcome == EventSlotsCollect || isNearMissPayoutType(outcome);
}

/// The follow-up that goes with an outcome.
constexpr PayoutEvents FollowUpOf(PayoutNames outcome) {
    switch (outcome) {
    case PayoutNames::CardMatchingMinigame: return PayoutEvents::ShouldQueueCardMinigame;
    case PayoutNames::Shields: return PayoutEvents::ShouldAddShield;
    case PayoutNames::AttackMinigame: return PayoutEvents::ShouldQueueAttackMinigame;
    case PayoutNames::MovesCurrency: return PayoutEvents::MovesCurrency;
    case PayoutNames::BonusReel: return PayoutEvents::ShouldQueueBonusReelMinigame;
    case PayoutNames::RaidMinigame: return PayoutEvents::ShouldQueueRaidMinigame;
    default: return PayoutEvents::None;
    }
}

/// The kind of popup that a follow-up queues (PopupSystemsManager::QueueMinigamePopup); empty for one that queues none.
constexpr std::string_view MinigameQueuedBy(PayoutEvents event) {
    switch (event) {
    case PayoutEvents::ShouldQueueCardMinigame: return "CardMinigame";
    case PayoutEvents::ShouldQueueAttackMinigame: return "AttackMinigame";
    case PayoutEvents::ShouldQueueRaidMinigame: return "RaidMinigame";
    case PayoutEvents::ShouldQueueBonusReelMinigame: return "BonusReelMinigame";
    default: return {};
    }
}

} // namespace Velvorn::Game::Common
