#include "game/store/activation_token_manager.h"

#include "game/core/debug_logs.h"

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

} // namespace Tarv
