/*
 * Builds the payout history section of a bug report as text. The payout entries come from the coin
 * history tracker, are copied and put in order of time, and each becomes one framed block of lines
 * made with the small formatters above the builder. An entry without its object or its match
 * source aborts the whole report: the exception is caught in the builder, logged as a warning, and
 * an empty string is returned. A caller therefore gets the same empty string for a failure and for
 * a history with no payouts.
 */
#include "game/debug/bug_report_message.h"

#if BRISQUAY_DEBUG

#include "game/account/coin_history/coin_history_tracker.h"
#include "game/board/zevod_source.h"

namespace {

using Velvorn::Game::Common::ZevodSourceType;

// The switch has no default label, so a compiler that checks switches can point out an enumerator
// added later; until it gets a case it shows as the question mark.
std::string SourceEmoji(ZevodSourceType type) {
    switch (type) {
    case ZevodSourceType::Player: return "👤";
    case ZevodSourceType::Auto: return "🤖";
    case ZevodSourceType::Cascade: return "🌊";
    case ZevodSourceType::MiniGame: return "🎮";
    case ZevodSourceType::BoostExplodedByBoost: return "💥";
    case ZevodSourceType::PlayerInputBoostExplosion: return "⚡";
    }
    return "❓";
}

// A negative number brings its own minus, so only values from 1 up get a sign added: 5 gives "+5",
// 0 gives "0" and -3 gives "-3".
std::string Signed(int64_t value) {
    return value >= 1 ? Format("+{0}", value) : Format("{0}", value);
}

/// What the source's summary holds between its first opening and its last closing parenthesis.
std::string ContextText(const Velvorn::Game::Common::ZevodSource& source) {
    // Searching from both ends keeps nested parentheses whole: "Auto (a (b) c)" gives "a (b) c". A
    // missing parenthesis, or a closing one before the opening one, gives an empty string, and so
    // does "()", which the caller leaves out of the report.
    const std::string summary = source.CreateSummaryLog("");
    const size_t open = summary.find('(');
    const size_t close = summary.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open)
        return "";
    return summary.substr(open + 1, close - open - 1);
}

// The probability is taken as a percentage already. Within 0.01 of a whole number it loses its
// decimals: 24.995 prints as "25%", while 12.5 prints as "12.50%".
std::string ChanceText(float probability) {
    const double whole = std::round(probability);
    if (std::abs(probability - whole) <= 0.01)
        return Format("{0}%", static_cast<int64_t>(whole));
    return Format("{0:F2}%", probability);
}

} // namespace

std::string Zevod3SlackMessageBuilder::GeneratePayoutHistoryFromSavedData() {
    using namespace Tarv::BQY;
    try {
        const CoinHistory entries = PlayerCoinHistoryTracker::Instance().GetEntriesBySourceType(CoinSourceType::Payout);
        Log::Info("[ZevodSourceTracker] SlackMessageBuilder: Found {0} payout entries for report generation",
                  entries.size());
        if (entries.empty())
            return "";
        CoinHistory sorted = entries;
        // A stable sort leaves entries with equal timestamps in the order in which the tracker
        // returned them.
        std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) {
            if (!a || !b)
                throw std::runtime_error("A payout entry is missing");
            return a->Timestamp < b->Timestamp;
        });

        std::string text;
        for (const auto& entry : sorted) {
            // The comparator's check does not cover a history of one entry, because sorting it
            // compares nothing.
            if (!entry)
                throw std::runtime_error("A payout entry is missing");
            if (!entry->ZevodSource)
                throw std::runtime_error("A payout entry has no match source");
            const auto& source = *entry->ZevodSource;
            const std::string sourceName = entry->GetZevodSource();
            if (source.Type() == ZevodSourceType::Player && entry->CoinChange > 2999)
                Log::Info(
                    "[ZevodSourceTracker] SlackMessageBuilder: Processing Player entry with {0} coins, ZevodSource={1}",
                    entry->CoinChange, sourceName);
            const std::string payoutType =
                entry->OriginalPayoutResult ? entry->OriginalPayoutResult->PayoutType : "Unknown";
            // The tilde marks a tile count that was guessed, so 12 then prints as "~12".
            const std::string tiles =
                entry->TilesGuessed ? Format("~{0}", entry->TileCount) : Format("{0}", entry->TileCount);
            // Negative when the balance of moves fell: 20 before and 19 after gives -1. Widening
            // the first operand makes the subtraction run in 64 bits.
            const int64_t consumed = int64_t(entry->MovesAfter) - entry->MovesBefore;
            text += Format("┌─ {0}🎰{1} Player Input Zevod #{2} ({3}) ─┐\n", entry->HasValidationError ? "❌ " : "",
                           SourceEmoji(source.Type()), entry->ZevodCount, sourceName);
            text +=
                Format("│ Payout Strategy: {0} {1}\n", entry->StrategyUsed.empty() ? "Unknown" : entry->StrategyUsed,
                       entry->PayoutTableUsed.empty() ? "Unknown" : entry->PayoutTableUsed);
            text += Format("│ Payout Type: {0} • Chance: {1} • ▣{2} tiles • {3}x mult\n", payoutType,
                           ChanceText(entry->Probability), tiles, entry->BetMultiplier);
            text += Format("│ 💰 Slot Payout: +{0} → Balance: {1}\n", entry->CoinChange, entry->BalanceAfter);
            text += Format("│ 🎯 Moves Earned: {0} • Consumed: {1} → Balance: {2}\n", Signed(entry->MovesChange),
                           Signed(consumed), entry->MovesAfter);
            text += Format("│ 📊 Lifetime: 🎯{0} moves • 🤖{1} auto • {2} obj • {3} xp • 🚀{4} boosts\n",
                           entry->LifetimeMoves, entry->LifetimeAutoMoves, entry->LifetimeObjectivesDone,
                           entry->LifetimeXP, entry->LifetimeBoosts);
            text += Format("│ 📋 Total Spins: {0}\n", entry->SpinCount);
            if (source.HasContext()) {
                if (const std::string context = ContextText(source); !context.empty())
                    text += "│ \n│ 📋 Context: " + context + "\n";
            }
            text += "└─────────────────────────────────────────┘\n\n";
        }
        Log::Info("[ZevodSourceTracker] SlackMessageBuilder: Final report contains {0} lines",
                  Split(text, '\n').size());
        if (Contains(text, "3000"))
            Log::Info("[ZevodSourceTracker] SlackMessageBuilder: ✅ Final report CONTAINS 3000 coin entry");
        else
            Log::Info("[ZevodSourceTracker] SlackMessageBuilder: ❌ Final report MISSING 3000 coin entry");
        return text;
    } catch (const std::exception& error) {
        Log::Warning("Failed to generate payout history from saved data: {0}", error.what());
        return "";
    }
}

#endif
