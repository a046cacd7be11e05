#pragma once

#include "game/binding/adaptor_dynamic_base.h"

namespace Velvorn::Game::Common {

/// The vault heist's panel, as its gold bags see it.
// TODO: the heist is not built, so no screen holds this panel and no bag can be opened for it.
class AdaptorVaultHeistMinigame : public Tarv::AdaptorDynamicBase {
public:
    bool IsInputLocked() const { return true; }
    void LockInput() {}
    /// The callback learns whether a shield was broken.
    void BagRevealed(int /*value*/, bool /*skipShieldCheck*/, std::function<void(bool)> /*onShieldStateChanged*/) {}
    void Adapt(const Tarv::DataPointer&) override {}
};

} // namespace Velvorn::Game::Common
