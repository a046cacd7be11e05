/*
 * Adds a "Session Time" folder to the debug console, with live values, commands that change the
 * play time, and printed reports. The live values and the changes go straight to ServerTime, while
 * the reports ask the coin history tracker for entries or finished analyses and only format them.
 * Report lines and confirmations go to the "SessionTime" debug log through one helper. The
 * registered component hands its catalog to the free function at the end, which builds the folder.
 */
#include "engine/scene/register.h"
#include "game/account/coin_history/coin_history_tracker.h"
#include "game/account/coin_history/debug_commands.h"
#include "game/core/debug_logs.h"
#include "game/debug/debug_command_catalog.h"
#include "game/debug/debug_command_spawner.h"
#include "game/online/server_time.h"

namespace Tarv::BQY {
namespace {

using Tracker = PlayerCoinHistoryTracker;

template <class... Arguments>
void Line(std::string_view format, const Arguments&... arguments) {
    DebugLogs::Add("SessionTime", format, arguments...);
}

// Gives 3725 seconds as 01:02:05.
std::string WithHours(double seconds) {
    return TimeSpan::FromSeconds(seconds).ToString(R"(hh\:mm\:ss)");
}

// Leaves the hours out, for the lengths of single sessions: 125 seconds become 02:05.
std::string WithMinutes(double seconds) {
    return TimeSpan::FromSeconds(seconds).ToString(R"(mm\:ss)");
}

// Puts the exact seconds beside the clock form, so 3725 seconds read as 01:02:05 (3725.0s).
std::string InBothForms(double seconds) {
    return Format("{0} ({1:F1}s)", WithHours(seconds), seconds);
}

double CurrentSeconds() {
    return ServerTime::Instance().GetCurrentSessionTimeSeconds();
}

double TotalSeconds() {
    return ServerTime::Instance().GetTotalSessionTimeSeconds();
}

// Only the total grows, by 3600 seconds for one hour; the current session's time is not touched.
// `spanName` is just the wording for the log and has to match the span by hand.
void AddToTotal(TimeSpan span, std::string_view spanName) {
    ServerTime::Instance().AddToTotalSessionTime(span.TotalSeconds());
    Line("Added {0} to total session time", spanName);
}

// Ten is an upper limit. The heading prints the number of entries really returned, which is lower
// for a short history.
void ShowRecentEntries(const Tracker& tracker) {
    const CoinHistory entries = tracker.GetRecentEntriesWithSessionTime(10);
    Line("Showing {0} recent coin history entries with session time:", entries.size());
    for (const auto& entry : entries)
        Line("  {0}", *entry);
}

// Passes no time bounds, so the tracker's analysis is not narrowed to a period. The figures arrive
// ready made, and only their formatting is decided here.
void ShowSessionAnalysis(const Tracker& tracker) {
    const SessionTimeAnalysis data = tracker.GetSessionTimeAnalysis();
    Line("Session Time Analysis:");
    Line("  Total Sessions: {0}", data.TotalSessions);
    Line("  Total Play Time: {0}", WithHours(data.TotalPlayTimeSeconds));
    Line("  Average Session Length: {0}", WithMinutes(data.AverageSessionLengthSeconds));
    Line("  Longest Session: {0}", WithHours(data.LongestSessionSeconds));
    Line("  Shortest Session: {0}", WithMinutes(data.ShortestSessionSeconds));
    Line("  Average Coins/Minute: {0:F1}", data.AverageCoinsPerMinute);
    Line("  Average Moves/Minute: {0:F1}", data.AverageMovesPerMinute);
    Line("  Average Transactions/Minute: {0:F1}", data.AverageTransactionsPerMinute);
}

// Coins and moves are reported as separate balances, each as earned, spent and net. Like the
// session analysis, it sets no time bounds.
void ShowEconomyAnalysis(const Tracker& tracker) {
    const PlayerEconomyAnalysis data = tracker.GetPlayerEconomyAnalysis();
    Line("Economy Analysis with Session Time:");
    Line("  Total Transactions: {0}", data.TotalTransactions);
    Line("  Total Coins Earned: {0:N0}", data.TotalCoinsEarned);
    Line("  Total Coins Spent: {0:N0}", data.TotalCoinsSpent);
    Line("  Net Coin Change: {0:N0}", data.NetCoinChange);
    Line("  Total Moves Earned: {0:N0}", data.TotalMovesEarned);
    Line("  Total Moves Spent: {0:N0}", data.TotalMovesSpent);
    Line("  Net Moves Change: {0:N0}", data.NetMovesChange);
    Line("  Total Session Time: {0}", WithHours(data.TotalSessionTimeSeconds));
    Line("  Average Coins/Minute: {0:F1}", data.AverageCoinsPerMinute);
    Line("  Average Moves/Minute: {0:F1}", data.AverageMovesPerMinute);
    Line("  Payouts: {0}, Purchases: {1}, Rewards: {2}, Spends: {3}", data.PayoutCount, data.PurchaseCount,
         data.RewardCount, data.SpendCount);
}

} // namespace

class SessionTimeDebugCommands : public DebugCommandSpawner {
    void AddCommandsInternal(DebugCommandCatalog& catalog) override { AddSessionTimeDebugCommands(catalog); }
};

REGISTER_COMPONENT(SessionTimeDebugCommands);

void AddSessionTimeDebugCommands(DebugCommandCatalog& catalog) {
    // The catalog keeps the function and not a finished text, so the value can be worked out anew
    // whenever the display updates.
    const auto addValue = [&](const char* name, std::function<std::string()> value) {
        catalog.Add(std::make_shared<DebugCommandStatDisplay>(name)).SetUpdateFunction(std::move(value));
    };
    // Whether the tracker exists is checked when the command runs, not when it is added, so the
    // folder can be built before there is a tracker. The command copies `report`, because it
    // outlives this helper's parameters; capturing by reference would leave it dangling.
    const auto addReport = [&](const char* name, void (*report)(const Tracker&)) {
        catalog.AddSimpleCommand(name, [=] {
            Tracker::Exists() ? report(Tracker::Instance()) : Line("PlayerCoinHistoryTracker not available");
        });
    };

    // What is added from here to EndFolder belongs to this folder, so a new command has to go
    // between the two calls.
    catalog.StartFolder("Session Time");
    addValue("Current Session Time", [] { return InBothForms(CurrentSeconds()); });
    addValue("Total Session Time", [] { return InBothForms(TotalSeconds()); });
    addValue("Session Time Status",
             [] { return Format("Current: {0}, Total: {1}", WithHours(CurrentSeconds()), WithHours(TotalSeconds())); });
    catalog.AddSimpleCommand("Reset Current Session", [] {
        ServerTime::Instance().ResetCurrentSessionTime();
        Line("Current session time reset");
    });
    catalog.AddSimpleCommand("Add 1 Hour to Total", [] { AddToTotal(TimeSpan::FromHours(1), "1 hour"); });
    catalog.AddSimpleCommand("Add 1 Day to Total", [] { AddToTotal(TimeSpan::FromDays(1), "1 day"); });
    addReport("Show Coin History with Session Time", &ShowRecentEntries);
    addReport("Show Session Time Analysis", &ShowSessionAnalysis);
    addReport("Show Economy Analysis with Session Time", &ShowEconomyAnalysis);
    catalog.EndFolder();
}

} // namespace Tarv::BQY
