/*
 * Keeps a list of promotional popups, picks the one to show and remembers when each was shown.
 * NeedToShow and GetAndConsumeBestMessage run the same selection, which weighs the waiting time
 * from the history, then the outside rule, then priority. Only the consuming call changes
 * anything: it writes the show into the history and empties the list, so messages must be added
 * again before another popup can appear. The history is keyed by message ID and outlives the list.
 */
#include "game/store/local_interstitial_ads.h"

#include "game/core/debug_logs.h"
#include "game/core/global_events.h"
#include "game/online/server_time.h"

namespace Tarv {

namespace {

constexpr const char* Category = "LOCAL_INTERSTITIAL";
constexpr int CleanupDays = 31;

// Show times are written and compared on this one clock; mixing in local time would distort the
// waiting times.
DateTime Now() {
    return ServerTime::Instance().GetServerTime();
}

const char* YesNo(bool value) {
    return value ? "True" : "False";
}

} // namespace

// History

void PlayerInterstitialHistory::AddToShowHistory(const std::string& interstitialId) {
    auto* entry = FindFirst(historyEntries, [&](const auto& it) { return it.interstitialId == interstitialId; });
    if (!entry) {
        historyEntries.emplace_back(interstitialId);
        ++DataVersion;
        // The pointer is taken after the insertion, since growing the vector can move its entries.
        entry = &historyEntries.back();
    }
    // Appending keeps the times in show order, which GetLastShowTime relies on when it takes the
    // last one.
    entry->showTimes.push_back(Now());
    ++DataVersion;
}

void PlayerInterstitialHistory::CleanupHistory(TimeSpan maxAge) {
    const DateTime now = Now();
    bool changed = false;
    // The times go first, because the next step removes the entries this one has emptied. The |=
    // operator does not short-circuit, so each entry is trimmed even after a change was found. A
    // show exactly maxAge old stays.
    for (InterstitialHistoryEntry& entry : historyEntries)
        changed |= std::erase_if(entry.showTimes, [&](DateTime shown) { return now - shown > maxAge; }) > 0;
    changed |= std::erase_if(historyEntries, [](const auto& entry) { return entry.showTimes.empty(); }) > 0;
    if (changed)
        ++DataVersion;
}

DateTime PlayerInterstitialHistory::GetLastShowTime(const std::string& interstitialId) const {
    const auto* entry = FindFirst(historyEntries, [&](const auto& it) { return it.interstitialId == interstitialId; });
    if (!entry)
        return DateTime::MinValue;
    return entry->showTimes.empty() ? DateTime() : entry->showTimes.back();
}

int PlayerInterstitialHistory::TimesShown(const std::string& interstitialId) const {
    const auto* entry = FindFirst(historyEntries, [&](const auto& it) { return it.interstitialId == interstitialId; });
    return entry ? Engine::Count(entry->showTimes) : 0;
}

void PlayerInterstitialHistory::Clear() {
    // Clearing an empty history is no change, so the version stays as it is.
    if (historyEntries.empty())
        return;
    historyEntries.clear();
    ++DataVersion;
}

std::string PlayerInterstitialHistory::ToString() const {
    if (historyEntries.empty())
        return "No history available.";
    std::string text = "Interstitial History Summary:";
    for (const InterstitialHistoryEntry& entry : historyEntries) {
        text += Format("\nInterstitial ID: {0}, Times Shown: {1}, Last Shown: {2:yyyy-MM-dd HH:mm:ss}",
                       entry.interstitialId, Engine::Count(entry.showTimes), GetLastShowTime(entry.interstitialId));
    }
    return text;
}

// Messages

LocalInterstitialAds::PopupMessage::PopupType LocalInterstitialAds::PopupMessage::GetPopupType() const {
    // The SKU is tested first, so a message with both a SKU and a deeplink counts as a store
    // offer.
    if (!sku.empty())
        return PopupType::StoreOffer;
    return deeplink.empty() ? PopupType::Informative : PopupType::Deeplink;
}

void LocalInterstitialAds::Add(PopupMessage message) {
    // The message is moved into the list, so the log line below reads the ID from there. IDs are
    // not checked for duplicates; messages with the same ID share one history entry.
    Messages.push_back(std::move(message));
    Log::Info("Added interstitial with ID {0}. Now there are {1} interstitials.", Messages.back().interstitialId,
              Count());
}

std::optional<LocalInterstitialAds::PopupMessage> LocalInterstitialAds::GetBestValidMessage(bool consume) {
    DebugLogs::Set(Category, "");
    if (Messages.empty()) {
        DebugLogs::Add(Category, "No messages are available to be checked.");
        return std::nullopt;
    }
    DebugLogs::Add(Category, "Checking {0} messages for eligibility.", Count());
    const DateTime now = Now();
    // These point into Messages, so the validation callback must not add or clear messages while
    // the selection runs.
    std::vector<const PopupMessage*> eligible;
    for (const PopupMessage& message : Messages) {
        const DateTime last = history.GetLastShowTime(message.interstitialId);
        // Fractions of a day count: with a wait of 3 days, a show 71 hours ago gives about 2.96
        // and fails, and 72 hours passes. A message never shown has the minimum date as its last
        // show, so its age is many centuries and an ordinary wait is over.
        const bool passes = message.daysUntilShowAgain == PopupMessage::NeverShowAgain ||
                            (now - last).TotalDays() >= message.daysUntilShowAgain;
        DebugLogs::Add(Category, "Message {0} is {1} based on time since last shown ({2:yyyy-MM-dd HH:mm:ss}).",
                       message.interstitialId, passes ? "eligible" : "not eligible", last);
        // The callback is asked only about messages whose wait is over, and it can still refuse
        // one just logged as eligible. Calling an empty std::function would throw, hence the test.
        if (passes && (!ValidateMessageCanBeShown || ValidateMessageCanBeShown(message)))
            eligible.push_back(&message);
    }
    const PopupMessage* best = nullptr;
    for (const PopupMessage* message : eligible) {
        // The earliest of equal priorities wins.
        if (!best || message->priority > best->priority)
            best = message;
    }
    if (!best) {
        DebugLogs::Add(Category, "No valid messages found after applying validation rules.");
        return std::nullopt;
    }
    DebugLogs::Add(Category, "Best message selected is {0} with priority {1}", best->interstitialId, best->priority);
    // A copy is needed because best points into Messages, which consuming clears.
    PopupMessage chosen = *best;
    if (consume) {
        chosen.sku.clear();
        chosen.deeplink = "DEEPLINK_STORE_COSTUME_PACKS";
        Messages.clear();
        history.AddToShowHistory(chosen.interstitialId);
        DebugLogs::Add(Category, "Consuming and showing interstitial: {0}", chosen.interstitialId);
    }
    return chosen;
}

std::optional<LocalInterstitialAds::PopupMessage> LocalInterstitialAds::GetAndConsumeBestMessage() {
    // Old shows are dropped before the selection, so it works on the trimmed history. This happens
    // even when no message is picked afterwards.
    history.CleanupHistory(TimeSpan::FromDays(CleanupDays));
    std::optional<PopupMessage> message = GetBestValidMessage(true);
    // The event is sent only for an actual pick, after the show has been recorded.
    if (message)
        GlobalEvents::Instance().onUIEvent.Invoke({"LocalInterstitial", message->interstitialId, "Trigger", ""});
    return message;
}

std::string LocalInterstitialAds::ToString() const {
    if (Messages.empty())
        return "No interstitial messages available.";
    std::string text = "Interstitial Messages Summary:";
    for (const PopupMessage& message : Messages) {
        text += Format("\nID: {0}, Priority: {1}, SKU: {2}, Title: {3}", message.interstitialId, message.priority,
                       message.sku, message.title);
        text += Format("\nIcon ID: {0}, Background ID: {1}, Is One-Time Only: {2}", message.iconId,
                       message.backgroundId, YesNo(message.isOneTimeOnly));
        text += Format("\nShow Timer: {0}, Timer Secs: {1}, Strike Through Price: {2}", YesNo(message.showTimer),
                       message.timerSecs, YesNo(message.strikeThroughPrice));
        text += Format("\nShow Discount: {0}, Discount Amount: {1}, Days Until Show Again: {2}",
                       YesNo(message.showDiscount), message.discountAmount, message.daysUntilShowAgain);
        // Both values are looked up by ID in the history, so they also cover shows from before
        // this message was added.
        text += Format("\nLast Shown: {0:yyyy-MM-dd HH:mm:ss}, Times Shown: {1}\n",
                       history.GetLastShowTime(message.interstitialId), history.TimesShown(message.interstitialId));
    }
    return text;
}

} // namespace Tarv
