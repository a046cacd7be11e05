#pragma once

namespace Tarv {

/// The tuning of the vault heist, and the state of the one under way.
class VaultHeistConfig {
public:
    // TODO: the heist is not built, so nothing adds to this.
    int GetEarned() const { return Earned; }

    int Earned = 0;
    bool inputLocked = false;
};

} // namespace Tarv
