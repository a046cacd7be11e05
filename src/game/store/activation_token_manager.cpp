#include "game/store/activation_token_manager.h"

#include "game/core/debug_logs.h"
#include "game/online/server_time.h"
#include "game/store/store_databases.h"

namespace Tarv {

void ActivationTokenManager::RegisterActivator(Ref<ITokenActivator> activator) {
    const ITokenActivator* added = activator.Get();
    if (!added || Contains(activators, activator))
        return;
    activators.push_back(activator);
    DebugLogs::Add("ActivationTokenManager", "Registered token activator: {0} (Total: {1})",
                   SimpleTypeName(typeid(*added)), activators.size());
}

std::vector<TokenInfo> ActivationTokenManager::GetActiveTokens() const {
    std::vector<TokenInfo> tokens;
    for (const Ref<ITokenActivator>& activator : activators) {
        if (activator)
            AppendAll(tokens, activator->GetActiveTokens());
    }
    return tokens;
}

bool ActivationTokenManager::IsTokenActiveAndNotExpired(std::string_view tokenName) const {
    const std::vector<TokenInfo> tokens = GetActiveTokens();
    const TokenInfo* token = FindFirst(tokens, [&](const TokenInfo& it) { return it.TokenName == tokenName; });
    if (!token)
        return false;
    // A token without an expiry never expires.
    return token->ExpiryTime == DateTime() || token->ExpiryTime > ServerTime::Instance().GetServerTime();
}

std::optional<TokenInfo> ActivationTokenManager::TryGetActivationToken(const StoreScheduleItem* scheduleItem) {
    if (!scheduleItem || !Exists())
        return std::nullopt;
    const std::string itemKey = scheduleItem->Key();
    for (const TokenInfo& token : Instance().GetActiveTokens()) {
        if (token.TokenName.empty())
            continue;
        if (itemKey.find(token.TokenName) != std::string::npos || token.TokenName.find(itemKey) != std::string::npos)
            return token;
    }
    return std::nullopt;
}

bool ActivationTokenFilter::IsActive() const {
    if (!_useTokenRequirement || RequiredToken.empty())
        return true;
    return ActivationTokenManager::Instance().IsTokenActiveAndNotExpired(RequiredToken);
}

void ActivationTokenFilter::ToggleTokenRequirement() {
    _useTokenRequirement = !_useTokenRequirement;
    if (!_useTokenRequirement)
        RequiredToken.clear();
}

} // namespace Tarv
