#pragma once

#include "game/core/singleton.h"

namespace Tarv {

struct InterstitialHistoryEntry {
    FIELDS(interstitialId, showTimes)

    std::string interstitialId;
    std::vector<DateTime> showTimes;
};

/// When each promotional popup was shown; saved with the account.
struct PlayerInterstitialHistory {
    FIELDS(historyEntries, DataVersion)

    std::vector<InterstitialHistoryEntry> historyEntries;
    int64_t DataVersion = 0; ///< Grows with every change.
};

/// The game's own promotional popups.
// TODO: choosing and showing them. Until then the history stays as it was loaded.
class LocalInterstitialAds : public Singleton<LocalInterstitialAds> {
public:
    // TODO: whether a promotional popup waits to be shown. None ever does until they are chosen.
    bool NeedToShow() const { return false; }

    PlayerInterstitialHistory history;
};

} // namespace Tarv
