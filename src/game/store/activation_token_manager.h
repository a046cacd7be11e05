#pragma once

#include "game/config/token_activator.h"
#include "game/core/singleton.h"

namespace Tarv {

class StoreScheduleItem;

/// Knows who can activate the tokens that time-limited offers wait for.
class ActivationTokenManager : public Singleton<ActivationTokenManager> {
public:
    void RegisterActivator(Ref<ITokenActivator> activator);
    std::vector<TokenInfo> GetActiveTokens() const;
    /// The first active token of that name exists and has not expired.
    bool IsTokenActiveAndNotExpired(std::string_view tokenName) const;
    /// The first active token whose name is part of the entry's key, or holds it. Null for none.
    static std::optional<TokenInfo> TryGetActivationToken(const StoreScheduleItem* scheduleItem);

private:
    std::vector<Ref<ITokenActivator>> activators;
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
    void ToggleTokenRequirement();

    bool _useTokenRequirement = false;
    std::string RequiredToken;
};

} // namespace Tarv
