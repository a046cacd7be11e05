#pragma once

#include "game/config/token_activator.h"
#include "game/core/singleton.h"

namespace Tarv {

/// Knows who can activate the tokens that time-limited offers wait for.
class ActivationTokenManager : public Singleton<ActivationTokenManager> {
public:
    void RegisterActivator(Ref<ITokenActivator> activator);
    std::vector<TokenInfo> GetActiveTokens() const;

private:
    std::vector<Ref<ITokenActivator>> activators;
};

} // namespace Tarv
