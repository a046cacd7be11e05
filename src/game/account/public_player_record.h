#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// What other players can read of this one. It is written only when one of a few watched values has changed.
class PublicPlayerRecord {
public:
    /// Takes the account as it is now for what has been published.
    void MarkUpToDate() { lastSaved = Watched::Now(); }
    /// Never fails: an error is logged, and the next call tries again.
    Task<> SaveIfChanged();

    static std::string StatusForXp(int64_t lifetimeXp);

private:
    struct Watched {
        static Watched Now();
        bool operator==(const Watched&) const = default;

        int xp = -1;
        std::string playerName;
        int shieldCount = -1;
        int shieldsUsedInSocialAttacks = -1;
        bool ftueCompleted = false;
    };

    static Json Build(const Watched& current, std::string_view& step);
    void LogFailure(std::string_view step, const std::string& message) const;

    Watched lastSaved;
};

} // namespace Tarv
