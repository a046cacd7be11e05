/*
 * Adds a debug folder with pages that print the coin history and its analyses, and with actions
 * that change or save it. The page functions build plain text from the tracker, and from the
 * wallet where current balances are shown; the actions take the tracker and return the text of an
 * alert. AddCoinHistoryDebugCommands ties both kinds to the catalog through two small helpers, so
 * a new command needs a function that returns a string and one line there. Nothing is computed
 * until a command is run.
 */
#include "engine/scene/register.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/coin_history/debug_commands.h"
#include "game/account/player_account_data.h"
#include "game/board/zevod_source.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_alert.h"
#include "game/debug/debug_command_catalog.h"
#include "game/debug/debug_command_spawner.h"

namespace Tarv::BQY {
namespace {

using Tracker = PlayerCoinHistoryTracker;

// Reads the wallet as it is now, not the balance recorded with an entry.
int64_t Balance(GameCurrencies currency) {
    return PlayerAccountData::Instance().wallet.Get(currency);
}

const char* YesOrNo(bool answer) {
    return answer ? "Yes" : "No";
}

std::string Listed(const std::string& title, const CoinHistory& entries) {
    std::string text = Format("=== {0} ===\n", title);
    for (const auto& entry : entries)
        text += entry->ToString() + "\n";
    return text;
}

// The heading gives the number of entries found, not the number asked for: a request for 10 from a
// history of 3 is headed "Recent 3 Coin Entries".
std::string EntriesPage(std::string_view which, const CoinHistory& entries) {
    return entries.empty() ? "No coin history entries found."
                           : Listed(Format("{0} {1} Coin Entries", which, entries.size()), entries);
}

// An empty result still names the type, so the reader can tell which filter found nothing.
std::string SourcePage(CoinSourceType type) {
    const CoinHistory entries = Tracker::Instance().GetEntriesBySourceType(type);
    return entries.empty() ? Format("No entries found for source type: {0}", type)
                           : Listed(Format("{0} Entries ({1})", type, entries.size()), entries);
}

std::string PayoutLine(const CoinHistoryEntry& entry) {
    const TimeSpan played = TimeSpan::FromSeconds(entry.TotalSessionTimeSeconds);
    // Days, hours and minutes of total play time: 93780 seconds print as 01:02:03. Entries without
    // play time get no prefix at all, rather than a row of zeros.
    const std::string when =
        played > TimeSpan::Zero ? Format("{0:D2}:{1:D2}:{2:D2} ", played.Days(), played.Hours(), played.Minutes()) : "";
    const int whole = RoundToInt(entry.Probability);
    // The probability is already in percent. One within 0.01 of a whole number is printed without
    // decimals: 25.004 becomes 25%, while 12.5 becomes 12.50%.
    const bool isWhole = std::abs(entry.Probability - static_cast<float>(whole)) < 0.01f;
    const std::string chance = isWhole ? Format("{0}%", whole) : Format("{0:F2}%", entry.Probability);
    const RecordedPayout payout = entry.OriginalPayoutResult.value_or(RecordedPayout{"Unknown"});
    // An entry without a source is shown with the robot, the same as one whose source is not the
    // player.
    const bool byPlayer =
        entry.ZevodSource && entry.ZevodSource->Type() == Velvorn::Game::Common::ZevodSourceType::Player;
    return Format("{0}🎰{1} {2}/{3}\t{4} {5} 💰{6} ▣{7} x{8} {9} 🎲 {10}\t💰{11} 🎯{12}\n", when,
                  byPlayer ? "👤" : "🤖", entry.ZevodCount, entry.SpinCount, payout.PayoutType, chance,
                  entry.CoinChange, payout.TileCount, entry.BetMultiplier, entry.StrategyUsed, entry.PayoutTableUsed,
                  entry.BalanceAfter, entry.MovesAfter);
}

std::string SummaryPage() {
    // Counted in characters. The line-drawing character takes 3 bytes in UTF-8, so the rule is
    // built in UTF-32 and encoded afterwards, to 168 bytes.
    static constexpr int RuleLength = 56;
    const CoinHistory payouts = Tracker::Instance().GetEntriesBySourceType(CoinSourceType::Payout);
    if (payouts.empty())
        return "No payout entries found.";
    // The heading shows the balances of this moment, whereas each payout line below shows the
    // coins and moves recorded with that payout.
    std::string text = Format("💰 {0} coins\t🎯 {1} moves\n{2}\n", Balance(GameCurrencies::Coins),
                              Balance(GameCurrencies::Moves), EncodeUtf8(std::u32string(RuleLength, U'─')));
    for (const auto& payout : payouts)
        text += PayoutLine(*payout);
    return text;
}

std::string StatisticsPage() {
    using enum CoinSourceType;
    const Tracker& tracker = Tracker::Instance();
    const std::string heading = Format("=== Coin History Summary ===\nTotal Entries: {0}\n", tracker.TotalEntries());
    // Must come before the text below, which reads the first and last entry of the history.
    if (tracker.History().empty())
        return heading;
    // The first and last entry stand for the date range, which relies on the history being in
    // order of time. Gains and spends come from two different getters, so a new source type has to
    // be given the one that fits its sign.
    return heading +
           Format("Date Range: {0:yyyy-MM-dd} to {1:yyyy-MM-dd}\n", tracker.History().front()->Timestamp,
                  tracker.History().back()->Timestamp) +
           Format("\nCoins by Source:\n  Payouts: {0} coins\n  Purchases: {1} coins\n  Rewards: {2} coins\n"
                  "  Spent: {3} coins\n",
                  tracker.GetTotalCoinsFromSource(Payout), tracker.GetTotalCoinsFromSource(Purchase),
                  tracker.GetTotalCoinsFromSource(Reward), tracker.GetTotalCoinsSpentOnSource(Spend)) +
           Format("\nCurrent Balances:\n  Coins: {0}\n  Moves: {1}\n", Balance(GameCurrencies::Coins),
                  Balance(GameCurrencies::Moves));
}

std::string PayoutAnalysisPage() {
    const PayoutAnalysisData data = Tracker::Instance().GetPayoutAnalysis();
    // Also keeps the percentages below from dividing by zero.
    if (data.TotalPayouts == 0)
        return "No payout data available.";

    // The factor is a double, so the fraction survives the integer counts: 1 of 8 payouts gives
    // 12.5.
    const auto percent = [&](int count) { return count * 100.0 / data.TotalPayouts; };
    std::string text =
        Format("=== Payout Analysis ===\nTotal Payouts: {0}\nTotal Coins Paid: {1}\n"
               "Average Payout: {2:F1}\nMax Payout: {3}\nMin Payout: {4}\n",
               data.TotalPayouts, data.TotalCoinsPaid, data.AveragePayout, data.MaxPayout, data.MinPayout);
    text += Format("Player Matches: {0} ({1:F1}%)\nAverage Probability: {2:F2}%\nAverage Moves Before: {3:F1}\n"
                   "Average Moves After: {4:F1}\nTotal Moves Spent: {5:F0}\n\nStrategy Breakdown:\n",
                   data.PlayerZevodCount, percent(data.PlayerZevodCount), data.AverageProbability,
                   data.AverageMovesBeforePayout, data.AverageMovesAfterPayout, data.TotalMovesSpent);

    // Copied into a vector because the breakdown is a map and has to be put in order of count,
    // most used strategy first.
    std::vector<std::pair<std::string, int>> strategies(data.StrategyBreakdown.begin(), data.StrategyBreakdown.end());
    SortByDescending(strategies, [](const auto& strategy) { return strategy.second; });
    for (const auto& [name, count] : strategies)
        text += Format("  {0}: {1} ({2:F1}%)\n", name, count, percent(count));
    return text;
}

// Shared by the economy and storage pages, so a line added here shows up in both. It ends with a
// line break, which the text that follows relies on.
std::string CountsBySource(const PlayerEconomyAnalysis& data) {
    return Format("  Payouts: {0}\n  Purchases: {1}\n  Rewards: {2}\n  Spends: {3}\n", data.PayoutCount,
                  data.PurchaseCount, data.RewardCount, data.SpendCount);
}

std::string EconomyAnalysisPage() {
    const PlayerEconomyAnalysis data = Tracker::Instance().GetPlayerEconomyAnalysis();
    if (data.TotalTransactions == 0)
        return "No economy data available.";
    // The net changes carry their sign in either direction: 500 earned and 200 spent print as
    // +300, the reverse as -300. The averages are of gains only, though they divide by all
    // transactions.
    return Format("=== Economy Analysis ===\nTotal Transactions: {0}\n", data.TotalTransactions) +
           Format("Coins Earned: {0}\nCoins Spent: {1}\nNet Coin Change: {2:+0;-0}\n", data.TotalCoinsEarned,
                  data.TotalCoinsSpent, data.NetCoinChange) +
           Format("Moves Earned: {0}\nMoves Spent: {1}\nNet Moves Change: {2:+0;-0}\n", data.TotalMovesEarned,
                  data.TotalMovesSpent, data.NetMovesChange) +
           Format("Average Coins/Transaction: {0:F1}\nAverage Moves/Transaction: {1:F1}\n",
                  data.AverageCoinsPerTransaction, data.AverageMovesPerTransaction) +
           "\nTransaction Breakdown:\n" + CountsBySource(data);
}

// Expects the oldest entry first; in any other order the time span would be wrong or negative. An
// empty history gives empty text, so the storage page can add the result without a check of its
// own.
std::string HistoryRange(const CoinHistory& history) {
    if (history.empty())
        return "";
    const DateTime first = history.front()->Timestamp;
    const DateTime last = history.back()->Timestamp;
    const TimeSpan span = last - first;
    return Format("\nHistory Range:\nFirst Entry: {0:yyyy-MM-dd HH:mm:ss}\nLast Entry: {1:yyyy-MM-dd HH:mm:ss}\n"
                  "Time Span: {2} days, {3} hours, {4} minutes\n",
                  first, last, span.Days(), span.Hours(), span.Minutes());
}

// Entries can wait in two places, the tracker's own queue and the storage's dirty chunks, and each
// gets its own line. The second may report 0 entries: Replace in the storage marks a save as
// pending without raising the count.
std::string PendingUpdates(const StorageStats& stats) {
    if (!stats.TrackerUpdatePending && !stats.SavePending)
        return "\n✅ No pending updates - all data saved\n";
    std::string text = "\n⚠️  Updates pending:\n";
    if (stats.TrackerUpdatePending)
        text += Format("   - {0} entries waiting to be written to storage\n", stats.PendingEntriesInTracker);
    if (stats.SavePending)
        text += Format("   - Storage save pending ({0} entries since last save)\n", stats.EntriesSinceLastSave);
    return text;
}

std::string StoragePage() {
    // A rough size for the estimate below, not a measured one. A dirty chunk counts once as used
    // and once more as held in memory: 3 used and 1 dirty give 4 * 10000 / 1024, which integer
    // division makes 39 KB.
    static constexpr int BytesPerChunk = 10'000;
    if (!Tracker::Exists())
        return "PlayerCoinHistoryTracker not found!";
    Tracker& tracker = Tracker::Instance();
    // Taken once, so that the counters and the closing remark on pending updates describe the same
    // moment.
    const StorageStats stats = tracker.GetStorageStats();
    return Format("=== Coin History Storage Stats ===\nTotal Entries: {0}\nChunks Used: {1} / {2}\n"
                  "Start Chunk Index: {3}\nMax Capacity: {4}\nAt Capacity: {5}\n",
                  stats.TotalEntries, stats.TotalChunksUsed, ChunkedCoinHistoryStorage::MAX_CHUNKS,
                  stats.StartChunkIndex, stats.MaxCapacity, YesOrNo(stats.IsAtCapacity)) +
           Format("\nDelayed Save Status:\nPending Entries in Tracker: {0}\nTracker Update Pending: {1}\n"
                  "Dirty Chunks in Memory: {2}\nStorage Save Pending: {3}\nEntries Since Last Save: {4}\n"
                  "Estimated Memory Usage: {5:N0} KB\n",
                  stats.PendingEntriesInTracker, YesOrNo(stats.TrackerUpdatePending), stats.DirtyChunksInMemory,
                  YesOrNo(stats.SavePending), stats.EntriesSinceLastSave,
                  (stats.TotalChunksUsed + stats.DirtyChunksInMemory) * BytesPerChunk / 1024) +
           HistoryRange(tracker.History()) + "\nEntry Breakdown by Source:\n" +
           CountsBySource(tracker.GetPlayerEconomyAnalysis()) + PendingUpdates(stats);
}

std::string ClearHistory(Tracker& tracker) {
    tracker.ClearHistory();
    return "Coin history cleared!";
}

// Covers rewards, a purchase and spends, but no payout. Spends are passed as positive amounts,
// just like the gains.
std::string AddTestEntries(Tracker& tracker) {
    tracker.RecordReward(CoinSourceSubtype::DailyReward, 1000);
    tracker.RecordReward(CoinSourceSubtype::LevelUp, 500);
    tracker.RecordPurchase("coin_pack_1", 5000);
    tracker.RecordSpend(CoinSourceSubtype::Boost, 200);
    tracker.RecordSpend(CoinSourceSubtype::Pack, 1000);
    return "Added 5 test entries to coin history!";
}

std::string ForceSave(Tracker& tracker) {
    return tracker.ForceSave() ? "Coin history force saved!" : "Coin history force save failed!";
}

// The amounts run from 100 to 104, which makes the five entries easy to tell apart in a listing.
// Five are half a storage batch of 10, so they fill one only if at least five others were already
// unsaved. The figures are read straight after, before the save delay can pass.
std::string TestDelayedSave(Tracker& tracker) {
    for (int coins = 100; coins < 105; ++coins)
        tracker.RecordReward(CoinSourceSubtype::DailyReward, coins);
    const StorageStats stats = tracker.GetStorageStats();
    return Format("Added 5 test entries. Save pending: {0}, Entries since last save: {1}", stats.SavePending,
                  stats.EntriesSinceLastSave);
}

} // namespace

class CoinHistoryDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override { AddCoinHistoryDebugCommands(catalog); }
};

