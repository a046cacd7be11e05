/*
 * Remembers who attacked the player, newest first and once per attacker, as a JSON list in the
 * account data. Adding, removing and reading go through Targets(), which loads the list on first
 * use and again when the player id changes. Changes are made in that cached list, and Save() then
 * writes all of it back.
 */
#include "game/minigames/attacks/revenge_attack_tracking_service.h"

#include "game/account/player_account_data.h"
#include "game/core/date_values.h"
#include "game/core/debug_logs.h"
#include "game/minigames/attacks/social_attack_message.h"

namespace Tarv {

std::string RevengeTargetData::GetTimeAgoText() const {
    return TimeAgoFormatter::FormatTimeAgo(LastAttackTime);
}

// Returns the cache itself, so edits through the reference change the shared list. The cache
// belongs to one player: if owner is "A" and the current id is "B", the list is read afresh.
std::vector<RevengeTargetData>& RevengeAttackTrackingService::Targets() {
    const std::string player = PlayerAccountData::Exists() ? PlayerAccountData::Instance().PlayerId() : "";
    if (cachedRevengeTargets && owner == player)
        return *cachedRevengeTargets;
    owner = player;
    // Comes before the try so that the optional holds a vector even if loading throws; it also
    // discards the previous player's entries.
    cachedRevengeTargets.emplace();
    try {
        const Json list = Json::Parse(PlayerAccountData::Instance().TryGetString(PropertyKey, "[]"));
        if (!list.IsNull())
            for (const Json& item : list.AsArray()) {
                RevengeTargetData target;
                // A missing or null value leaves the field at its default instead of failing the
                // whole list.
                if (const Json* value = item.Find("PlayerId"); value && !value->IsNull())
                    target.PlayerId = value->AsString();
                if (const Json* value = item.Find("PlayerName"); value && !value->IsNull())
                    target.PlayerName = value->AsString();
                if (const Json* value = item.Find("LastAttackTime"))
                    target.LastAttackTime = value->AsInt();
                if (const Json* value = item.Find("AttackerSnapshot"); value && !value->IsNull())
                    target.AttackerSnapshot = value->AsObject();
                cachedRevengeTargets->push_back(std::move(target));
            }
        DebugLogs::Add(LogCategory, "Loaded {0} revenge targets from player data", cachedRevengeTargets->size());
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogCategory, "Failed to load revenge targets: {0}", error.what());
        // Makes loading all or nothing: if the third entry throws, the two already read are
        // dropped as well.
        cachedRevengeTargets->clear();
    }
    return *cachedRevengeTargets;
}

// Needs a filled cache, since it dereferences the optional unchecked; call Targets() first, as
// both callers do. A failed write is logged and not passed on, so the change stays in memory.
void RevengeAttackTrackingService::Save() {
    try {
        Json::Array list;
        for (const RevengeTargetData& target : *cachedRevengeTargets)
            list.emplace_back(Json::Object{{"PlayerId", target.PlayerId},
                                           {"PlayerName", target.PlayerName},
                                           {"LastAttackTime", target.LastAttackTime},
                                           {"AttackerSnapshot", target.AttackerSnapshot}});
        PlayerAccountData::Instance().SetString(PropertyKey, Json(std::move(list)).Dump());
        DebugLogs::Add(LogCategory, "Saved {0} revenge targets to player data", cachedRevengeTargets->size());
    } catch (const std::exception& error) {
        DebugLogs::AddError(LogCategory, "Failed to save revenge targets: {0}", error.what());
    }
}

void RevengeAttackTrackingService::AddRevengeTarget(const std::shared_ptr<SocialAttackMessage>& attackMessage) {
    if (!attackMessage)
        return;
    auto& targets = Targets();
    RevengeTargetData entry{.PlayerId = attackMessage->AttackerId,
                            .PlayerName = attackMessage->AttackerName,
                            .LastAttackTime = attackMessage->Timestamp,
                            .AttackerSnapshot = attackMessage->AttackerSnapshot};
    // Removing the old entry first keeps attackers unique and moves a repeat to the front: [B, A]
    // attacked by A becomes [A, B]. In a full list a repeat therefore pushes nobody out.
    std::erase_if(targets, [&](const RevengeTargetData& target) { return target.PlayerId == entry.PlayerId; });
    targets.insert(targets.begin(), entry);
    // New entries go in at the front, so this cuts from the end, where the attackers recorded
    // longest ago are.
    if (std::ssize(targets) > MaxRevengeTargets)
        targets.resize(MaxRevengeTargets);
    Save();
    DebugLogs::Add(LogCategory, "Added revenge target: {0} ({1})", entry.PlayerName, entry.PlayerId);
}

void RevengeAttackTrackingService::RemoveRevengeTarget(const std::string& playerId) {
    auto& targets = Targets();
    const auto found = std::ranges::find(targets, playerId, &RevengeTargetData::PlayerId);
    if (found == targets.end())
        return;
    // Copied because erase invalidates the iterator and the log line still needs the name and id.
    const RevengeTargetData removed = *found;
    targets.erase(found);
    Save();
    DebugLogs::Add(LogCategory, "Removed revenge target: {0} ({1})", removed.PlayerName, removed.PlayerId);
}

// Returns a copy, so callers can keep or change it without touching the cached list.
std::vector<RevengeTargetData> RevengeAttackTrackingService::GetRevengeTargets() {
    return Targets();
}

} // namespace Tarv
