/*
 * Sends attacks to the back end and lists whom the player can attack. A caller that knows only the
 * kind of target goes through AttackTargetSelectionService, which picks the path and hands over to
 * SocialAttackService; that one builds the arguments, runs the cloud call under a retry policy and
 * parses the reply. Errors change form on the way: the lower service throws for a bad target, and
 * the selection service turns exceptions into failure results. The ticket from OpenTicketAsync is
 * fetched when a round opens and passed unchanged through each layer to the attack that ends it.
 */
#include "game/minigames/attacks/social_attack_service.h"

#include "game/account/player_account_data.h"
#include "game/core/debug_logs.h"
#include "game/minigames/attacks/revenge_attack_tracking_service.h"
#include "game/minigames/attacks/social_attack_target_service.h"
#include "game/online/service_retry_handler.h"
#include "game/social/friends_service.h"
#include "services/cloud/back_end.h"

namespace Tarv {

namespace {

/// One attempt: the call and the reading of its reply.
Task<AttackResult> CallAttack(Json arguments) {
    // Parsing belongs to the attempt, so a reply that is no object throws inside the retry
    // handler's call. A refusal by the back end comes back as an ordinary result instead.
    co_return SocialAttackService::ParseReply(
        co_await Services::Cloud().CallFunction(SocialAttackService::CloudFunction, std::move(arguments)));
}

} // namespace

SocialAttackService::SocialAttackService() {
    // Registered in the constructor so that the policy exists before either cloud call of this
    // singleton names its key; attacks and tickets share it.
    ServiceRetryHandler::Instance().RegisterStandardPolicy(RetryPolicyKey,
                                                           ServiceRetryHandler::RetryPolicyTemplate::NetworkService);
}

std::vector<ActivePlayerData> SocialAttackService::GetAttackableTargets() const {
    const ActivePlayersService& players = ActivePlayersService::Instance();
    if (!players.HasActivePlayers())
        return {};
    const std::string self = PlayerAccountData::Instance().PlayerId();
    std::vector<ActivePlayerData> attackable;
    // The active list may hold the player too, and ExecuteAttackAsync throws for that id, so it is
    // filtered out here.
    for (const ActivePlayerData& player : players.ActivePlayers())
        if (player.PlayerId != self && player.HasCompletedFTUE)
            attackable.push_back(player);
    return attackable;
}

AttackResult SocialAttackService::ParseReply(const std::string& reply) {
    const Json document = Json::Parse(reply);
    if (!document.IsObject())
        throw std::runtime_error("The reply is not an object");
    const Json* ok = document.Find("ok");
    // Only a boolean true counts as success: a missing "ok", a 1 or the text "true" all give a
    // failure result.
    if (!ok || !ok->IsBool() || !ok->AsBool())
        return AttackResult::CreateFailure("Unknown error from cloud code");
    const auto countOf = [&](std::string_view name) {
        const Json* value = document.Find(name);
        // A count that is absent or not a number reads as 0 and leaves the attack successful. The
        // explicit int32_t keeps both returns of the lambda the same type.
        if (!value || !value->IsNumber())
            return int32_t{0};
        // An integer of 3000000000 is held at 2147483647, and a fraction such as 12.9 is cut to
        // 12.
        return static_cast<int32_t>(
            std::clamp<int64_t>(value->IsInteger() ? value->AsInt() : int64_t(value->AsDouble()),
                                std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    AttackResult result = AttackResult::CreateSuccess(countOf("newCount"), countOf("coinsStolen"));
    const Json* repeated = document.Find("alreadyReported");
    result.AlreadyReported = repeated && repeated->IsBool() && repeated->AsBool();
    return result;
}

Task<AttackResult> SocialAttackService::ExecuteAttackAsync(std::string targetPlayerId, int32_t coinsStolen,
                                                           std::string featureType, bool shieldUsed,
                                                           std::optional<int64_t> ticket) {
    // Both target checks stand before the try, so they reach the awaiting caller as exceptions;
    // whatever fails after them becomes a failure result.
    if (targetPlayerId.empty())
        throw std::invalid_argument("Target player ID cannot be null or empty (targetPlayerId)");
    if (targetPlayerId == PlayerAccountData::Instance().PlayerId())
        throw std::logic_error("Cannot attack yourself");
    std::string failure;
    try {
        Json arguments =
            Json::Object{{"targetId", targetPlayerId}, {"featureType", featureType}, {"shieldUsed", shieldUsed}};
        // The amount is sent only when something was taken; for 0 or less the field is left out.
        if (coinsStolen > 0)
            arguments["coinsStolen"] = coinsStolen;
        if (ticket)
            arguments["ticket"] = *ticket;
        // The lambda keeps its own copy of the arguments and gives each attempt a fresh one, so a
        // repeated call carries the same ticket as the first. That lets the back end recognise an
        // attack it already took and answer with "alreadyReported".
        const AttackResult result = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            RetryPolicyKey, [arguments] { return CallAttack(arguments); });
        // Tested before success because a repeated report is also marked successful; in the other
        // order it would be logged as a new theft.
        if (result.AlreadyReported)
            DebugLogs::Add(LogCategory, "The attack on player {0} via {1} was reported already", targetPlayerId,
                           featureType);
        else if (result.WasSuccessful) {
            if (coinsStolen < 1)
                DebugLogs::Add(LogCategory, "Successfully attacked player {0} via {1}", targetPlayerId, featureType);
            else
                DebugLogs::Add(LogCategory, "Successfully attacked player {0} via {1} and stole {2:N0} coins",
                               targetPlayerId, featureType, coinsStolen);
        }
        co_return result;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DebugLogs::AddError(LogCategory, "Attack failed: {0}", failure);
    co_return AttackResult::CreateFailure(failure);
}

Task<std::optional<AttackTicket>> SocialAttackService::OpenTicketAsync(std::string featureType, int32_t betMultiplier) {
    std::string failure;
    try {
        const Json arguments = Json::Object{{"featureType", featureType}, {"betMultiplier", betMultiplier}};
        // Unlike an attack, the retried call returns the raw text and parsing follows it, so an
        // unreadable reply isn't asked for again but ends in the catch below.
        const std::string reply = co_await ServiceRetryHandler::Instance().ExecuteWithRetry(
            RetryPolicyKey, [arguments] { return Services::Cloud().CallFunction(TicketFunction, arguments); });
        // A back end from before the serials gives none: the attack then spends the newest ticket.
        const Json document = Json::Parse(reply);
        const Json* serial = document.IsObject() ? document.Find("ticket") : nullptr;
        // Serials start at 1. Anything else, such as 0 or a text, means no ticket and is no error,
        // so no warning is logged.
        if (!serial || !serial->IsInteger() || serial->AsInt() < 1)
            co_return std::nullopt;
        const Json* lasts = document.Find("expiresIn");
        // A missing, non-integer or negative lifetime becomes 0, the value for "not stated": an
        // "expiresIn" of -5 gives 0, one of 600 stays 600.
        co_return AttackTicket{.Serial = serial->AsInt(),
                               .GoodForSeconds =
                                   lasts && lasts->IsInteger() ? std::max<int64_t>(lasts->AsInt(), 0) : 0};
    } catch (const std::exception& error) {
        failure = error.what();
    }
    DebugLogs::AddWarning(LogCategory, "No attack ticket for the {0}: {1}", featureType, failure);
    co_return std::nullopt;
}

Task<AttackResult> SocialAttackService::ExecuteRandomAttackAsync(int32_t coinsStolen, std::string featureType,
                                                                 bool shieldUsed, std::optional<int64_t> ticket) {
    // GetAttackableTargets reads only the cache, so an empty one is filled first. A cache that
    // holds players, none of them attackable, isn't fetched again and leads to the throw below.
    if (!ActivePlayersService::Instance().HasActivePlayers())
        co_await ActivePlayersService::Instance().FetchActivePlayersAsync(true);
    const std::vector<ActivePlayerData> attackable = GetAttackableTargets();
    if (attackable.empty())
        throw std::logic_error("No attackable players available");
    // The reference points into the local list, which lives in the coroutine until the awaited
    // attack ends. The pick is from all attackable players, including those GetAvailableTargets
    // leaves out as used.
    const ActivePlayerData& target = attackable.at(static_cast<size_t>(Random::Range(0, std::ssize(attackable))));
    co_return co_await ExecuteAttackAsync(target.PlayerId, coinsStolen, std::move(featureType), shieldUsed, ticket);
}

std::vector<AttackTargetInfo> AttackTargetSelectionService::GetAvailableTargets(AttackTargetType targetType) const {
    std::vector<AttackTargetInfo> targets;
    switch (targetType) {
    case AttackTargetType::Random: {
        // Only random targets are checked against the used ids; friends and revenge targets are
        // listed in full.
        const std::vector<std::string> used = SocialAttackTargetService::Instance().GetUsedTargetIds();
        for (const ActivePlayerData& player : SocialAttackService::Instance().GetAttackableTargets())
            if (std::ranges::find(used, player.PlayerId) == used.end())
                targets.push_back({.PlayerId = player.PlayerId,
                                   .PlayerName = player.PlayerName,
                                   .TargetType = AttackTargetType::Random,
                                   .AvatarUrl = player.ProfileImageUrl,
                                   .AvatarFilename = player.AvatarFilename});
        break;
    }
    case AttackTargetType::Friend:
        for (const FriendData& friendData : FriendsRequestsService::GetFriendsData())
            targets.push_back({.PlayerId = friendData.PlayerId,
                               .PlayerName = friendData.PlayerName,
                               .TargetType = AttackTargetType::Friend});
        break;
    case AttackTargetType::Revenge:
        for (const RevengeTargetData& revenge : RevengeAttackTrackingService::Instance().GetRevengeTargets())
            targets.push_back({.PlayerId = revenge.PlayerId,
                               .PlayerName = revenge.PlayerName,
                               .TargetType = AttackTargetType::Revenge,
                               .LastAttackTime = revenge.LastAttackTime});
        break;
    }
    return targets;
}

int32_t AttackTargetSelectionService::GetAvailableTargetCount(AttackTargetType targetType) const {
    switch (targetType) {
    // Random targets pass two filters, so the list has to be built to be counted. The other kinds
    // map one to one from their source, whose size is enough.
    case AttackTargetType::Random: return static_cast<int32_t>(GetAvailableTargets(targetType).size());
    case AttackTargetType::Friend: return static_cast<int32_t>(FriendsRequestsService::GetFriendsData().size());
    case AttackTargetType::Revenge:
        return static_cast<int32_t>(RevengeAttackTrackingService::Instance().GetRevengeTargets().size());
    }
    return 0;
}

Task<AttackResult> AttackTargetSelectionService::ExecuteAttackAsync(AttackTargetType targetType,
                                                                    std::string specificTargetId, int32_t coinsStolen,
                                                                    std::string featureType, bool shieldUsed,
                                                                    std::optional<int64_t> ticket) {
    SocialAttackService& attacks = SocialAttackService::Instance();
    std::string failure;
    try {
        switch (targetType) {
        case AttackTargetType::Revenge: {
            const AttackResult result =
                co_await attacks.ExecuteAttackAsync(specificTargetId, coinsStolen, featureType, shieldUsed, ticket);
            // The entry goes only after a success, so a refused or failed revenge can be tried
            // again. An attack reported already counts as a success and removes it too.
            if (result.WasSuccessful)
                RevengeAttackTrackingService::Instance().RemoveRevengeTarget(specificTargetId);
            DebugLogs::Add(LogCategory, "Executed revenge attack on {0}", specificTargetId);
            co_return result;
        }
        case AttackTargetType::Friend: {
            const AttackResult result =
                co_await attacks.ExecuteAttackAsync(specificTargetId, coinsStolen, featureType, shieldUsed, ticket);
            DebugLogs::Add(LogCategory, "Executed friend attack on {0}", specificTargetId);
            co_return result;
        }
        case AttackTargetType::Random: {
            // No id means that the service picks the player. For a friend or a revenge an empty id
            // makes the service throw, which ends as a failure result here.
            if (specificTargetId.empty()) {
                const AttackResult result =
                    co_await attacks.ExecuteRandomAttackAsync(coinsStolen, featureType, shieldUsed, ticket);
                DebugLogs::Add(LogCategory, "Executed random attack");
                co_return result;
            }
            const AttackResult result =
                co_await attacks.ExecuteAttackAsync(specificTargetId, coinsStolen, featureType, shieldUsed, ticket);
            DebugLogs::Add(LogCategory, "Executed specific random attack on {0}", specificTargetId);
            co_return result;
        }
        }
        // Reached only by a value outside the three enumerators, since each case returns.
        co_return AttackResult::CreateFailure("Invalid attack target type");
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // Logs what was thrown, such as a bad target or an empty random list. Failed cloud calls were
    // already logged and turned into results by SocialAttackService, so they don't pass here.
    DebugLogs::AddError(LogCategory, "Attack execution failed: {0}", failure);
    co_return AttackResult::CreateFailure(failure);
}

} // namespace Tarv
