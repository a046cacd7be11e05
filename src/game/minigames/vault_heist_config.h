#pragma once

namespace Tarv {

/// The tuning of the vault heist, and the state of the one under way.
class VaultHeistConfig {
public:
    // TODO: the heist is not built, so nothing adds to this.
    int GetEarned() const { return Earned; }
    /// Once the tutorial heists are over, bags hold what is drawn for them.
    void ResetCoinOverrideValue();

    int Earned = 0;
    float OverrideCoinValue = 0; ///< What a bag holds in the tutorial; 0 for nothing forced.
    bool ForceShieldSelection = false;
    bool inputLocked = false;
};

} // namespace Tarv
