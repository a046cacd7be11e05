#pragma once

#include "game/core/prelude.h"

namespace Tarv {

/// What other players can read of this one. It is written only when one of a few watched values has changed.
class PublicPlayerRecord {
public:
    /// Takes the account as it is now for what has been published.
    void MarkUpToDate();
    /// Never fails: an error is logged, and the next call tries again.
    Task<> SaveIfChanged();

    static std::string StatusForXp(int64_t lifetimeXp);

    // What was last published, or what the account held when it was loaded.
    int lastSavedXp = -1;
    std::string lastSavedPlayerName;
    int lastSavedShieldCount = -1;
    int lastSavedShieldsUsedInSocialAttacks = -1;
    bool lastSavedFtueCompleted = false;

private:
    struct Watched {
        enum class Numbers { Checked, Saturated };
        static Watched Now(Numbers numbers = Numbers::Checked);

        int xp = -1;
        std::string playerName;
        int shieldCount = -1;
        int shieldsUsedInSocialAttacks = -1;
        bool ftueCompleted = false;
    };

    bool IsPublished(const Watched& current) const;
    static Json Build(const Watched& current, std::string_view& step);
    void LogFailure(std::string_view step, const std::string& message) const;
};

} // namespace Tarv
