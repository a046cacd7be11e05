#pragma once

#include "game/core/singleton.h"

namespace Tarv {

struct InterstitialHistoryEntry {
    FIELDS(interstitialId, showTimes)

    InterstitialHistoryEntry() = default;
    explicit InterstitialHistoryEntry(std::string id) : interstitialId(std::move(id)) {}

    std::string interstitialId;
    std::vector<DateTime> showTimes; ///< Server time, in show order.
};

/// When each promotional popup was shown; saved with the account.
struct PlayerInterstitialHistory {
    FIELDS(historyEntries, DataVersion)

    void AddToShowHistory(const std::string& interstitialId);
    /// Forgets the shows older than `maxAge`, and the messages left with none.
    void CleanupHistory(TimeSpan maxAge);
    /// The minimum date for a message never shown.
    DateTime GetLastShowTime(const std::string& interstitialId) const;
    int TimesShown(const std::string& interstitialId) const;
    void Clear();
    std::string ToString() const;

    std::vector<InterstitialHistoryEntry> historyEntries;
    int64_t DataVersion = 0; ///< Grows with every change.
};

/// The game's own promotional popups: a store offer, a link into a screen or a plain message, each with a priority
/// and a number of days before it may show again. The best one that may show now is picked, and a pick that shows it
/// empties the list.
class LocalInterstitialAds : public Singleton<LocalInterstitialAds> {
public:
    struct PopupMessage {
        static constexpr int NeverShowAgain = -1;
        NESTED_ENUM(PopupType, StoreOffer, Deeplink, Informative);

        PopupType GetPopupType() const;

        std::string interstitialId;
        int priority = 0; ///< Higher wins.
        std::string deeplink;
        std::string sku;
        std::string title, subtitle;
        std::string iconId, backgroundId;
        bool isOneTimeOnly = false;
        bool showTimer = false;
        int timerSecs = 0;
        bool strikeThroughPrice = false;
        bool showDiscount = false;
        int discountAmount = 0;
        int daysUntilShowAgain = NeverShowAgain;
    };
    using ValidateMessageCanBeShownDelegate = std::function<bool(const PopupMessage&)>;

    void Add(PopupMessage message);
    void Clear() { Messages.clear(); }
    bool NeedToShow() { return GetBestValidMessage(false).has_value(); }
    /// The best message, which is then recorded as shown; the list is emptied.
    std::optional<PopupMessage> GetAndConsumeBestMessage();
    std::string ToString() const;
    int Count() const { return Engine::Count(Messages); }

    /// An extra rule of other code; none lets every message through.
    ValidateMessageCanBeShownDelegate ValidateMessageCanBeShown;
    PlayerInterstitialHistory history;

private:
    std::optional<PopupMessage> GetBestValidMessage(bool consume);

    std::vector<PopupMessage> Messages;
};

} // namespace Tarv
