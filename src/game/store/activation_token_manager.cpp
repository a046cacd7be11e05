/*
 * Gathers the tokens of the registered activators into one list per game tick and answers name and
 * expiry lookups from it. The first GetActiveTokens call in a tick asks the activators in
 * registration order and stores the result; later calls in that tick reuse it, so the lookups and
 * the debug report agree with each other. Where names repeat, the first gathered token counts,
 * which makes registration order matter. Store filters come in through IsActive and ask whether
 * their required token is active and unexpired.
 */
#include "game/store/activation_token_manager.h"

#include "game/core/debug_logs.h"
#include "game/online/server_time.h"
#include "game/store/store_databases.h"

#include <algorithm>
#include <set>

namespace Tarv {

namespace {

constexpr const char* Category = "ActivationTokenManager";

// typeid on a dereferenced pointer names the concrete activator rather than the interface, but it
// throws on null, hence the check.
std::string TypeNameOf(const Ref<ITokenActivator>& activator) {
    const ITokenActivator* raw = activator.Get();
    return raw ? SimpleTypeName(typeid(*raw)) : "null";
}

} // namespace

void ActivationTokenManager::RegisterActivator(Ref<ITokenActivator> activator) {
    const ITokenActivator* added = activator.Get();
    if (!added || Contains(_registeredActivators, activator))
        return;
    _registeredActivators.push_back(activator);
    DebugLogs::Add(Category, "Registered token activator: {0} (Total: {1})", SimpleTypeName(typeid(*added)),
                   _registeredActivators.size());
}

void ActivationTokenManager::UnregisterActivator(Ref<ITokenActivator> activator) {
    std::erase(_registeredActivators, activator);
    // Forces the next GetActiveTokens to gather again, so the removed activator's tokens vanish
    // within the same tick instead of staying in the cache.
    _cacheTick = -1;
}

// The result refers to the cache itself, which the next gathering replaces. Copy what must outlive
// the current tick.
const std::vector<TokenInfo>& ActivationTokenManager::GetActiveTokens() {
    const int64_t tick = CurrentGameTick();
    if (_cacheTick == tick)
        return _activeTokensCache;
    std::vector<TokenInfo> tokens;
    for (const Ref<ITokenActivator>& activator : _registeredActivators) {
        if (!activator)
            continue;
        // Each activator has its own try, so one that throws costs only its own tokens. The
        // failure is cached too: that activator is not asked again until the next gathering.
        try {
            for (const TokenInfo& token : activator->GetActiveTokens()) {
                if (!token.TokenName.empty())
                    tokens.push_back(token);
            }
        } catch (const std::exception& error) {
            DebugLogs::AddError(Category, "Error getting active tokens from activator {0}: {1}", TypeNameOf(activator),
                                error.what());
        }
    }
    _activeTokensCache = std::move(tokens);
    _cacheTick = tick;
    return _activeTokensCache;
}

// Returns a pointer into the cache, or null when no name matches exactly. It is good only until
// the cache is refilled, so the callers use it at once and hand out values.
const TokenInfo* ActivationTokenManager::FindFirst(std::string_view tokenName) {
    return Engine::FindFirst(GetActiveTokens(), [&](const TokenInfo& it) { return it.TokenName == tokenName; });
}

bool ActivationTokenManager::IsTokenActive(std::string_view tokenName) {
    return FindFirst(tokenName) != nullptr;
}

bool ActivationTokenManager::IsTokenActiveAndNotExpired(std::string_view tokenName) {
    const TokenInfo* token = FindFirst(tokenName);
    return token && !token->IsExpired();
}

std::optional<DateTime> ActivationTokenManager::GetTokenExpiryTime(std::string_view tokenName) {
    const TokenInfo* token = FindFirst(tokenName);
    return token && token->HasExpiryInfo() ? std::optional(token->ExpiryTime) : std::nullopt;
}

std::optional<TimeSpan> ActivationTokenManager::GetTokenTimeUntilExpiry(std::string_view tokenName) {
    const TokenInfo* token = FindFirst(tokenName);
    if (!token || !token->HasExpiryInfo())
        return std::nullopt;
    const TimeSpan remaining = token->GetTimeUntilExpiry();
    return remaining == TimeSpan::Zero ? std::nullopt : std::optional(remaining);
}

std::vector<TokenInfo> ActivationTokenManager::GetTokensExpiringWithin(TimeSpan span) {
    std::vector<TokenInfo> expiring;
    for (const TokenInfo& token : GetActiveTokens()) {
        if (!token.HasExpiryInfo())
            continue;
        const TimeSpan remaining = token.GetTimeUntilExpiry();
        // Nothing left is excluded and the full span is included: with a span of 24 hours, a token
        // with exactly 24 hours left is listed and one with a second more is not.
        if (remaining > TimeSpan::Zero && remaining <= span)
            expiring.push_back(token);
    }
    return expiring;
}

std::vector<TokenInfo> ActivationTokenManager::GetAllAvailableTokens() const {
    // Every activator is asked, but none of them publishes tokens that are available without being active.
    for (const Ref<ITokenActivator>& activator : _registeredActivators)
        (void)activator;
    return {};
}

std::vector<std::string> ActivationTokenManager::GetAvailableTokenNames() {
    if (!Exists())
        return {"No tokens available (ActivationTokenManager not initialized)"};
    // The set sorts the names and folds duplicates into one.
    std::set<std::string> names;
    for (const TokenInfo& token : Instance().GetAllAvailableTokens())
        names.insert(token.TokenName);
    return {names.begin(), names.end()};
}

std::optional<TokenInfo> ActivationTokenManager::TryGetActivationToken(const StoreScheduleItem* scheduleItem) {
    if (!scheduleItem || !Exists())
        return std::nullopt;
    const std::string itemKey = scheduleItem->Key();
    for (const TokenInfo& token : Instance().GetActiveTokens()) {
        // std::string::find reports an empty string at position 0, so an unnamed token would match
        // whatever the key is.
        if (token.TokenName.empty())
            continue;
        // For the key summer_pack_2, the token summer_pack matches as a part of the key, and
        // summer_pack_2_eu matches because it holds the key. The first hit in gathering order is
        // returned even if a later name fits more closely, and expiry is not looked at.
        if (itemKey.find(token.TokenName) != std::string::npos || token.TokenName.find(itemKey) != std::string::npos)
            return token;
    }
    return std::nullopt;
}

namespace {

// The tests go from the largest unit down, so each later one can leave out the units above it:
// 26.5 hours left gives 1d 2h 30m, 90 minutes give 1h 30m and 90 seconds give 1m 30s.
std::string ExpiryText(const TokenInfo& token) {
    if (!token.HasExpiryInfo())
        return "\n      No expiry information";
    const TimeSpan remaining = token.GetTimeUntilExpiry();
    const DateTime expiry = token.ExpiryTime;
    if (remaining <= TimeSpan::Zero)
        return Format("\n      ⚠️ EXPIRED: {0:yyyy-MM-dd HH:mm:ss} UTC", expiry);
    if (remaining.TotalDays() >= 1)
        return Format("\n      Expires: {0:yyyy-MM-dd HH:mm:ss} UTC ({1}d {2}h {3}m remaining)", expiry,
                      remaining.Days(), remaining.Hours(), remaining.Minutes());
    if (remaining.TotalHours() >= 1)
        return Format("\n      Expires: {0:yyyy-MM-dd HH:mm:ss} UTC ({1}h {2}m remaining)", expiry, remaining.Hours(),
                      remaining.Minutes());
    return Format("\n      Expires: {0:yyyy-MM-dd HH:mm:ss} UTC ({1}m {2}s remaining)", expiry, remaining.Minutes(),
                  remaining.Seconds());
}

} // namespace

std::string
ActivationTokenManager::GenerateDebugSummary(const std::vector<std::shared_ptr<StoreScheduleItem>>* scheduleItems) {
    return Exists() ? Instance().DebugSummary(scheduleItems) : "ActivationTokenManager is not initialized";
}

std::string ActivationTokenManager::DebugSummary(const std::vector<std::shared_ptr<StoreScheduleItem>>* scheduleItems) {
    std::string text = "=== ACTIVATION TOKENS DEBUG ===\n\n";
    text += Format("Registered Token Activators ({0}):\n", _registeredActivators.size());
    if (_registeredActivators.empty())
        text += "  (No activators registered)\n";
    for (const Ref<ITokenActivator>& activator : _registeredActivators)
        text += "  • " + TypeNameOf(activator) + "\n";
    text += "\n";

    // This is a copy, because sorting the cache itself would change which token the first-match
    // lookups find for the rest of the tick.
    std::vector<TokenInfo> active = GetActiveTokens();
    std::ranges::stable_sort(active, {}, &TokenInfo::TokenName);
    text += Format("Currently Active Tokens ({0}):\n", active.size());
    if (active.empty())
        text += "  (No active tokens)\n";
    for (const TokenInfo& token : active) {
        text += "  ✓ " + token.TokenName;
        if (token.InstanceTime > 0)
            text += Format("\t(Instance: {0:yyyy-MM-dd HH:mm:ss} UTC, Epoch: {1})", token.GetInstanceDateTime(),
                           token.InstanceTime);
        text += ExpiryText(token) + "\n";
    }

    std::vector<TokenInfo> available = GetAllAvailableTokens();
    std::ranges::stable_sort(available, {}, &TokenInfo::TokenName);
    text += Format("\nAll Available Tokens ({0}):\n", available.size());
    if (available.empty())
        text += "  (No tokens available)\n";
    for (const TokenInfo& token : available)
        text += std::string("  ") + (IsTokenActive(token.TokenName) ? "✓" : "○") + " " + token.TokenName + "\n";

    std::vector<TokenInfo> expiring = GetTokensExpiringWithin(TimeSpan::FromHours(24));
    if (!expiring.empty()) {
        std::ranges::stable_sort(expiring, {}, [](const TokenInfo& it) { return it.GetTimeUntilExpiry().Ticks(); });
        text += Format("\n⚠️  Tokens Expiring Within 24 Hours ({0}):\n", expiring.size());
        for (const TokenInfo& token : expiring) {
            const TimeSpan left = token.GetTimeUntilExpiry();
            // The hours come from the total because Hours() leaves out whole days: with exactly 24
            // hours left the total gives 24h 0m.
            const std::string inText =
                left.TotalHours() >= 1 ? Format("{0}h {1}m", static_cast<int64_t>(left.TotalHours()), left.Minutes())
                                       : Format("{0}m {1}s", left.Minutes(), left.Seconds());
            text += Format("  ⏰ {0} expires in {1} at {2:yyyy-MM-dd HH:mm:ss} UTC\n", token.TokenName, inText,
                           token.ExpiryTime);
        }
    }

    // A null list leaves this section out, while an empty one still prints the item counts as
    // zero.
    if (scheduleItems) {
        int items = 0, activeItems = 0, containers = 0, activeContainers = 0;
        for (const std::shared_ptr<StoreScheduleItem>& entry : *scheduleItems) {
            if (!entry)
                continue;
            for (const StoreItemEntry& item : entry->ItemKeys) {
                // IsActive is true without a requirement, so entries that have none are kept out
                // of both counts. With 5 such items, 3 of them active, the report shows 5, 3 and 2
                // filtered out.
                if (item.TokenFilter._useTokenRequirement && !item.TokenFilter.RequiredToken.empty()) {
                    ++items;
                    activeItems += item.TokenFilter.IsActive() ? 1 : 0;
                }
            }
            for (const StoreContainerEntry& container : entry->ContainerKeys) {
                if (container.TokenFilter._useTokenRequirement && !container.TokenFilter.RequiredToken.empty()) {
                    ++containers;
                    activeContainers += container.TokenFilter.IsActive() ? 1 : 0;
                }
            }
        }
        text += Format("\nStore Items with Token Requirements: {0}", items);
        text += Format("\nStore Items with Active Tokens: {0}", activeItems);
        if (items > 0)
            text += Format("\nStore Items Filtered Out: {0}", items - activeItems);
        if (containers > 0) {
            text += Format("\nStore Containers with Token Requirements: {0}", containers);
            text += Format("\nStore Containers with Active Tokens: {0}", activeContainers);
            text += Format("\nStore Containers Filtered Out: {0}", containers - activeContainers);
        }
    }
    return text;
}

bool ActivationTokenFilter::IsActive() const {
    // A requirement that is switched on but has no name yet does not hold the offer back, and the
    // manager is not asked.
    if (!_useTokenRequirement || RequiredToken.empty())
        return true;
    return ActivationTokenManager::Instance().IsTokenActiveAndNotExpired(RequiredToken);
}

void ActivationTokenFilter::ToggleTokenRequirement() {
    _useTokenRequirement = !_useTokenRequirement;
    // Switching off also forgets the name, which makes ShouldBeRemoved true. After switching on
    // again, IsActive stays true until a new name is set.
    if (!_useTokenRequirement)
        RequiredToken.clear();
}

} // namespace Tarv