REGISTER_COMPONENT(CoinHistoryDebugCommands);

void AddCoinHistoryDebugCommands(DebugCommandCatalog& catalog) {
    // The log name is used twice, for the command that shows the log and for the text put into it,
    // and the two must match. The inner lambda outlives this function, so it copies what it needs;
    // the names are kept as bare pointers and must therefore be string literals or last as long.
    const auto addPage = [&](const char* name, const char* log, std::function<std::string()> page) {
        catalog.AddShowLogCommand(name, log, [=] { DebugLogs::Set(log, page()); });
    };
    // The action gives the text of the alert.
    const auto addAction = [&](const char* name, std::string (*action)(Tracker&)) {
        // The tracker is looked up each time the command is run, not when it is added, so the
        // commands may be added before a tracker exists.
        catalog.AddSimpleCommand(name, [=] {
            DebugAlert::ShowAlert(Tracker::Exists() ? action(Tracker::Instance()) : "Coin history tracker not found!");
        });
    };

    catalog.StartFolder("Coin History");
    addPage("Summary", "CoinHistorySummary", &SummaryPage);
    addPage("Statistics", "CoinHistoryStats", &StatisticsPage);
    addPage("Payout Analysis", "PayoutAnalysis", &PayoutAnalysisPage);
    addPage("Economy Analysis", "EconomyAnalysis", &EconomyAnalysisPage);
    addPage("Storage Stats", "StorageStats", &StoragePage);
    addPage("Recent Entries", "RecentEntries",
            [] { return EntriesPage("Recent", Tracker::Instance().GetRecentEntries(10)); });
    addPage("All Entries", "AllEntries", [] { return EntriesPage("All", Tracker::Instance().History()); });

    // Opened inside the first folder. It has to be closed before the actions below, or they would
    // end up among the source filters.
    catalog.StartFolder("By Source");
    addPage("Payouts", "PayoutEntries", [] { return SourcePage(CoinSourceType::Payout); });
    addPage("Purchases", "PurchaseEntries", [] { return SourcePage(CoinSourceType::Purchase); });
    addPage("Rewards", "RewardEntries", [] { return SourcePage(CoinSourceType::Reward); });
    addPage("Spends", "SpendEntries", [] { return SourcePage(CoinSourceType::Spend); });
    catalog.EndFolder();

    addAction("Clear History", &ClearHistory);
    addAction("Add Test Entries", &AddTestEntries);
    addAction("Force Save", &ForceSave);
    addAction("Test Delayed Save", &TestDelayedSave);
    catalog.EndFolder();
}

} // namespace Tarv::BQY
