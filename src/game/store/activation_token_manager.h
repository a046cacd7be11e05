#pragma once

#include "game/config/token_activator.h"
#include "game/core/frame_cache.h"
#include "game/core/singleton.h"

namespace Tarv {

class StoreScheduleItem;

/// Knows who can activate the tokens that time-limited offers wait for, and gathers their tokens once a game tick.
class ActivationTokenManager : public Singleton<ActivationTokenManager> {
public:
    /// Null and already registered activators are left out.
    void RegisterActivator(Ref<ITokenActivator> activator);
    void UnregisterActivator(Ref<ITokenActivator> activator);
    /// The same list for every caller within one game tick.
    const std::vector<TokenInfo>& GetActiveTokens();
    /// Some active token has that name, expired or not.
    bool IsTokenActive(std::string_view tokenName);
    /// The first active token of that name exists and has not expired.
    bool IsTokenActiveAndNotExpired(std::string_view tokenName);
    std::optional<DateTime> GetTokenExpiryTime(std::string_view tokenName);
    /// Empty without expiry, and once nothing is left.
    std::optional<TimeSpan> GetTokenTimeUntilExpiry(std::string_view tokenName);
    /// The active tokens that expire after now and within the span.
    std::vector<TokenInfo> GetTokensExpiringWithin(TimeSpan span);
    /// No activator publishes tokens that are available without being active.
    std::vector<TokenInfo> GetAllAvailableTokens() const;
    /// The names for a token drop-down, sorted.
    static std::vector<std::string> GetAvailableTokenNames();
    /// The first active token whose name is part of the entry's key, or holds it. None when there is none.
    static std::optional<TokenInfo> TryGetActivationToken(const StoreScheduleItem* scheduleItem);
    /// A report of the activators, the tokens and the schedule entries that wait for them, for the debug views.
    static std::string GenerateDebugSummary(const std::vector<std::shared_ptr<StoreScheduleItem>>* scheduleItems);

private:
    std::string DebugSummary(const std::vector<std::shared_ptr<StoreScheduleItem>>* scheduleItems);
    const TokenInfo* FindFirst(std::string_view tokenName);

    std::vector<Ref<ITokenActivator>> _registeredActivators;
    /// The tokens gathered at `_cacheTick`.
    std::vector<TokenInfo> _activeTokensCache;
    int64_t _cacheTick = -1;
};

/// Ties a store schedule entry's item or container to a token: it is offered only while that token is active.
class ActivationTokenFilter {
public:
    template <class Visitor>
    void VisitFields(Visitor& fields) {
        fields.Add("_useTokenRequirement, RequiredToken", _useTokenRequirement, RequiredToken);
    }

    bool HasRequirement() const { return _useTokenRequirement && !RequiredToken.empty(); }
    /// Always without a requirement.
    bool IsActive() const;
    /// The filter carries nothing.
    bool ShouldBeRemoved() const { return !_useTokenRequirement && RequiredToken.empty(); }
    void ToggleTokenRequirement();

    bool _useTokenRequirement = false;
    std::string RequiredToken;
};

} // namespace Tarv
